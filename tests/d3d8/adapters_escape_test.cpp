// Bytes of a broken adapter description reach the debugger output escaped.
#include "d3d8/adapters/description_file.h"
#include "support/temp_dir.h"
#include "win32/debug/debug.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns true for any byte below 0x20 other than a newline that ends a line, or for any byte 0x7F
// or above. A newline followed by another newline also counts, so the output may not hold blank
// lines.
bool Has_Control_Byte_Before_Line_End(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool line_end = text[i] == '\n' && (i + 1 == text.size() || text[i + 1] != '\n');
        if ((byte < 0x20 && !line_end) || byte >= 0x7F) {
            return true;
        }
    }
    return false;
}

// The file puts escape, bell, tab and high bytes into entry names and values. The stored error
// messages and the sink output must both show them as \xNN text.
TEST(AdapterDescriptionEscapeTest, FileBytesInMessagesAreEscaped) {
    std::string output;
    const win32::DebugOutputSink previous =
        win32::Set_Debug_Output_Sink([&output](const std::string& text) { output += text; });
    vn::test::TempDir dir;
    const std::string path =
        dir.Write("cards.ini", "[Adapter]\nDescription=A\n\x1b[2J\x07Key=1\nVendorId=0x\x9b"
                               "1m\nTextureFormats=A\tB\x1b\n");
    d3d8_adapters::DescriptionParse parse;
    EXPECT_TRUE(d3d8_adapters::Load_Adapter_Description_File(path, &parse));
    // The sink is restored before any ASSERT, so a failing assertion cannot leave this test's sink
    // in place.
    win32::Set_Debug_Output_Sink(previous);

    ASSERT_GE(parse.errors.size(), 2u);
    EXPECT_NE(parse.errors[0].message.find("\\x1b[2J\\x07Key"), std::string::npos)
        << parse.errors[0].message;
    EXPECT_NE(output.find("\\x1b[2J"), std::string::npos) << output;
    EXPECT_NE(output.find("\\x9b"), std::string::npos) << output;
    EXPECT_FALSE(Has_Control_Byte_Before_Line_End(output)) << output;
}

} // namespace
