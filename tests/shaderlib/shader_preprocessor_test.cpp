/*
 * Checks ShdLibraryClass::Preprocess_And_Assemble, which runs the external ekpt preprocessor from
 * a shaders folder under the working folder and assembles what it produces. The fixture links the
 * built preprocessor in as shaders/ekpt and writes a header and several sources. It also collects
 * message boxes into a list and silences debug output. Expected code comes from assembling a
 * hand-expanded text directly with D3DXAssembleShader, so a match shows that the include, the
 * defines and the comment were all handled. Temporary files whose names start with shd are counted
 * before and after each run to show that every run removes its own file.
 */
#include "../device/device_card_fixture.h"

#include "d3dx8/d3dx8_assemble.h"
#include "shaderlib/handles/shader_handles.h"
#include "shaderlib/shd_library.h"
#include "win32/debug/debug.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* COMMON_HEADER = "#define POSITION v0\n"
                                      "#define TRANSFORM(row) dp4 oPos.row, POSITION, c##row\n";
constexpr const char* LIT_SOURCE = "vs.1.1\n"
                                   "#include \"common.h\"\n"
                                   "; the colour is the vertex's own\n"
                                   "#define COLOR v2\n"
                                   "dp4 oPos.x, POSITION, c1\n"
                                   "dp4 oPos.y, POSITION, c2\n"
                                   "dp4 oPos.z, POSITION, c3\n"
                                   "dp4 oPos.w, POSITION, c4\n"
                                   "mov oD0, COLOR\n";
// LIT_SOURCE with the include, the defines and the comment line resolved by hand; the tests
// compare against its assembled code.
constexpr const char* LIT_EXPANDED = "vs.1.1\n"
                                     "dp4 oPos.x, v0, c1\n"
                                     "dp4 oPos.y, v0, c2\n"
                                     "dp4 oPos.z, v0, c3\n"
                                     "dp4 oPos.w, v0, c4\n"
                                     "mov oD0, v2\n";
constexpr DWORD DECLARATION[] = {0x20000000, 0x40020000, 0x40040002, 0xFFFFFFFF};

void Write_File(const fs::path& path, const std::string& text) {
    // Binary mode writes the newlines exactly as given.
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<uint8_t> Bytes(ID3DXBuffer* buffer) {
    const auto* data = static_cast<const uint8_t*>(buffer->GetBufferPointer());
    return std::vector<uint8_t>(data, data + buffer->GetBufferSize());
}

// The "shaders" folder of the test's working folder with the built preprocessor and sources.
class ShaderPreprocessorTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Shaders());
        // Removed first because create_symlink fails when the link already exists, as it does
        // after an earlier test.
        fs::remove(Shaders() / "ekpt");
        fs::create_symlink(VN_EKPT_PROGRAM, Shaders() / "ekpt");
        Write_File(Shaders() / "common.h", COMMON_HEADER);
        Write_File(Shaders() / "lit.vsh", LIT_SOURCE);
        // The same text under a name containing a space, so a test can check that such a name
        // still reaches the preprocessor.
        Write_File(Shaders() / "with space.vsh", LIT_SOURCE);
        // #error makes the preprocessor run fail.
        Write_File(Shaders() / "broken.vsh", "vs.1.1\n#error not a shader\n");
        // Everything is inside #if 0, so the preprocessor output is empty.
        Write_File(Shaders() / "nothing.vsh", "#if 0\nvs.1.1\n#endif\n");
        previous_box_ = win32::Set_Message_Box_Hook(
            [this](const std::string& text, const std::string& caption, UINT) {
                boxes_.push_back(caption + ": " + text);
                // Returns 1 (IDOK), as if the box had been confirmed, so no real dialog blocks the
                // test.
                return 1;
            });
        // Debug output is dropped so failed runs do not clutter the test log.
        previous_sink_ = win32::Set_Debug_Output_Sink([](const std::string&) {});
    }
    void TearDown() override {
        win32::Set_Message_Box_Hook(previous_box_);
        win32::Set_Debug_Output_Sink(previous_sink_);
    }

    static fs::path Shaders() { return fs::current_path() / "shaders"; }
    static size_t Temporary_Files() {
        // Looks in TMPDIR when it is set, otherwise in /tmp.
        const char* folder = std::getenv("TMPDIR");
        size_t count = 0;
        for (const auto& entry : fs::directory_iterator(folder != nullptr ? folder : "/tmp")) {
            // rfind from position 0 only matches at the start of the name, so this counts names
            // that begin with shd.
            count += entry.path().filename().string().rfind("shd", 0) == 0;
        }
        return count;
    }
    // The code of the preprocessed source, empty when none was made.
    static std::vector<uint8_t> Preprocessed(const char* source) {
        ID3DXBuffer* code = nullptr;
        const HRESULT result = ShdLibraryClass::Preprocess_And_Assemble(source, nullptr, &code);
        // A success result has to come with a buffer, and a failure without one.
        EXPECT_EQ(SUCCEEDED(result), code != nullptr) << source;
        std::vector<uint8_t> bytes;
        if (code != nullptr) {
            bytes = Bytes(code);
            // The COM buffer is owned here and released once its bytes have been copied.
            code->Release();
        }
        return bytes;
    }
    static std::vector<uint8_t> Assembled(const char* text) {
        ID3DXBuffer* code = nullptr;
        // Assembles directly, without the preprocessor, to give the code a correct run has to
        // reproduce.
        EXPECT_EQ(D3DXAssembleShader(text, UINT(std::strlen(text)), 0, nullptr, &code, nullptr),
                  D3D_OK);
        std::vector<uint8_t> bytes = Bytes(code);
        code->Release();
        return bytes;
    }

    std::vector<std::string> boxes_;
    win32::MessageBoxHook previous_box_;
    win32::DebugOutputSink previous_sink_;
};

TEST_F(ShaderPreprocessorTest, IncludesAndDefinesAreExpandedBeforeAssembly) {
    const size_t before = Temporary_Files();
    const std::vector<uint8_t> expected = Assembled(LIT_EXPANDED);
    EXPECT_EQ(Preprocessed("lit.vsh"), expected);
    EXPECT_EQ(Preprocessed("with space.vsh"), expected);
    // An absolute path works as well as a name looked up in the shaders folder.
    EXPECT_EQ(Preprocessed((Shaders() / "lit.vsh").c_str()), expected);
    EXPECT_EQ(Temporary_Files(), before); // each run's file is removed
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(ShaderPreprocessorTest, AFailedRunOrEmptyOutputIsNeverAssembled) {
    // A working run comes first, so the failures below cannot be blamed on a broken setup.
    ASSERT_FALSE(Preprocessed("lit.vsh").empty());
    const size_t before = Temporary_Files();
    // A failing preprocessor, an empty output and a missing file all give no code.
    for (const char* source : {"broken.vsh", "nothing.vsh", "missing.vsh"}) {
        EXPECT_TRUE(Preprocessed(source).empty()) << source;
    }
    EXPECT_EQ(Temporary_Files(), before);
    // None of these failures shows a message box; only a missing preprocessor does, as the next
    // test checks.
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(ShaderPreprocessorTest, AMissingPreprocessorIsReportedAndNothingIsAssembled) {
    // With the link gone, the preprocessor cannot be started at all.
    fs::remove(Shaders() / "ekpt");
    EXPECT_TRUE(Preprocessed("lit.vsh").empty());
    // Exactly one box; the hook joins the caption and the text with a colon.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Shader Asset Error: Failed to execute preprocessor on shader\nEnsure "
                         "shaders folder is in application subdirectory\n");
}

// Builds on the device fixture rather than the preprocessor one, so the test below sets up its own
// shaders folder by relative path.
class ShaderFromFileTest : public device_test::DeviceCardTest {};

TEST_F(ShaderFromFileTest, HandlesAreMadeFromPreprocessedFiles) {
    fs::create_directories("shaders");
    fs::remove("shaders/ekpt");
    fs::create_symlink(VN_EKPT_PROGRAM, "shaders/ekpt");
    Write_File("shaders/common.h", COMMON_HEADER);
    Write_File("shaders/lit.vsh", LIT_SOURCE);
    // The pixel source uses a #define, so it only assembles after preprocessing.
    Write_File("shaders/copy.psh", "ps.1.1\n#define BASE t0\ntex BASE\nmov r0, BASE\n");
    Start_Card("shader_cards.adapters", "Simulated Shader Card");
    VertexShaderHandleClass vertex;
    PixelShaderHandleClass pixel;
    EXPECT_NE(vertex.Create_From_File("lit.vsh", DECLARATION), 0u);
    EXPECT_NE(pixel.Create_From_File("copy.psh"), 0u);
    EXPECT_EQ(vertex.Create_From_File("missing.vsh", DECLARATION), 0u);
    // The missing file never reaches the device: only the two good sources make create calls.
    EXPECT_EQ(d3d8core::Count_Calls("CreateVertexShader"), 1u);
    EXPECT_EQ(d3d8core::Count_Calls("CreatePixelShader"), 1u);
}

} // namespace
