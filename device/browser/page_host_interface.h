#pragma once
// The browser component's interface as the engine calls it: operations by position after the
// IUnknown (0-2) and IDispatch (3-6) ones. Only the positions and arguments the engine uses are
// fixed; what the component does with them is its own business.

#include "com/com.h"
#include "d3d8/d3d8.h"

// {2B2CC8B0-2DC0-48C6-B6FD-C07820A6477E}
inline constexpr CLSID CLSID_PAGE_HOST = {
    0x2B2CC8B0, 0x2DC0, 0x48C6, {0xB6, 0xFD, 0xC0, 0x78, 0x20, 0xA6, 0x47, 0x7E}};
// {EE883B17-0778-4B18-A12B-E44C0D298412}
inline constexpr IID IID_PAGE_HOST = {
    0xEE883B17, 0x0778, 0x4B18, {0xA1, 0x2B, 0xE4, 0x4C, 0x0D, 0x29, 0x84, 0x12}};

class IPageHost : public IDispatch {
public:
    virtual HRESULT Attach_Device(IDirect3DDevice8* device) = 0; // 7
    virtual HRESULT Detach_Device() = 0;                         // 8
    virtual HRESULT Call_Item(BSTR first, BSTR second, HWND window, LONG a, LONG b, LONG c, LONG d,
                              LONG e, LONG f) = 0;               // 9
    virtual HRESULT Call_Text(BSTR text) = 0;                    // 10
    virtual HRESULT Call_Text_Pair(BSTR first, BSTR second) = 0; // 11
    virtual HRESULT Reserved_12() = 0;                           // 12
    virtual HRESULT Query_Text(BSTR text, LONG* answer) = 0;     // 13
    virtual HRESULT End_Scene(LONG value) = 0;                   // 14
    virtual HRESULT Begin_Scene() = 0;                           // 15
    virtual HRESULT Reserved_16() = 0;                           // 16
    virtual HRESULT Call_Item_Value(BSTR text, LONG value) = 0;  // 17

protected:
    ~IPageHost() = default;
};
