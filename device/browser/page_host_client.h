#pragma once
// The engine's client of the browser component "PageHost": creates it by class id (registering
// its library once when the class is missing), hands it the device, and calls its hooks around
// every scene. Nothing is called while it is not connected; the configuration program never
// connects it. Runs on the device's thread.
//
// A failing call into the component is kept as the last error (result, interface name and id)
// and written to the debugger output; the calls return the component's result.

#include "com/com.h"
#include "win32/types.h"

class IPageHost;

class PageHostClient {
public:
    static constexpr const char* LIBRARY_NAME = "PageHost.DLL";

    struct ErrorStruct {
        HRESULT Result;
        const char* Interface;
        IID InterfaceId;
    };

    // True at once when connected. Otherwise initialises COM on this thread and creates the
    // component; on failure COM is uninitialised again and false returned.
    static bool Connect();
    static void Disconnect();
    static bool Is_Connected() { return Host != nullptr; }
    static HWND Get_Window() { return Window; }

    static void On_Begin_Scene();
    static void On_End_Scene(int value);

    // Without a connection each makes no call and answers 0 (false).
    static void Call_Item(const char* first, const char* second, LONG a, LONG b, LONG c, LONG d,
                          LONG e, LONG f, LONG value);
    static HRESULT Call_Text(const char* text);
    static bool Query_Text(const char* text);
    static HRESULT Call_Text_Pair(const char* first, const char* second);

    static const ErrorStruct& Get_Last_Error() { return LastError; }
    static void Clear_Last_Error() { LastError = {S_OK, "", {}}; }

private:
    static HRESULT Create_Host(IPageHost** host);
    static HRESULT Register_Library();
    friend struct PageHostExitRelease;
    static HRESULT Check(HRESULT result, const char* interface_name, const IID& interface_id);

    static inline IPageHost* Host = nullptr;
    static inline HWND Window = nullptr;
    static inline ErrorStruct LastError{S_OK, "", {}};
};
