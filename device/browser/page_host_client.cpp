/*
 * Keeps one process-wide COM connection to the page host component in PageHostClient's static Host
 * and Window. Connect creates the component and registers its library and tries once more if the
 * class is not registered, then attaches the Direct3D device. The scene hooks and the text and
 * item calls do nothing while unconnected; when connected they turn 8-bit texts into BSTRs through
 * CallTextClass and forward to Host. Every failed HRESULT passes through Check, which records
 * LastError and prints a debug line. Connect's CoInitialize is balanced by CoUninitialize on its
 * own failure or in Disconnect.
 */
#include "device/browser/page_host_client.h"

#include "com/modules.h"
#include "device/browser/page_host_interface.h"
#include "device/resource_hook_log.h"
#include "device/wrapper/dx8_wrapper.h"
#include "win32/debug/debug.h"
#include "win32/runtime/crt.h"

#include <cstdio>
#include <cstring>

namespace {

// Allows an in-process server or handler, or a local server.
constexpr DWORD CREATION_CONTEXT =
    CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;

// A BSTR made from an 8-bit text for the length of one call; null text gives a null BSTR.
class CallTextClass {
public:
    // Failed is set only when the allocation for a non-null text fails; a null text leaves Text
    // null and Failed false.
    explicit CallTextClass(const char* text) {
        if (text != nullptr) {
            const std::u16string wide = crt::Ansi_To_Wide(text, std::strlen(text));
            Text = SysAllocStringLen(wide.data(), UINT(wide.size()));
            Failed = Text == nullptr;
        }
    }
    // SysFreeString does nothing with a null BSTR, so an object made from null text needs no check
    // here.
    ~CallTextClass() { SysFreeString(Text); }
    CallTextClass(const CallTextClass&) = delete;
    CallTextClass& operator=(const CallTextClass&) = delete;

    BSTR Get() const { return Text; }
    bool Is_Failed() const { return Failed; }

private:
    BSTR Text = nullptr;
    bool Failed = false;
};

} // namespace

// Gives the component's reference back when the process ends connected.
struct PageHostExitRelease {
    // Runs at static destruction; only Release is called, with no detach of the device and no
    // CoUninitialize.
    ~PageHostExitRelease() {
        if (PageHostClient::Host != nullptr) {
            PageHostClient::Host->Release();
            PageHostClient::Host = nullptr;
        }
    }
};
static PageHostExitRelease Exit_Release;

// Returns the result unchanged so callers can pass it on; a success leaves LastError as it was.
HRESULT PageHostClient::Check(HRESULT result, const char* interface_name, const IID& interface_id) {
    if (FAILED(result)) {
        LastError = {result, interface_name, interface_id};
        char text[128];
        std::snprintf(text, sizeof text, "PageHostClient: %s call failed (0x%08X)\n",
                      interface_name, unsigned(result));
        OutputDebugStringA(text);
    }
    return result;
}

// The out pointer is nulled first, so every failure path leaves it null. Only S_OK from creation
// continues; OleRun puts the object in its running state before the query, and the IUnknown
// reference is dropped on every path after a successful creation.
HRESULT PageHostClient::Create_Host(IPageHost** host) {
    *host = nullptr;
    IUnknown* unknown = nullptr;
    HRESULT result = CoCreateInstance(CLSID_PAGE_HOST, nullptr, CREATION_CONTEXT, IID_IUnknown,
                                      reinterpret_cast<void**>(&unknown));
    if (result != S_OK) {
        return result;
    }
    result = OleRun(unknown);
    if (result == S_OK) {
        result = unknown->QueryInterface(IID_PAGE_HOST, reinterpret_cast<void**>(host));
    }
    unknown->Release();
    return result;
}

// Fails with the same not-registered code when the library cannot be loaded, and with E_FAIL when
// it has no DllRegisterServer.
HRESULT PageHostClient::Register_Library() {
    HMODULE module = LoadLibraryA(LIBRARY_NAME);
    if (module == nullptr) {
        return REGDB_E_CLASSNOTREG;
    }
    HRESULT result = E_FAIL;
    if (auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer"))) {
        result = entry();
    }
    FreeLibrary(module);
    return result;
}

// Already connected returns true without another CoInitialize.
bool PageHostClient::Connect() {
    if (Host != nullptr) {
        return true;
    }
    CoInitialize(nullptr);
    IPageHost* host = nullptr;
    HRESULT result = Create_Host(&host);
    // Registration and a second creation are tried only for a class that is not registered, and
    // only once.
    if (result == REGDB_E_CLASSNOTREG) {
        result = Register_Library();
        if (result == S_OK) {
            result = Create_Host(&host);
        }
    }
    if (result != S_OK) {
        // A non-S_OK success code counts as failure and is recorded as E_FAIL; the host is
        // released if the query returned one.
        Check(FAILED(result) ? result : E_FAIL, "IUnknown", IID_IUnknown);
        if (host != nullptr) {
            host->Release();
        }
        CoUninitialize();
        return false;
    }
    Host = host;
    // Window is kept for Call_Item. A failed Attach_Device is recorded, but Connect still returns
    // true.
    Window = DX8Wrapper::Get_Window();
    Check(Host->Attach_Device(DX8Wrapper::Peek_D3D_Device()), "IPageHost", IID_PAGE_HOST);
    return true;
}

void PageHostClient::Disconnect() {
    if (Host == nullptr) {
        return;
    }
    // A failed detach is recorded, and the release goes ahead regardless.
    Check(Host->Detach_Device(), "IPageHost", IID_PAGE_HOST);
    Host->Release();
    Host = nullptr;
    Window = nullptr;
    CoUninitialize();
}

void PageHostClient::On_Begin_Scene() {
    ResourceHookLog::Note("PageHostClient::On_Begin_Scene");
    if (Host != nullptr) {
        Check(Host->Begin_Scene(), "IPageHost", IID_PAGE_HOST);
    }
}

void PageHostClient::On_End_Scene(int value) {
    ResourceHookLog::Note("PageHostClient::On_End_Scene");
    if (Host != nullptr) {
        Check(Host->End_Scene(value), "IPageHost", IID_PAGE_HOST);
    }
}

void PageHostClient::Call_Item(const char* first, const char* second, LONG a, LONG b, LONG c,
                               LONG d, LONG e, LONG f, LONG value) {
    if (Host == nullptr) {
        return;
    }
    // Both texts are converted before anything is sent; if either fails, E_OUTOFMEMORY is recorded
    // and no call is made.
    CallTextClass first_text(first);
    CallTextClass second_text(second);
    if (first_text.Is_Failed() || second_text.Is_Failed()) {
        Check(E_OUTOFMEMORY, "IPageHost", IID_PAGE_HOST);
        return;
    }
    Check(Host->Call_Item(first_text.Get(), second_text.Get(), Window, a, b, c, d, e, f),
          "IPageHost", IID_PAGE_HOST);
    // Runs even when the first call has failed.
    Check(Host->Call_Item_Value(first_text.Get(), value), "IPageHost", IID_PAGE_HOST);
}

HRESULT PageHostClient::Call_Text(const char* text) {
    if (Host == nullptr) {
        // Unconnected returns 0, which reads as S_OK.
        return 0;
    }
    CallTextClass call_text(text);
    if (call_text.Is_Failed()) {
        return Check(E_OUTOFMEMORY, "IPageHost", IID_PAGE_HOST);
    }
    return Check(Host->Call_Text(call_text.Get()), "IPageHost", IID_PAGE_HOST);
}

bool PageHostClient::Query_Text(const char* text) {
    if (Host == nullptr) {
        return false;
    }
    CallTextClass call_text(text);
    if (call_text.Is_Failed()) {
        Check(E_OUTOFMEMORY, "IPageHost", IID_PAGE_HOST);
        return false;
    }
    LONG answer = 0;
    // answer stays 0 when the call fails, so a failure reads as false.
    Check(Host->Query_Text(call_text.Get(), &answer), "IPageHost", IID_PAGE_HOST);
    return answer != 0;
}

HRESULT PageHostClient::Call_Text_Pair(const char* first, const char* second) {
    if (Host == nullptr) {
        // As with Call_Text, unconnected returns 0.
        return 0;
    }
    CallTextClass first_text(first);
    CallTextClass second_text(second);
    if (first_text.Is_Failed() || second_text.Is_Failed()) {
        return Check(E_OUTOFMEMORY, "IPageHost", IID_PAGE_HOST);
    }
    return Check(Host->Call_Text_Pair(first_text.Get(), second_text.Get()), "IPageHost",
                 IID_PAGE_HOST);
}
