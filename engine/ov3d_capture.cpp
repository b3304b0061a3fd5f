// Screenshots and movie capture of the engine's top level: the window's part of the front
// buffer, written as a Targa or BMP file or appended to an AVI movie. Pixels of the window that
// lie outside the front buffer come out black; nothing is read or written outside either buffer.
#include "bytes/byte_order.h"
#include "device/capture/avi_capture.h"
#include "device/targa/targa_file.h"
#include "device/wrapper/dx8_window.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/ov3d.h"
#include "engine/screenshot_gamma.h"
#include "foundation/files/file.h"
#include "foundation/files/file_provider.h"
#include "foundation/profiler/profiler.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Size of the BMP file header and the info header together; the pixel rows start at this offset.
constexpr int BMP_HEADER_SIZE = 54;
constexpr int BMP_INFO_SIZE = 40;
constexpr int BMP_PIXELS_PER_METRE = 2834;
// Targa image type for uncompressed true-colour pixels, used with the 24-bit depth below.
constexpr uint8_t TARGA_TRUE_COLOR = 2;

// The window's rectangle on the screen.
RECT Window_Rect() {
    // Its left and top are used directly as the front-buffer coordinates of the window's first
    // pixel.
    return DX8Window::Get_Placement(OV3D::Get_Window()).Rect;
}

// Width x height ARGB pixels of the front buffer from (left, top), rows from the top; black where
// the rectangle leaves the buffer. False when the front buffer could not be read.
bool Read_Front_Buffer(LONG left, LONG top, int width, int height, std::vector<uint32_t>& out) {
    // Every pixel starts as opaque black, so a clipped pixel stays black, and so does the whole
    // image when the copy fails. out always holds width*height entries, even when false is
    // returned.
    out.assign(size_t(width) * size_t(height), 0xFF000000u);
    IDirect3DSurface8* copy = DX8Wrapper::Get_Front_Buffer_Copy();
    if (copy == nullptr) {
        return false;
    }
    D3DSURFACE_DESC desc{};
    copy->GetDesc(&desc);
    D3DLOCKED_RECT locked{};
    // The whole copy is locked read-only. On failure the error is logged and the copy is released
    // before returning false.
    const HRESULT result = copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    if (FAILED(result)) {
        DX8Wrapper::Log_DX8_Error(result);
        copy->Release();
        return false;
    }
    // Rows and pixels outside the copy's Height and Width are skipped, so reads stay inside the
    // buffer. For example, with left = -10 the first ten pixels of each row stay black.
    for (int y = 0; y < height; ++y) {
        const LONG sy = top + y;
        if (sy < 0 || sy >= LONG(desc.Height)) {
            continue;
        }
        // Rows are addressed through the lock's Pitch, which can be more than Width times four
        // bytes, and each pixel is read as one 32-bit value.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(locked.pBits) + size_t(sy) * size_t(locked.Pitch));
        for (int x = 0; x < width; ++x) {
            const LONG sx = left + x;
            if (sx >= 0 && sx < LONG(desc.Width)) {
                out[size_t(y) * size_t(width) + size_t(x)] = row[sx];
            }
        }
    }
    // The copy is unlocked and released on the success path as well, so each call that got a copy
    // gives it back.
    copy->UnlockRect();
    copy->Release();
    return true;
}

// Whether a file of this name can be opened for reading (the file object is given back).
bool Name_Taken(const char* name) {
    // With no file provider nothing counts as taken, so the first number tried is used.
    if (Current_File_Provider == nullptr) {
        return false;
    }
    FileClass* file = Current_File_Provider->Get_File(name);
    if (file == nullptr) {
        return false;
    }
    // A nonzero Open result counts as taken. The file is closed and returned to the provider
    // either way.
    const bool taken = file->Open(FileClass::READ) != 0;
    file->Close();
    Current_File_Provider->Return_File(file);
    return taken;
}

// Writes a 24-bit uncompressed Targa. ImageDescriptor 0 marks the rows as bottom-up, so Y_Flip is
// applied to the top-down rows before saving.
void Write_Targa(const char* name, std::vector<uint8_t>& rgb, int width, int height) {
    TargaFileClass targa;
    TGAHeader& header = targa.Get_Header();
    header.ImageType = TARGA_TRUE_COLOR;
    header.Width = static_cast<int16_t>(width);
    header.Height = static_cast<int16_t>(height);
    header.PixelDepth = 24;
    header.ImageDescriptor = 0;
    targa.Set_Image(rgb.data(), rgb.size());
    targa.Y_Flip();
    // The file is first created and closed through the output provider, and then Save writes it by
    // name.
    if (Output_File_Provider != nullptr) {
        if (FileClass* file = Output_File_Provider->Get_File(name)) {
            file->Create();
            file->Close();
            Output_File_Provider->Return_File(file);
        }
    }
    targa.Save(name, TargaFileClass::TGA_SAVE_IMAGE, false);
    // The image pointer is cleared so the targa object keeps no pointer into rgb after this call.
    targa.Set_Image(nullptr, 0);
}

void Write_Bmp(const char* name, const std::vector<uint8_t>& rgb, int width, int height) {
    if (Output_File_Provider == nullptr) {
        return;
    }
    FileClass* file = Output_File_Provider->Get_File(name);
    if (file == nullptr) {
        return;
    }
    // Each BMP row is padded to a multiple of four bytes. For example, a width of 5 gives 15
    // bytes, rounded up to 16.
    const int row_bytes = (3 * width + 3) & ~3;
    // The buffer starts zeroed, so the header fields not set below and every padding byte stay
    // zero.
    std::vector<uint8_t> bytes(size_t(BMP_HEADER_SIZE) + size_t(row_bytes) * size_t(height), 0);
    uint8_t* h = bytes.data();
    h[0] = 'B';
    h[1] = 'M';
    ByteOrder::Put_U32(h + 2, uint32_t(bytes.size()));
    ByteOrder::Put_U32(h + 10, BMP_HEADER_SIZE);
    ByteOrder::Put_U32(h + 14, BMP_INFO_SIZE);
    ByteOrder::Put_U32(h + 18, uint32_t(width));
    // A positive height marks the rows as stored bottom-up.
    ByteOrder::Put_U32(h + 22, uint32_t(height));
    ByteOrder::Put_U16(h + 26, 1);
    ByteOrder::Put_U16(h + 28, 24);
    ByteOrder::Put_U32(h + 38, BMP_PIXELS_PER_METRE);
    ByteOrder::Put_U32(h + 42, BMP_PIXELS_PER_METRE);
    // BMP row y takes source row height-1-y, and each pixel's bytes are swapped from R,G,B to
    // B,G,R.
    for (int y = 0; y < height; ++y) {
        const uint8_t* source = rgb.data() + size_t(height - 1 - y) * size_t(width) * 3;
        uint8_t* row = h + BMP_HEADER_SIZE + size_t(y) * size_t(row_bytes);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = source[3 * x + 2];
            row[3 * x + 1] = source[3 * x + 1];
            row[3 * x + 2] = source[3 * x];
        }
    }
    file->Create();
    // The bytes are written only when the file opens for writing. It is closed and returned either
    // way.
    if (file->Open(FileClass::WRITE) != 0) {
        file->Write(bytes.data(), int32_t(bytes.size()));
    }
    file->Close();
    Output_File_Provider->Return_File(file);
}

} // namespace

void OV3D::Make_Screenshot(const char* base_name, float gamma, int format) {
    // An unknown format returns before the counter moves.
    if (format != SCREENSHOT_TARGA && format != SCREENSHOT_BMP) {
        return;
    }
    const char* extension = format == SCREENSHOT_TARGA ? "tga" : "bmp";
    char name[512];
    // The counter moves past every name tried, including the one chosen. Starting from 1 with
    // name01 taken, name02 is used and the next call starts at 3. %.2d pads to two digits, so 7
    // gives 07 and 123 stays 123.
    do {
        std::snprintf(name, sizeof name, "%s%.2d.%s", base_name, Screenshot_Counter, extension);
        ++Screenshot_Counter;
    } while (Name_Taken(name));

    // A 256-entry table built from gamma, giving one output byte for each 8-bit channel value.
    uint8_t table[256];
    Make_Screenshot_Gamma_Table(gamma, table);

    const RECT rect = Window_Rect();
    const int width = int(rect.right - rect.left);
    const int height = int(rect.bottom - rect.top);
    // An empty or inverted window rectangle writes nothing, although the counter has already moved
    // on.
    if (width <= 0 || height <= 0) {
        return;
    }
    std::vector<uint32_t> pixels;
    // Nothing is written from a front buffer that could not be read.
    if (!Read_Front_Buffer(rect.left, rect.top, width, height, pixels)) {
        return;
    }
    // Red, green and blue come from bits 16, 8 and 0 of each ARGB pixel and go through the gamma
    // table; alpha is dropped.
    std::vector<uint8_t> rgb(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        rgb[3 * i] = table[(pixels[i] >> 16) & 0xFF];
        rgb[3 * i + 1] = table[(pixels[i] >> 8) & 0xFF];
        rgb[3 * i + 2] = table[pixels[i] & 0xFF];
    }
    if (format == SCREENSHOT_TARGA) {
        Write_Targa(name, rgb, width, height);
    } else {
        Write_Bmp(name, rgb, width, height);
    }
}

// ---- Movie capture ----

void OV3D::Start_Movie_Capture(const char* base_name, float frame_rate) {
    // Any running capture is closed first, so only one capture object exists at a time.
    Stop_Movie_Capture();
    Movie_Capturing = true;
    // A zero frame rate turns on single-frame mode and records at 1 frame per second. Any other
    // rate turns single-frame mode off.
    Movie_Single_Frame = frame_rate == 0.0f;
    const float rate = Movie_Single_Frame ? 1.0f : frame_rate;
    const RECT rect = Window_Rect();
    // The movie takes the window's size at this moment. With nothrow, a failed allocation leaves
    // Movie_Capture null while Movie_Capturing is true, and the checks on Movie_Capture then skip
    // every frame.
    Movie_Capture = new (std::nothrow)
        AviCaptureClass(base_name, AviCaptureClass::MODE_WRITE, int32_t(rect.right - rect.left),
                        int32_t(rect.bottom - rect.top), 24, rate);
}

void OV3D::Stop_Movie_Capture() {
    // Acts only while capturing: the capture object is deleted and the pointer cleared.
    if (Movie_Capturing) {
        Movie_Capturing = false;
        delete Movie_Capture;
        Movie_Capture = nullptr;
    }
}

void OV3D::Toggle_Movie_Capture(const char* base_name, float frame_rate) {
    if (Movie_Capturing) {
        Stop_Movie_Capture();
    } else {
        Start_Movie_Capture(base_name, frame_rate);
    }
}

void OV3D::Start_Single_Frame_Movie_Capture(const char* base_name) {
    Start_Movie_Capture(base_name, 1.0f);
    // Starting at a rate of 1 turns single-frame mode off, so it is turned back on after the
    // start.
    Movie_Single_Frame = true;
}

bool OV3D::Will_Capture_Next_Frame() {
    // Continuous capture takes every frame, while single-frame capture takes one only after
    // Grab_Movie_Frame.
    return Movie_Capture != nullptr && (!Movie_Single_Frame || Movie_Grab_Requested);
}

float OV3D::Get_Movie_Frame_Rate() {
    return Movie_Capture != nullptr ? Movie_Capture->Get_Frame_Rate() : 0.0f;
}

void OV3D::Capture_Movie_Frame_If_Due() {
    if (Movie_Capturing && Will_Capture_Next_Frame()) {
        Update_Movie_Capture();
        // The request is cleared after each due frame, so one Grab_Movie_Frame gives at most one
        // frame.
        Movie_Grab_Requested = false;
    }
}

void OV3D::Update_Movie_Capture() {
    // Does nothing without a capture or its frame buffer.
    if (Movie_Capture == nullptr || Movie_Capture->Get_Frame_Buffer() == nullptr) {
        return;
    }
    ProfileScopeClass scope("OV3D::Update_Movie_Capture");
    // The capture's own size: a window moved or resized since the start reads only what fits.
    const BITMAPINFOHEADER& format = Movie_Capture->Get_Frame_Format();
    const int width = int(format.biWidth);
    const int height = int(format.biHeight);
    const RECT rect = Window_Rect();
    std::vector<uint32_t> pixels;
    if (!Read_Front_Buffer(rect.left, rect.top, width, height, pixels)) {
        return;
    }
    // DIB rows are padded to four bytes, so a width of 3 gives 9 bytes, padded to 12. The frame
    // must fit within the capture's image size, or nothing is written.
    const size_t row_bytes = (size_t(width) * 3 + 3) & ~size_t(3);
    if (width <= 0 || height <= 0 || row_bytes * size_t(height) > Movie_Capture->Get_Image_Size()) {
        return;
    }
    uint8_t* frame = Movie_Capture->Get_Frame_Buffer();
    // The top screen row goes to the last DIB row. Bytes go out as B,G,R, taken from the low three
    // bytes of each ARGB pixel.
    for (int y = 0; y < height; ++y) {
        uint8_t* row = frame + size_t(height - 1 - y) * row_bytes;
        for (int x = 0; x < width; ++x) {
            const uint32_t argb = pixels[size_t(y) * size_t(width) + size_t(x)];
            row[3 * x] = uint8_t(argb);
            row[3 * x + 1] = uint8_t(argb >> 8);
            row[3 * x + 2] = uint8_t(argb >> 16);
        }
    }
    // The filled buffer is handed back to the capture as one frame.
    Movie_Capture->Write_Frame_Data(frame);
}
