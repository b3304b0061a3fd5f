#pragma once
// The GDI calls that render text into memory bitmaps: the screen's device context and its
// resolution, fonts by face name, memory device contexts, top-down DIB sections, text metrics,
// text extents and opaque text output. Fonts are found by fontconfig and drawn by FreeType with
// grey-level anti-aliasing. A face that no installed font carries falls back to the fallback
// face, and the fallback is written to the debugger output. The character set of CreateFontA
// is accepted and ignored: fontconfig picks a face by name and weight only.

#include "win32/runtime/mul_div.h"
#include "win32/types.h"

struct HDC__;
using HDC = HDC__*;
struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__*;
using HFONT = HGDIOBJ;
using HBITMAP = HGDIOBJ;
using COLORREF = DWORD;

constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
    return COLORREF(red) | COLORREF(green) << 8 | COLORREF(blue) << 16;
}

struct SIZE {
    LONG cx;
    LONG cy;
};

struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // negative: rows run top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT ETO_OPAQUE = 0x2;
constexpr UINT ETO_CLIPPED = 0x4;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD SHIFTJIS_CHARSET = 128;
constexpr DWORD HANGUL_CHARSET = 129;
constexpr DWORD CHINESEBIG5_CHARSET = 136;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD ANTIALIASED_QUALITY = 4;
constexpr DWORD VARIABLE_PITCH = 2;

// The ANSI code page of the system: Windows-1252, as the C-runtime layer converts.
UINT GetACP();

// The screen's context (the window argument is ignored); release it with ReleaseDC.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// LOGPIXELSX and LOGPIXELSY give the screen resolution (96 unless a test sets another); other
// indexes give 0.
int GetDeviceCaps(HDC dc, int index);

// A negative height is the em height in pixels, a positive one the cell height; 0 takes 12
// pixels. Weight 600 and above asks for a bold face (made bold by FreeType when the family
// has none). Null when no font at all can be opened.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strike_out, DWORD char_set, DWORD out_precision,
                  DWORD clip_precision, DWORD quality, DWORD pitch_and_family, LPCSTR face);
// 24 bits per pixel only, rows 4-byte aligned, zeroed; *bits receives the pixels.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
// A memory context holding the stock 1 x 1 bitmap and the stock font.
HDC CreateCompatibleDC(HDC dc);
// Returns the object of the same kind it replaces; null for a null object or context.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF SetTextColor(HDC dc, COLORREF colour);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// Width: the sum of the advances; height: the cell height of the selected font.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
// Draws the text with the top of its cell at (x, y) into the selected bitmap, clipped to the
// bitmap; ETO_OPAQUE first fills the rectangle with the background colour. The dx spacing
// argument is not supported (null).
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* dx);
// Stock objects and objects still selected are not deleted (FALSE for the latter).
BOOL DeleteObject(HGDIOBJ object);
BOOL DeleteDC(HDC dc);

namespace gdi {

// A 24-bit, top-down, uncompressed description of width x height pixels.
inline BITMAPINFO Top_Down_24_Bit_Info(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = DWORD(((width * 3 + 3) & ~3) * height);
    return info;
}

// The screen resolution that GetDeviceCaps reports (96 by default).
void Set_Screen_Dpi(int dpi);
// The face used when fontconfig finds no font of the requested family ("DejaVu Sans").
void Set_Fallback_Face(const char* face);
const char* Get_Fallback_Face();
// The family and file a font resolved to; null for anything but a font.
const char* Get_Font_Family(HFONT font);
const char* Get_Font_File(HFONT font);
// Glyphs FreeType has rendered since the start (to show that callers cache them).
long Get_Glyph_Render_Count();

} // namespace gdi
