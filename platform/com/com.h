#pragma once
// The COM services the engine calls: per-thread initialisation, creation of a component by class
// id from the process's class registry, running objects, and BSTR texts. Nothing is registered
// unless code of this process registers a class object (CoRegisterClassObject, as a component's
// registration entry or a test does): creation then answers REGDB_E_CLASSNOTREG, as on a machine
// where the component was never installed.

#include "win32/types.h"

#include <cstddef>

using CLSID = GUID;
using REFCLSID = const CLSID&;
using OLECHAR = WCHAR;
// A length-prefixed 16-bit text: the 32-bit byte length sits just before the characters.
using BSTR = OLECHAR*;
using LCID = DWORD;
using DISPID = LONG;

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD REGCLS_MULTIPLEUSE = 1;

constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);

inline constexpr IID IID_IClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

class IClassFactory : public IUnknown {
public:
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

// Late-bound calls; the engine calls the operations after these by position, so only their
// number and order matter here.
class IDispatch : public IUnknown {
public:
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID locale, void** type_info) = 0;
    virtual HRESULT GetIDsOfNames(REFIID iid, OLECHAR** names, UINT count, LCID locale,
                                  DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, void* parameters,
                           void* result, void* exception, UINT* argument_error) = 0;

protected:
    ~IDispatch() = default;
};

// S_OK the first time on a thread, S_FALSE when the thread already had it; balanced by
// CoUninitialize.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();

// CO_E_NOTINITIALIZED on a thread without CoInitialize; REGDB_E_CLASSNOTREG when no class object
// is registered for the id; otherwise the class object's CreateInstance.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
// The registry holds a reference to the factory until it is revoked.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD context, DWORD flags,
                              DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);
// Objects here are always running: S_OK for any object, E_INVALIDARG for null.
HRESULT OleRun(IUnknown* object);

// Null text gives null; null is freed as nothing.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
