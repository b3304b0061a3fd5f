/*
 * Writes uncompressed video to an AVI file through the Video for Windows file API. Open starts the
 * library, picks the first unused name, creates one video stream and its frame format, and
 * allocates a zeroed frame buffer, releasing everything at the first failure. Write_Frame converts
 * a 32-bit top-down image into that buffer and appends it through Write_Frame_Data, which numbers
 * frames by FrameCount. Release undoes Open and serves failures, Close and the destructor alike.
 */
#include "device/capture/avi_capture.h"

#include "win32/debug/debug.h"
#include "win32/files/files.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr FOURCC HANDLER = mmioFOURCC('M', 'S', 'V', 'C');

// Bytes of one frame row: whole 32-bit words.
int64_t Row_Bytes(int64_t width, int64_t bits) {
    // For example, width 3 at 24 bits is 72 bits: (72 + 31) / 32 = 3 words, which is 12 bytes.
    return (width * bits + 31) / 32 * 4;
}

} // namespace

AviCaptureClass::AviCaptureClass(const char* base_name, int32_t mode, int32_t width, int32_t height,
                                 int32_t bits_per_pixel, float frame_rate)
    : BaseName(base_name), FrameRate(frame_rate) {
    // Any other mode leaves the object inactive with no file opened.
    if (mode == MODE_WRITE) {
        Open(width, height, bits_per_pixel);
    }
}

AviCaptureClass::~AviCaptureClass() {
    // Only an open capture is released, because a failed Open has already called Release.
    if (Mode == MODE_WRITE) {
        Close();
    }
}

std::string AviCaptureClass::First_Free_Name(const char* base_name) {
    const char* base = base_name != nullptr ? base_name : "";
    for (int32_t n = 0;; ++n) {
        // The length is measured first and the name is then formatted into a string of that size;
        // snprintf's terminator lands in the string's own trailing null. The loop runs until a
        // name has no file attributes: with "cap0.AVI" and "cap1.AVI" present, it returns
        // "cap2.AVI".
        const int length = std::snprintf(nullptr, 0, "%s%d.AVI", base, n);
        std::string name(size_t(length), '\0');
        std::snprintf(name.data(), name.size() + 1, "%s%d.AVI", base, n);
        if (GetFileAttributesA(name.c_str()) == INVALID_FILE_ATTRIBUTES) {
            return name;
        }
    }
}

void AviCaptureClass::Open(int32_t width, int32_t height, int32_t bits_per_pixel) {
    AVIFileInit();
    // This is set before any step can fail, so Release balances AVIFileInit with AVIFileExit.
    Initialised = true;

    FileName = First_Free_Name(BaseName);
    if (FAILED(AVIFileOpen(&File, FileName.c_str(), OF_WRITE | OF_CREATE, nullptr))) {
        char text[1024];
        std::snprintf(text, sizeof(text), "Unable to open %s\n",
                      BaseName != nullptr ? BaseName : "");
        OutputDebugStringA(text);
        Release();
        return;
    }

    // The stream rate is whole frames per second; below 1 it would be 0, which no player plays.
    const DWORD rate = FrameRate >= 1.0f && FrameRate < 4294967296.0f ? DWORD(FrameRate) : 1;
    StreamInfo = {};
    StreamInfo.fccType = streamtypeVIDEO;
    StreamInfo.fccHandler = HANDLER;
    StreamInfo.dwScale = 1;
    StreamInfo.dwRate = rate;
    StreamInfo.rcFrame = {0, 0, width, height};
    std::strcpy(StreamInfo.szName, "G");
    if (FAILED(AVIFileCreateStream(File, &Stream, &StreamInfo))) {
        Release();
        return;
    }

    // Non-positive sizes give 0, which the check below turns into a failure. For example, 640 x
    // 480 at 32 bits gives 2560-byte rows and 1,228,800 bytes.
    const int64_t image_size = width > 0 && height > 0 && bits_per_pixel > 0
                                   ? Row_Bytes(width, bits_per_pixel) * height
                                   : 0;
    FrameFormat = {};
    FrameFormat.biSize = sizeof(BITMAPINFOHEADER);
    FrameFormat.biWidth = width;
    FrameFormat.biHeight = height;
    FrameFormat.biPlanes = 1;
    FrameFormat.biBitCount = WORD(bits_per_pixel);
    FrameFormat.biCompression = BI_RGB;
    FrameFormat.biSizeImage = DWORD(image_size);
    FrameFormat.biXPelsPerMeter = 1;
    FrameFormat.biYPelsPerMeter = 1;
    // Sizes above INT32_MAX are refused because Write_Frame_Data passes the size as a LONG.
    if (image_size <= 0 || image_size > INT32_MAX ||
        FAILED(AVIStreamSetFormat(Stream, 0, &FrameFormat, sizeof(FrameFormat)))) {
        Release();
        return;
    }

    // The nothrow new returns null on a failed allocation instead of throwing, and the next check
    // handles that.
    FrameBuffer.reset(new (std::nothrow) uint8_t[size_t(image_size)]);
    if (FrameBuffer == nullptr) {
        Release();
        return;
    }
    std::memset(FrameBuffer.get(), 0, size_t(image_size));
    // Mode becomes write only after every step has succeeded, so the Mode checks in the write
    // calls also cover a partial set-up.
    Mode = MODE_WRITE;
}

void AviCaptureClass::Close() {
    Release();
}

// Each handle is released only when set and is then nulled, so Release may run more than once. The
// library exit follows the Initialised flag.
void AviCaptureClass::Release() {
    FrameBuffer.reset();
    if (Stream != nullptr) {
        AVIStreamRelease(Stream);
        Stream = nullptr;
    }
    if (File != nullptr) {
        AVIFileRelease(File);
        File = nullptr;
    }
    if (Initialised) {
        AVIFileExit();
        Initialised = false;
    }
    Mode = MODE_INACTIVE;
}

void AviCaptureClass::Write_Frame_Data(const void* bits) {
    if (Mode != MODE_WRITE || bits == nullptr) {
        return;
    }
    const HRESULT result =
        AVIStreamWrite(Stream, FrameCount, 1, const_cast<void*>(bits),
                       LONG(FrameFormat.biSizeImage), AVIIF_KEYFRAME, nullptr, nullptr);
    // The frame number advances even when the write fails.
    ++FrameCount;
    if (FAILED(result)) {
        char text[64];
        std::snprintf(text, sizeof(text), "avi write error %x/%d\n", unsigned(result), int(result));
        OutputDebugStringA(text);
    }
}

void AviCaptureClass::Write_Frame(const void* pixels) {
    if (Mode != MODE_WRITE) {
        return;
    }
    Convert_Frame(pixels);
    Write_Frame_Data(FrameBuffer.get());
}

void AviCaptureClass::Convert_Frame(const void* pixels) {
    // Only 32-bit formats are converted. Otherwise the buffer keeps its earlier contents, and
    // Write_Frame still appends it.
    if (FrameBuffer == nullptr || pixels == nullptr || FrameFormat.biBitCount != 32) {
        return;
    }
    const size_t width = size_t(FrameFormat.biWidth);
    const size_t height = size_t(FrameFormat.biHeight);
    const auto* source = static_cast<const uint8_t*>(pixels);
    // Rows are read bottom up so the buffer holds the bottom row first. With height 480, output
    // row 0 comes from input row 479.
    for (size_t row = 0; row < height; ++row) {
        const uint8_t* in = source + (height - 1 - row) * width * 4;
        uint8_t* out = FrameBuffer.get() + row * width * 4;
        for (size_t x = 0; x < width; ++x, in += 4, out += 4) {
            // Swaps the first and third bytes and zeroes the fourth.
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 0;
        }
    }
}
