#pragma once
// The Video for Windows AVIFile calls that movie capture makes, writing AVI files through
// libavformat: one video stream of uncompressed DIB frames (BI_RGB, 24 or 32 bits, rows bottom
// first), each frame one chunk. Past the classic 1 GiB RIFF limit the file goes on as OpenDML.
// Only writing is offered. A file is finished (index, sizes and frame counts) when its last
// reference, and those of its streams, are released. The frame format is GDI's DIB header.

#include "com/com.h"
#include "gdi/gdi.h"
#include "win32/types.h"

using FOURCC = DWORD;
constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
    return DWORD(uint8_t(a)) | (DWORD(uint8_t(b)) << 8) | (DWORD(uint8_t(c)) << 16) |
           (DWORD(uint8_t(d)) << 24);
}
constexpr FOURCC streamtypeVIDEO = mmioFOURCC('v', 'i', 'd', 's');

struct AVISTREAMINFOA {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwFlags;
    DWORD dwCaps;
    WORD wPriority;
    WORD wLanguage;
    DWORD dwScale;
    DWORD dwRate;
    DWORD dwStart;
    DWORD dwLength;
    DWORD dwInitialFrames;
    DWORD dwSuggestedBufferSize;
    DWORD dwQuality;
    DWORD dwSampleSize;
    RECT rcFrame;
    DWORD dwEditCount;
    DWORD dwFormatChangeCount;
    char szName[64];
};
using AVISTREAMINFO = AVISTREAMINFOA;

// Open modes.
constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_CREATE = 0x1000;

// Stream write flags.
constexpr DWORD AVIIF_KEYFRAME = 0x10;

// Results.
constexpr HRESULT AVIERR_OK = 0;
constexpr HRESULT AVIERR_UNSUPPORTED = static_cast<HRESULT>(0x80044065u);
constexpr HRESULT AVIERR_BADFORMAT = static_cast<HRESULT>(0x80044066u);
constexpr HRESULT AVIERR_MEMORY = static_cast<HRESULT>(0x80044067u);
constexpr HRESULT AVIERR_BADPARAM = static_cast<HRESULT>(0x8004406Au);
constexpr HRESULT AVIERR_BADHANDLE = static_cast<HRESULT>(0x8004406Cu);
constexpr HRESULT AVIERR_FILEWRITE = static_cast<HRESULT>(0x8004406Eu);
constexpr HRESULT AVIERR_FILEOPEN = static_cast<HRESULT>(0x8004406Fu);

struct IAVIFile;
struct IAVIStream;
using PAVIFILE = IAVIFile*;
using PAVISTREAM = IAVIStream*;

// Counted: files open only between an AVIFileInit and its AVIFileExit.
void AVIFileInit();
void AVIFileExit();

// Creates (or empties) the named file for writing; mode must hold OF_WRITE | OF_CREATE. The
// handler is ignored. AVIERR_FILEOPEN when the file cannot be made; REGDB_E_CLASSNOTREG, with the
// reason in the debugger output, when libavformat cannot be loaded.
HRESULT AVIFileOpen(PAVIFILE* file, LPCSTR name, UINT mode, const GUID* handler);
// A video stream ("vids") with dwRate / dwScale frames per second, both above 0. The stream holds
// a reference to the file. Streams are added before the first frame is written.
HRESULT AVIFileCreateStream(PAVIFILE file, PAVISTREAM* stream, AVISTREAMINFOA* info);
// The frame format, a BITMAPINFOHEADER: BI_RGB, 24 or 32 bits, positive width and height (rows
// bottom first). Set once, before the first frame.
HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, void* format, LONG format_size);
// Appends one frame at frame number start (frames skipped in between are written empty).
HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, void* buffer, LONG buffer_size,
                       DWORD flags, LONG* samples_written, LONG* bytes_written);
// Each returns the references left.
ULONG AVIStreamRelease(PAVISTREAM stream);
ULONG AVIFileRelease(PAVIFILE file);

namespace avifile {

// AVIFileInit calls not yet matched by AVIFileExit.
int Get_Init_Count();

} // namespace avifile
