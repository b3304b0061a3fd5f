/*
 * Drives a static client that connects to a COM component through the test COM layer, forwards
 * scene and text calls to its IPageHost interface and keeps the last failing result. RecordingHost
 * stands in for the component: the factory hands it out, and it notes each call with its position
 * and its arguments as text, so tests can compare whole call sequences. Globals let the fake
 * DllRegisterServer export, a plain function, reach the fixture's factory. Before each test the
 * fixture resets the COM layer and the host; after each test it disconnects and checks that no
 * BSTR is left allocated.
 */
#include "com/com_test_control.h"
#include "com/modules.h"
#include "device/browser/page_host_client.h"
#include "device/browser/page_host_interface.h"
#include "tests/com/test_class_factory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One call the component received: its position and its arguments as text.
struct CallRecord {
    int Position;
    std::u16string First;
    std::u16string Second;
    std::vector<LONG> Values;
    bool operator==(const CallRecord&) const = default;
};

// A null BSTR becomes "(null)" so the record tells it apart from an empty string; SysStringLen
// supplies the length instead of a scan for a terminator.
std::u16string Text_Of(BSTR text) {
    return text != nullptr ? std::u16string(text, SysStringLen(text)) : u"(null)";
}

// A component that records every call by position and answers as told.
class RecordingHost : public IPageHost {
public:
    // IID_PAGE_HOST is granted only while Has_Interface is set, which lets a case build a
    // component that lacks the interface; success adds a reference and failure clears the out
    // pointer.
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IDispatch ||
            (iid == IID_PAGE_HOST && Has_Interface)) {
            AddRef();
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // References starts at 1 and Release never deletes, since the object lives inside the factory;
    // tests read the count to see how many references the client holds.
    ULONG AddRef() override { return ++References; }
    ULONG Release() override { return --References; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, void**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, void*, void*, void*, UINT*) override {
        return E_NOTIMPL;
    }
    // Positions count from 7, after the three IUnknown and four IDispatch methods, and follow the
    // order of the methods declared here up to 17.
    HRESULT Attach_Device(IDirect3DDevice8*) override { return Note({7, {}, {}, {}}); }
    HRESULT Detach_Device() override { return Note({8, {}, {}, {}}); }
    HRESULT Call_Item(BSTR first, BSTR second, HWND, LONG a, LONG b, LONG c, LONG d, LONG e,
                      LONG f) override {
        // Only the six LONGs a to f are recorded; the client's seventh number arrives through
        // Call_Item_Value instead.
        return Note({9, Text_Of(first), Text_Of(second), {a, b, c, d, e, f}});
    }
    HRESULT Call_Text(BSTR text) override { return Note({10, Text_Of(text), {}, {}}); }
    HRESULT Call_Text_Pair(BSTR first, BSTR second) override {
        return Note({11, Text_Of(first), Text_Of(second), {}});
    }
    HRESULT Reserved_12() override { return Note({12, {}, {}, {}}); }
    // The answer is written before the call is noted, so the client sees Answer: 0 gives false and
    // 5 gives true in the tests.
    HRESULT Query_Text(BSTR text, LONG* answer) override {
        *answer = Answer;
        return Note({13, Text_Of(text), {}, {}});
    }
    HRESULT End_Scene(LONG value) override { return Note({14, {}, {}, {value}}); }
    HRESULT Begin_Scene() override { return Note({15, {}, {}, {}}); }
    HRESULT Reserved_16() override { return Note({16, {}, {}, {}}); }
    HRESULT Call_Item_Value(BSTR text, LONG value) override {
        return Note({17, Text_Of(text), {}, {value}});
    }

    // Every method returns Result, so setting it once makes each later call fail with that code.
    HRESULT Note(CallRecord record) {
        Calls.push_back(std::move(record));
        return Result;
    }

    std::vector<CallRecord> Calls;
    ULONG References = 1;
    bool Has_Interface = true;
    HRESULT Result = S_OK;
    LONG Answer = 0;
};

using HostFactory = com_test::TestClassFactory<RecordingHost>;

HostFactory* Factory = nullptr;
int Register_Calls = 0;
HRESULT Register_Result = S_OK;

void Register_Component() {
    DWORD cookie = 0;
    CoRegisterClassObject(CLSID_PAGE_HOST, Factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                          &cookie);
}

// Stands in for a library's DllRegisterServer: it counts each call and registers the factory only
// when Register_Result is S_OK, returning that result either way.
HRESULT Dll_Register_Server() {
    ++Register_Calls;
    if (Register_Result == S_OK) {
        Register_Component();
    }
    return Register_Result;
}

const ModuleExportStruct REGISTERING_EXPORTS[] = {
    {"DllRegisterServer", reinterpret_cast<FARPROC>(&Dll_Register_Server)}};
// Holds the same function under another export name, so the library loads but offers no
// DllRegisterServer.
const ModuleExportStruct NO_EXPORTS[] = {
    {"DllCanUnloadNow", reinterpret_cast<FARPROC>(&Dll_Register_Server)}};

class PageHostClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ComTestControl::Reset();
        Factory = &OwnFactory;
        Host() = RecordingHost();
        Register_Calls = 0;
        Register_Result = S_OK;
        PageHostClient::Clear_Last_Error();
    }
    // Disconnect comes first so the client's strings and reference are released before LiveStrings
    // is checked.
    void TearDown() override {
        PageHostClient::Disconnect();
        EXPECT_EQ(ComTestControl::Get_Counts().LiveStrings, 0);
        ComTestControl::Reset();
        Factory = nullptr;
    }
    RecordingHost& Host() { return OwnFactory.Product; }

    HostFactory OwnFactory;
};

TEST_F(PageHostClientTest, WithoutAConnectionNothingReachesCom) {
    PageHostClient::On_Begin_Scene();
    PageHostClient::On_End_Scene(0);
    PageHostClient::Call_Item("a", "b", 1, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(PageHostClient::Call_Text("a"), 0);
    EXPECT_FALSE(PageHostClient::Query_Text("a"));
    EXPECT_EQ(PageHostClient::Call_Text_Pair("a", "b"), 0);
    PageHostClient::Disconnect();
    const ComTestControl::CountsStruct counts = ComTestControl::Get_Counts();
    EXPECT_EQ(counts.Initializes, 0);
    EXPECT_EQ(counts.Creations, 0);
    EXPECT_EQ(counts.LiveStrings, 0);
    EXPECT_TRUE(Host().Calls.empty());
}

TEST_F(PageHostClientTest, ConnectionFollowsRegistrationAndTheLibrary) {
    enum class Library { NONE, REGISTERS, REFUSES, NO_ENTRY };
    struct Case {
        const char* name;
        bool registered;
        Library library;
        bool has_interface;
        bool connects;
        int creations;
        int register_calls;
        HRESULT error;
    };
    // The cases trace the fallback. When the class is unregistered and the library's
    // DllRegisterServer succeeds, creation is tried a second time, giving 2 creations and 1
    // register call. A refusing library gives E_FAIL after one register call, and a library
    // without the entry gives E_FAIL with none.
    const Case cases[] = {
        {"registered", true, Library::NONE, true, true, 1, 0, S_OK},
        {"missing, no library", false, Library::NONE, true, false, 1, 0, REGDB_E_CLASSNOTREG},
        {"missing, library registers", false, Library::REGISTERS, true, true, 2, 1, S_OK},
        {"missing, registration fails", false, Library::REFUSES, true, false, 1, 1, E_FAIL},
        {"missing, no entry", false, Library::NO_ENTRY, true, false, 1, 0, E_FAIL},
        {"without the interface", true, Library::NONE, false, false, 1, 0, E_NOINTERFACE},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // One test runs several cases, so each case calls SetUp and TearDown itself to start from
        // a fresh COM layer and host.
        SetUp();
        Host().Has_Interface = item.has_interface;
        if (item.registered) {
            Register_Component();
        }
        if (item.library == Library::REGISTERS || item.library == Library::REFUSES) {
            ComModules::Add_Module("pagehost.dll", REGISTERING_EXPORTS, 1);
        } else if (item.library == Library::NO_ENTRY) {
            ComModules::Add_Module("PageHost.DLL", NO_EXPORTS, 1);
        }
        Register_Result = item.library == Library::REFUSES ? E_FAIL : S_OK;

        EXPECT_EQ(PageHostClient::Connect(), item.connects);
        EXPECT_EQ(PageHostClient::Is_Connected(), item.connects);
        const ComTestControl::CountsStruct counts = ComTestControl::Get_Counts();
        EXPECT_EQ(counts.Creations, item.creations);
        EXPECT_EQ(Register_Calls, item.register_calls);
        EXPECT_EQ(ComModules::Get_Load_Count("PageHost.DLL"), 0) << "the library is freed";
        EXPECT_EQ(PageHostClient::Get_Last_Error().Result, item.error);
        if (item.connects) {
            // A connection shows exactly one call, Attach_Device at position 7.
            EXPECT_EQ(Host().Calls, (std::vector<CallRecord>{{7, {}, {}, {}}}));
            EXPECT_EQ(Host().References, 2u) << "the client holds one reference";
        } else {
            // A failed connection uninitializes COM as often as it initialized it and holds no
            // reference to the host.
            EXPECT_EQ(counts.Initializes, counts.Uninitializes) << "COM left as it was";
            EXPECT_EQ(Host().References, 1u);
        }
        TearDown();
    }
}

TEST_F(PageHostClientTest, ConnectedCallsGoToTheirPositions) {
    Register_Component();
    ASSERT_TRUE(PageHostClient::Connect());
    // A second Connect while connected creates nothing and does not initialize COM again.
    ASSERT_TRUE(PageHostClient::Connect());
    EXPECT_EQ(ComTestControl::Get_Counts().Creations, 1);
    EXPECT_EQ(ComTestControl::Get_Counts().Initializes, 1);
    Host().Calls.clear();

    PageHostClient::On_Begin_Scene();
    PageHostClient::On_End_Scene(0);
    // The seven numbers split over two calls: position 9 takes both texts and the first six
    // numbers, and position 17 takes the first text with the seventh. The byte 0xE9 arrives as
    // U+00E9, and a null second text reaches the host as a null BSTR.
    PageHostClient::Call_Item("caf\xe9", "two", 1, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(PageHostClient::Call_Text("text"), S_OK);
    EXPECT_EQ(PageHostClient::Call_Text_Pair("left", nullptr), S_OK);
    EXPECT_FALSE(PageHostClient::Query_Text("ask"));
    Host().Answer = 5;
    EXPECT_TRUE(PageHostClient::Query_Text("ask"));
    const std::vector<CallRecord> expected = {
        {15, {}, {}, {}},
        {14, {}, {}, {0}},
        {9, u"caf\u00e9", u"two", {1, 2, 3, 4, 5, 6}},
        {17, u"caf\u00e9", {}, {7}},
        {10, u"text", {}, {}},
        {11, u"left", u"(null)", {}},
        {13, u"ask", {}, {}},
        {13, u"ask", {}, {}},
    };
    EXPECT_EQ(Host().Calls, expected);
    EXPECT_EQ(ComTestControl::Get_Counts().LiveStrings, 0) << "every text freed after its call";

    Host().Calls.clear();
    // Disconnect calls Detach_Device, gives back the client's reference so the count returns to 1,
    // and uninitializes COM once; after it, On_Begin_Scene reaches nothing.
    PageHostClient::Disconnect();
    EXPECT_FALSE(PageHostClient::Is_Connected());
    EXPECT_EQ(Host().Calls, (std::vector<CallRecord>{{8, {}, {}, {}}}));
    EXPECT_EQ(Host().References, 1u);
    EXPECT_EQ(ComTestControl::Get_Counts().Uninitializes, 1);
    PageHostClient::On_Begin_Scene();
    EXPECT_EQ(Host().Calls.size(), 1u);
}

TEST_F(PageHostClientTest, AFailingCallIsKeptWithItsInterface) {
    Register_Component();
    ASSERT_TRUE(PageHostClient::Connect());
    Host().Result = E_INVALIDARG;
    // The host's failure code is returned unchanged and stored with the name and IID of the
    // interface it came from.
    EXPECT_EQ(PageHostClient::Call_Text("x"), E_INVALIDARG);
    const PageHostClient::ErrorStruct& error = PageHostClient::Get_Last_Error();
    EXPECT_EQ(error.Result, E_INVALIDARG);
    EXPECT_STREQ(error.Interface, "IPageHost");
    EXPECT_TRUE(error.InterfaceId == IID_PAGE_HOST);
}

} // namespace
