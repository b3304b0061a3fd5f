#pragma once
// Movie capture: writes the first free "<base>N.AVI" (N from 0) with one uncompressed key frame
// per call. Failures go to the debugger output only; a failed set-up leaves the object inactive,
// and writes to an inactive object do nothing.

#include "avifile/avifile.h"

#include <cstdint>
#include <memory>
#include <string>

class AviCaptureClass {
public:
    static constexpr int32_t MODE_INACTIVE = 0;
    static constexpr int32_t MODE_WRITE = 1;

    // The base name is kept as a pointer to the caller's string. Mode 1 opens a movie; a frame
    // rate below 1 is written as 1 frame per second.
    AviCaptureClass(const char* base_name, int32_t mode, int32_t width, int32_t height,
                    int32_t bits_per_pixel, float frame_rate);
    virtual ~AviCaptureClass();
    AviCaptureClass(const AviCaptureClass&) = delete;
    AviCaptureClass& operator=(const AviCaptureClass&) = delete;

    void Close();

    // Appends the bits (image size bytes in the frame format) as the next frame.
    void Write_Frame_Data(const void* bits);
    void Write_Data(const void* bits) { Write_Frame_Data(bits); }
    // Converts width x height 32-bit pixels (bytes red, green, blue, unused; top row first) into
    // the frame buffer and appends it. The capture must use 32 bits per pixel.
    void Write_Frame(const void* pixels);
    void Convert_Frame(const void* pixels);

    // The frame format: rows bottom first, each (width x bits + 31) / 32 x 4 bytes. Callers may
    // fill it and pass it to Write_Frame_Data.
    uint8_t* Get_Frame_Buffer() const { return FrameBuffer.get(); }
    uint32_t Get_Image_Size() const { return FrameFormat.biSizeImage; }
    const BITMAPINFOHEADER& Get_Frame_Format() const { return FrameFormat; }
    const AVISTREAMINFO& Get_Stream_Info() const { return StreamInfo; }

    bool Is_Writing() const { return Mode == MODE_WRITE; }
    float Get_Frame_Rate() const { return FrameRate; }
    int32_t Get_Frame_Count() const { return FrameCount; }
    // The movie's file name ("" when none was chosen).
    const std::string& Get_File_Name() const { return FileName; }

    // "<base>N.AVI" for the first N from 0 with no such file.
    static std::string First_Free_Name(const char* base_name);

private:
    void Open(int32_t width, int32_t height, int32_t bits_per_pixel);
    void Release();

    const char* BaseName;
    float FrameRate;
    int32_t Mode = MODE_INACTIVE;
    int32_t FrameCount = 0;
    PAVIFILE File = nullptr;
    PAVISTREAM Stream = nullptr;
    std::unique_ptr<uint8_t[]> FrameBuffer;
    AVISTREAMINFO StreamInfo = {};
    BITMAPINFOHEADER FrameFormat = {};
    std::string FileName;
    bool Initialised = false;
};
