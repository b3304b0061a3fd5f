/*
 * Tests the COM layer: initialisation per thread, class registration and creation, BSTR strings,
 * and modules looked up by name. CountedObject and the factory template count their own
 * references, so each test checks those counts after the calls. ComTestControl::Reset runs before
 * and after every test, clearing the shared registry, initialisation state and the counters that
 * Get_Counts reports.
 */
#include "com/com.h"
#include "com/com_test_control.h"
#include "com/modules.h"
#include "tests/com/test_class_factory.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr CLSID SAMPLE_CLSID = {0x12345678, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr IID SAMPLE_IID = {0x87654321, 0x3333, 0x4444, {8, 7, 6, 5, 4, 3, 2, 1}};

// A reference-counted object answering IUnknown and one more interface id.
class CountedObject : public IUnknown {
public:
    // References starts at 1 for the creator; QueryInterface adds one for each interface it hands
    // out.
    explicit CountedObject(const IID& extra) : Extra(extra) {}
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == Extra) {
            AddRef();
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++References; }
    ULONG Release() override { return --References; }
    ULONG References = 1;
    IID Extra;
};

// The product answers one more interface id than IUnknown.
class SampleProduct : public CountedObject {
public:
    SampleProduct() : CountedObject(SAMPLE_IID) {}
};
using SampleFactory = com_test::TestClassFactory<SampleProduct>;

class ComTest : public ::testing::Test {
protected:
    void SetUp() override { ComTestControl::Reset(); }
    void TearDown() override { ComTestControl::Reset(); }
};

TEST_F(ComTest, CreationNeedsInitialisationAndARegisteredClass) {
    // The pointer starts non-null so the test can see that a refused creation clears it.
    void* object = &object;
    EXPECT_EQ(CoCreateInstance(SAMPLE_CLSID, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);

    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    // A second initialise on the same thread gives S_FALSE and must also be balanced by its own
    // CoUninitialize.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(CoCreateInstance(SAMPLE_CLSID, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);

    SampleFactory factory;
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(SAMPLE_CLSID, &factory, CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    // Registration adds the registry's reference to the factory's initial one, giving 2.
    EXPECT_EQ(factory.References, 2u);
    ASSERT_EQ(CoCreateInstance(SAMPLE_CLSID, nullptr, CLSCTX_INPROC_SERVER, SAMPLE_IID, &object),
              S_OK);
    EXPECT_EQ(object, &factory.Product);
    // The product's own reference plus the one handed to the caller gives 2.
    EXPECT_EQ(factory.Product.References, 2u);
    EXPECT_EQ(factory.References, 2u) << "the registry's reference only";

    CountedObject outer(IID_IUnknown);
    EXPECT_EQ(CoCreateInstance(SAMPLE_CLSID, &outer, CLSCTX_INPROC_SERVER, SAMPLE_IID, &object),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(OleRun(&factory.Product), S_OK);
    EXPECT_EQ(OleRun(nullptr), E_INVALIDARG);

    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    // A cookie is valid once; revoking it again is refused, and the factory goes back to its
    // initial count of 1.
    EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
    EXPECT_EQ(factory.References, 1u);
    EXPECT_EQ(CoCreateInstance(SAMPLE_CLSID, nullptr, CLSCTX_INPROC_SERVER, SAMPLE_IID, &object),
              REGDB_E_CLASSNOTREG);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoCreateInstance(SAMPLE_CLSID, nullptr, CLSCTX_INPROC_SERVER, SAMPLE_IID, &object),
              CO_E_NOTINITIALIZED);
    const ComTestControl::CountsStruct counts = ComTestControl::Get_Counts();
    EXPECT_EQ(counts.Initializes, 2);
    EXPECT_EQ(counts.Uninitializes, 2);
    // The counter includes refused creations: six CoCreateInstance calls are made above, of which
    // only one succeeds.
    EXPECT_EQ(counts.Creations, 6);
}

TEST_F(ComTest, InitialisationBelongsToTheThread) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    HRESULT other = S_OK;
    // Initialisation on the main thread does not cover a new thread, so creation there reports not
    // initialised.
    std::thread([&other] {
        void* object = nullptr;
        other =
            CoCreateInstance(SAMPLE_CLSID, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object);
    }).join();
    EXPECT_EQ(other, CO_E_NOTINITIALIZED);
    CoUninitialize();
}

TEST_F(ComTest, StringsCarryTheirLength) {
    struct Case {
        std::u16string text;
        UINT length;
    };
    // The length counts UTF-16 units: "page" plus one accented character gives 5.
    const Case cases[] = {{u"", 0}, {u"a", 1}, {u"page\u00e9", 5}};
    for (const Case& item : cases) {
        BSTR text = SysAllocString(item.text.c_str());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(SysStringLen(text), item.length);
        EXPECT_EQ(std::u16string(text), item.text);
        SysFreeString(text);
    }
    // Embedded zeros count, the terminator does not.
    const OLECHAR pair[] = {u'x', 0, u'y'};
    BSTR text = SysAllocStringLen(pair, 3);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(text[3], 0);
    // LiveStrings counts strings allocated and not yet freed.
    EXPECT_EQ(ComTestControl::Get_Counts().LiveStrings, 1);
    SysFreeString(text);
    EXPECT_EQ(ComTestControl::Get_Counts().LiveStrings, 0);

    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
    // A null source gives a null string, and a length too large to allocate gives null too.
    EXPECT_EQ(SysAllocStringLen(nullptr, 0xFFFFFFFFu), nullptr);
}

// Counts calls through the exported entry, so the test can show that GetProcAddress returned this
// function.
int Register_Calls = 0;
HRESULT Sample_Register() {
    ++Register_Calls;
    return S_OK;
}

TEST_F(ComTest, ModulesAreFoundByNameAndExportsExactly) {
    // A module name is unknown until it is added.
    EXPECT_EQ(LoadLibraryA("Sample.DLL"), nullptr);
    const ModuleExportStruct exports[] = {
        {"DllRegisterServer", reinterpret_cast<FARPROC>(&Sample_Register)}};
    ComModules::Add_Module("Sample.DLL", exports, 1);

    // Module names match regardless of case, but export names must match exactly.
    HMODULE module = LoadLibraryA("sample.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(ComModules::Get_Load_Count("SAMPLE.DLL"), 1);
    EXPECT_EQ(GetProcAddress(module, "dllregisterserver"), nullptr);
    EXPECT_EQ(GetProcAddress(module, "DllUnregisterServer"), nullptr);
    auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry(), S_OK);
    EXPECT_EQ(Register_Calls, 1);
    EXPECT_TRUE(FreeLibrary(module));
    // The second FreeLibrary fails because the load count is already zero.
    EXPECT_FALSE(FreeLibrary(module));
    EXPECT_EQ(ComModules::Get_Load_Count("Sample.DLL"), 0);

    ComModules::Remove_Module("SAMPLE.dll");
    EXPECT_EQ(LoadLibraryA("Sample.DLL"), nullptr);
    // After removal, the handle from before no longer finds any export.
    EXPECT_EQ(GetProcAddress(module, "DllRegisterServer"), nullptr);
}

} // namespace
