/*
 * Tests the debug hook layer. Debug_Message, Debug_Warning and Debug_Error format printf-style
 * into a fixed buffer and pass the text to one installable message hook with level 0, 1 or 2,
 * returning the hook's result. Three query hooks answer a uint32_t question when installed. Each
 * setter returns the hook it replaces, and with no hook every call returns 0 or false. The
 * received vector and the hooks are global, so the fixture clears them around each test.
 */
#include "foundation/diagnostics/debug_hooks.h"

#include "win32/types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Received {
    int level;
    std::string text;
};
std::vector<Received> received;

// Returning 40 + level lets the tests see the hook's result passed back through each call.
int Record(int level, const char* text) {
    received.push_back({level, text});
    return 40 + level;
}

class DebugHooksTest : public ::testing::Test {
protected:
    void SetUp() override { received.clear(); }
    void TearDown() override {
        Set_Debug_Message_Hook(nullptr);
        Set_Debug_Query_Hook_1(nullptr);
        Set_Debug_Query_Hook_2(nullptr);
        Set_Debug_Query_Hook_3(nullptr);
    }
};

TEST_F(DebugHooksTest, WithoutHooksNothingHappens) {
    EXPECT_EQ(Debug_Message("%s", "ignored"), 0);
    EXPECT_EQ(Debug_Warning("w"), 0);
    EXPECT_EQ(Debug_Error("e"), 0);
    EXPECT_FALSE(Query_Debug_Hook_1(7));
    EXPECT_EQ(Query_Debug_Hook_2(7), 0);
    EXPECT_EQ(Query_Debug_Hook_3(7), 0);
    EXPECT_TRUE(received.empty());
}

TEST_F(DebugHooksTest, MessagesReachTheHookWithTheirLevels) {
    EXPECT_EQ(Set_Debug_Message_Hook(&Record), nullptr);
    // Format arguments are expanded before the hook sees the text.
    EXPECT_EQ(Debug_Message("%s%s {\n", "\t", "OV3D::Begin_Render"), 40);
    EXPECT_EQ(Debug_Warning("value %d of %.2f", 3, 1.5), 41);
    EXPECT_EQ(Debug_Error("Duplicate CRC in INI file."), 42);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].level, 0);
    EXPECT_EQ(received[0].text, "\tOV3D::Begin_Render {\n");
    EXPECT_EQ(received[1].level, 1);
    EXPECT_EQ(received[1].text, "value 3 of 1.50");
    EXPECT_EQ(received[2].level, 2);
    EXPECT_EQ(Set_Debug_Message_Hook(nullptr), &Record);
    EXPECT_EQ(Debug_Message("gone"), 0);
    EXPECT_EQ(received.size(), 3u);
}

TEST_F(DebugHooksTest, LongTextsAreCutToTheBuffer) {
    Set_Debug_Message_Hook(&Record);
    std::string long_text(5000, 'x');
    Debug_Message("%s", long_text.c_str());
    ASSERT_EQ(received.size(), 1u);
    // The last buffer byte is kept for the terminator, so DEBUG_TEXT_SIZE - 1 characters arrive.
    EXPECT_EQ(received[0].text, std::string(DEBUG_TEXT_SIZE - 1, 'x'));
}

TEST_F(DebugHooksTest, QueryHooksAnswerAndReturnTheirPredecessors) {
    auto hook_1 = [](uint32_t value) { return value == 5; };
    auto hook_2 = [](uint32_t value) { return static_cast<int>(value) * 2; };
    auto hook_3 = [](uint32_t value) { return static_cast<int>(value) + 1; };
    EXPECT_EQ(Set_Debug_Query_Hook_1(hook_1), nullptr);
    EXPECT_EQ(Set_Debug_Query_Hook_2(hook_2), nullptr);
    EXPECT_EQ(Set_Debug_Query_Hook_3(hook_3), nullptr);
    EXPECT_TRUE(Query_Debug_Hook_1(5));
    EXPECT_FALSE(Query_Debug_Hook_1(6));
    EXPECT_EQ(Query_Debug_Hook_2(21), 42);
    EXPECT_EQ(Query_Debug_Hook_3(41), 42);
    // The captureless lambda converts to the plain function pointer type that the setter stores
    // and returns.
    EXPECT_EQ(Set_Debug_Query_Hook_2(nullptr), static_cast<DebugQueryHook2Type>(hook_2));
}

TEST_F(DebugHooksTest, SystemErrorTexts) {
    char text[128];
    uint32_t length = Get_System_Error_Text(ERROR_ACCESS_DENIED, text, sizeof(text));
    // System texts end in CRLF; a code with no text, such as 0xDEAD, yields length 0.
    EXPECT_EQ(std::string(text, length), "Access is denied.\r\n");
    EXPECT_EQ(Get_System_Error_Text(0xDEAD, text, sizeof(text)), 0u);

    SetLastError(ERROR_PATH_NOT_FOUND);
    // Get_Last_Error_Text reads the thread's last error and gives an empty string for a code with
    // no text.
    EXPECT_STREQ(Get_Last_Error_Text(), "The system cannot find the path specified.\r\n");
    SetLastError(0xDEAD);
    EXPECT_STREQ(Get_Last_Error_Text(), "");
}

} // namespace
