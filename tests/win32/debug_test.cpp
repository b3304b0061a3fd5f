/*
 * Tests the debug-output and message-box replacements. OutputDebugStringA passes text to the sink
 * set by Set_Debug_Output_Sink. MessageBoxA asks the hook set by Set_Message_Box_Hook for its
 * answer; with no hook, it writes caption and text to the output and answers at once. Both setters
 * return the callable they replaced. The last test checks FormatMessageA's system texts and its
 * failures.
 */
#include "win32/debug/debug.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

namespace {

// Records debugger output for the length of a test and removes every hook afterwards.
class DebugOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures this, so TearDown must remove it before the fixture is destroyed.
        win32::Set_Debug_Output_Sink([this](const std::string& text) { output += text; });
    }
    void TearDown() override {
        win32::Set_Debug_Output_Sink({});
        win32::Set_Message_Box_Hook({});
    }
    std::string output;
};

TEST_F(DebugOutputTest, OutputGoesToTheSink) {
    OutputDebugStringA("first ");
    // A null string adds nothing and does not disturb the text around it.
    OutputDebugStringA(nullptr);
    OutputDebugStringA("second\n");
    EXPECT_EQ(output, "first second\n");
}

TEST_F(DebugOutputTest, DefaultMessageBoxAnswersAtOnceAndWritesTheText) {
    struct Case {
        UINT type;
        int answer;
    };
    // Without a hook the answer is the first button of the type: OK for the OK types and Yes for
    // the Yes/No types.
    const Case cases[] = {
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNOCANCEL, IDYES},
    };
    for (const Case& c : cases) {
        output.clear();
        // Run it on another thread so that a box that blocks fails the test instead of hanging it.
        auto answer = std::async(std::launch::async, [&] {
            return MessageBoxA(nullptr, "Duplicate CRC in INI file.", "Caption", c.type);
        });
        // A box that has not answered within five seconds fails the test.
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_EQ(answer.get(), c.answer) << "type " << c.type;
        EXPECT_NE(output.find("Caption"), std::string::npos);
        EXPECT_NE(output.find("Duplicate CRC in INI file."), std::string::npos);
    }
}

TEST_F(DebugOutputTest, HookSeesTheBoxAndChoosesTheAnswer) {
    std::string seen_text;
    std::string seen_caption;
    UINT seen_type = 0;
    auto previous = win32::Set_Message_Box_Hook(
        [&](const std::string& text, const std::string& caption, UINT type) {
            seen_text = text;
            seen_caption = caption;
            seen_type = type;
            return IDNO;
        });
    // No hook was installed before, so the returned hook is empty.
    EXPECT_FALSE(static_cast<bool>(previous));
    EXPECT_EQ(MessageBoxA(nullptr, "Keep?", "VNConfig", MB_YESNO), IDNO);
    EXPECT_EQ(seen_text, "Keep?");
    EXPECT_EQ(seen_caption, "VNConfig");
    EXPECT_EQ(seen_type, MB_YESNO);
    // A hook takes the place of the written text, so nothing reaches the output.
    EXPECT_TRUE(output.empty());

    auto removed = win32::Set_Message_Box_Hook({});
    ASSERT_TRUE(static_cast<bool>(removed));
    // The removed hook is still callable and gives its own answer.
    EXPECT_EQ(removed("a", "b", MB_OK), IDNO);
    // A null caption is accepted. With no hook, a Yes/No box answers Yes.
    EXPECT_EQ(MessageBoxA(nullptr, "Keep?", nullptr, MB_YESNO), IDYES);
}

// The hook removes itself while it runs. The running call must still finish with IDCANCEL, and the
// next box falls back to the default IDOK.
TEST_F(DebugOutputTest, HookMayReplaceItselfWhileRunning) {
    win32::Set_Message_Box_Hook([](const std::string&, const std::string&, UINT) {
        win32::Set_Message_Box_Hook({});
        OutputDebugStringA("inside\n");
        return IDCANCEL;
    });
    EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(output, "inside\n");
    EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OKCANCEL), IDOK);
}

TEST_F(DebugOutputTest, HooksCanBeSwappedWhileOtherThreadsShowBoxes) {
    // This sink drops the text, because four threads write at once and the fixture's string has no
    // lock.
    win32::Set_Debug_Output_Sink([](const std::string&) {});
    std::atomic<bool> stop{false};
    std::atomic<int> bad_answers{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 4; ++i) {
        callers.emplace_back([&] {
            while (!stop) {
                int answer = MessageBoxA(nullptr, "t", "c", MB_OK);
                // Each call sees either the hook, giving IDCANCEL, or no hook, giving IDOK. Any
                // other answer counts as bad.
                if (answer != IDOK && answer != IDCANCEL) {
                    ++bad_answers;
                }
            }
        });
    }
    for (int i = 0; i < 2000; ++i) {
        if (i % 2 == 0) {
            win32::Set_Message_Box_Hook(
                [](const std::string&, const std::string&, UINT) { return IDCANCEL; });
        } else {
            win32::Set_Message_Box_Hook({});
        }
    }
    stop = true;
    for (auto& caller : callers) {
        caller.join();
    }
    EXPECT_EQ(bad_answers, 0);
}

TEST(SystemMessages, KnownCodesHaveTextsAndUnknownOnesFail) {
    char text[256];
    // The text ends in CR LF, and the returned length excludes the terminator.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND,
                                  LANG_NEUTRAL, text, sizeof(text), nullptr);
    EXPECT_EQ(std::string(text), "The system cannot find the file specified.\r\n");
    EXPECT_EQ(length, std::strlen(text));

    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x12345, LANG_NEUTRAL, text,
                             sizeof(text), nullptr),
              0u);
    // An unknown code returns 0 and sets the last error.
    EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);

    char small[8];
    // An eight-char buffer cannot hold the text, and the call returns 0.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, LANG_NEUTRAL,
                             small, sizeof(small), nullptr),
              0u);
}

} // namespace
