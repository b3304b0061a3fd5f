/*
 * Carries the GDI entry points over the objects of gdi_internal.h: one static screen context,
 * memory contexts that start with a stock 1x1 bitmap and a stock font, 24-bit DIB sections, and
 * text measuring and drawing handed to gdi::FontObject. SelectObject and DeleteDC keep each
 * object's Selections count, and DeleteObject refuses to free an object that is still selected, so
 * a context must be deleted, or have the object swapped out, before the object is deleted. Stock
 * objects are never freed.
 */
#include "gdi_internal.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Memory stays false, so DeleteDC rejects it, and with no bitmap ExtTextOutW returns FALSE on it.
HDC__ Screen_Context;
// A plain FONT-kind object rather than a FontObject, so Selected_Font yields null for it and text
// calls fail until a real font is selected.
HGDIOBJ__ Stock_Font(HGDIOBJ__::FONT, true);
gdi::BitmapObject Stock_Bitmap(true);

// Null both without a context and when the selected font is not a FontObject, such as the stock
// font.
gdi::FontObject* Selected_Font(HDC dc) {
    return dc != nullptr ? dynamic_cast<gdi::FontObject*>(dc->Font) : nullptr;
}

// Sets one of the context's colours; returns the one replaced (CLR_INVALID without a context).
COLORREF Replace_Colour(HDC dc, COLORREF HDC__::*member, COLORREF colour) {
    if (dc == nullptr) {
        return 0xFFFFFFFFu;
    }
    const COLORREF previous = dc->*member;
    dc->*member = colour;
    return previous;
}

} // namespace

UINT GetACP() {
    return 1252;
}

HDC GetDC(HWND /*window*/) {
    return &Screen_Context;
}

int ReleaseDC(HWND /*window*/, HDC dc) {
    return dc == &Screen_Context ? 1 : 0;
}

int GetDeviceCaps(HDC dc, int index) {
    if (dc == nullptr) {
        return 0;
    }
    if (index == LOGPIXELSX || index == LOGPIXELSY) {
        return gdi::Screen_Dpi();
    }
    return 0;
}

HFONT CreateFontA(int height, int /*width*/, int /*escapement*/, int /*orientation*/, int weight,
                  DWORD italic, DWORD /*underline*/, DWORD /*strike_out*/, DWORD /*char_set*/,
                  DWORD /*out_precision*/, DWORD /*clip_precision*/, DWORD /*quality*/,
                  DWORD /*pitch_and_family*/, LPCSTR face) {
    // Only height, weight, italic and face reach the font; a weight of 0 becomes FW_NORMAL.
    return gdi::Open_Font(face, height, weight == 0 ? FW_NORMAL : weight, italic != 0);
}

HBITMAP CreateDIBSection(HDC /*dc*/, const BITMAPINFO* info, UINT /*usage*/, void** bits,
                         HANDLE /*section*/, DWORD /*offset*/) {
    if (bits != nullptr) {
        *bits = nullptr;
    }
    // Only uncompressed 24-bit layouts are accepted; *bits was already cleared so a failure leaves
    // no stale pointer.
    if (info == nullptr || info->bmiHeader.biBitCount != 24 ||
        info->bmiHeader.biCompression != BI_RGB) {
        return nullptr;
    }
    long long width = info->bmiHeader.biWidth;
    // A negative height (a top-down layout) gives the same size; widening first keeps the absolute
    // value of the most negative LONG from overflowing.
    long long height = std::llabs(static_cast<long long>(info->bmiHeader.biHeight));
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768) {
        return nullptr;
    }
    auto* bitmap = new gdi::BitmapObject;
    bitmap->Width = int(width);
    bitmap->Height = int(height);
    // Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, (15 + 3) & ~3 = 16.
    bitmap->Stride = int((width * 3 + 3) & ~3LL);
    bitmap->Pixels.assign(size_t(bitmap->Stride) * size_t(height), 0);
    if (bits != nullptr) {
        *bits = bitmap->Pixels.data();
    }
    return bitmap;
}

HDC CreateCompatibleDC(HDC /*dc*/) {
    HDC context = new HDC__;
    context->Memory = true;
    context->Bitmap = &Stock_Bitmap;
    context->Font = &Stock_Font;
    return context;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (dc == nullptr || object == nullptr) {
        return nullptr;
    }
    // Any kind other than FONT goes into the bitmap slot.
    HGDIOBJ& slot = object->Kind == HGDIOBJ__::FONT ? dc->Font : dc->Bitmap;
    HGDIOBJ previous = slot;
    if (previous != nullptr) {
        // The replaced object loses this context's selection; it is returned so the caller can
        // select it back.
        --previous->Selections;
    }
    slot = object;
    ++object->Selections;
    return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    return Replace_Colour(dc, &HDC__::Background, colour);
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    return Replace_Colour(dc, &HDC__::Text, colour);
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
    gdi::FontObject* font = Selected_Font(dc);
    if (font == nullptr || metrics == nullptr) {
        return FALSE;
    }
    *metrics = font->Metrics;
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
    gdi::FontObject* font = Selected_Font(dc);
    if (font == nullptr || size == nullptr || (text == nullptr && count > 0) || count < 0) {
        return FALSE;
    }
    long long width = 0;
    for (int i = 0; i < count; ++i) {
        width += font->Advance(text[i]);
    }
    size->cx = LONG(std::min<long long>(width, std::numeric_limits<LONG>::max()));
    size->cy = font->Metrics.tmHeight;
    return TRUE;
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* /*dx*/) {
    if (dc == nullptr) {
        return FALSE;
    }
    auto* bitmap = dynamic_cast<gdi::BitmapObject*>(dc->Bitmap);
    if (bitmap == nullptr) {
        return FALSE;
    }
    // Without ETO_CLIPPED the text is clipped only to the bitmap.
    RECT clip{0, 0, bitmap->Width, bitmap->Height};
    if (rect != nullptr && (options & ETO_OPAQUE) != 0) {
        // The opaque rectangle is clamped to the bitmap; when right <= left or bottom <= top no
        // row or column is filled.
        int left = std::max<int>(0, rect->left);
        int top = std::max<int>(0, rect->top);
        int right = std::min<int>(bitmap->Width, rect->right);
        int bottom = std::min<int>(bitmap->Height, rect->bottom);
        // Pixels are stored blue, green, red while COLORREF keeps red in its low byte, so RGB(255,
        // 0, 0) fills {0, 0, 255}.
        const uint8_t fill[3] = {uint8_t(dc->Background >> 16), uint8_t(dc->Background >> 8),
                                 uint8_t(dc->Background)};
        for (int row = top; row < bottom; ++row) {
            uint8_t* pixel = bitmap->Pixels.data() + size_t(row) * bitmap->Stride + left * 3;
            for (int column = left; column < right; ++column, pixel += 3) {
                pixel[0] = fill[0];
                pixel[1] = fill[1];
                pixel[2] = fill[2];
            }
        }
    }
    if (rect != nullptr && (options & ETO_CLIPPED) != 0) {
        clip = *rect;
    }
    gdi::FontObject* font = Selected_Font(dc);
    // The opaque fill has already been done; without a usable font the call succeeds only when
    // there was nothing to draw.
    if (font == nullptr || (text == nullptr && count > 0)) {
        return count == 0 ? TRUE : FALSE;
    }
    int pen = x;
    for (UINT i = 0; i < count; ++i) {
        // Each character advances the pen by the advance Draw_Char returns; the dx array is not
        // used.
        pen += gdi::Draw_Char(*font, text[i], pen, y, dc->Text, *bitmap, clip);
    }
    return TRUE;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (object == nullptr) {
        return FALSE;
    }
    // Stock objects report success but stay alive.
    if (object->Stock) {
        return TRUE;
    }
    if (object->Selections > 0) {
        return FALSE;
    }
    delete object;
    return TRUE;
}

BOOL DeleteDC(HDC dc) {
    // Only contexts from CreateCompatibleDC can be deleted; their selected objects lose one
    // selection each.
    if (dc == nullptr || !dc->Memory) {
        return FALSE;
    }
    if (dc->Bitmap != nullptr) {
        --dc->Bitmap->Selections;
    }
    if (dc->Font != nullptr) {
        --dc->Font->Selections;
    }
    delete dc;
    return TRUE;
}
