// Reading frame logs that were not written by the profiler: odd spacing, unknown ids, stray
// braces, truncation, NUL bytes, long labels and deep nesting.
#include "foundation/profiler/profile_reader.h"
#include "foundation/profiler/profiler.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A read log, owned; frames are described as "label count ms" with children in braces.
struct ParsedLog {
    // Parse_Profile_Log fills Frames and Count in place. Count starts at -1, so the count check in
    // each test fails if the parser never writes it.
    explicit ParsedLog(const std::string& text) {
        Parse_Profile_Log(text.data(), text.size(), Frames, Count);
    }
    // The parser's frames belong to this object. Each frame root is deleted, then the pointer
    // array; with no frames, Frames is null and only delete[] of null runs.
    ~ParsedLog() {
        for (int i = 0; i < Count; ++i) {
            delete Frames[i];
        }
        delete[] Frames;
    }
    // Builds "label count ms", with milliseconds to two places. If the node has children, each
    // child's description follows in braces, ending with ';'. For example, a Root with 1 call and
    // 16 ms that has one child X of 2 ms gives "Root 1 16.00{X 1 2.00;}". Recursion handles any
    // depth, and every child's parent link is checked on the way.
    static std::string Describe(const ProfileReaderNodeClass* node) {
        char figures[64];
        // Sixty-four bytes is enough even for the "huge numbers" case. There the milliseconds are
        // the largest finite float, which prints as 39 digits plus ".00".
        std::snprintf(figures, sizeof(figures), " %d %.2f", node->Get_Call_Count(),
                      static_cast<double>(node->Get_Milliseconds()));
        std::string text = node->Get_Label() + std::string(figures);
        if (node->Get_First_Child() != nullptr) {
            text += "{";
            for (const ProfileReaderNodeClass* child = node->Get_First_Child(); child != nullptr;
                 child = child->Get_Next_Sibling()) {
                EXPECT_EQ(child->Get_Parent(), node);
                text += Describe(child) + ";";
            }
            text += "}";
        }
        return text;
    }
    // One description per frame, in the order the parser returned them.
    std::vector<std::string> Describe_All() const {
        std::vector<std::string> all;
        for (int i = 0; i < Count; ++i) {
            all.push_back(Describe(Frames[i]));
        }
        return all;
    }

    // Stays null when the log holds no frame; the cases check this with Frames == nullptr.
    ProfileReaderNodeClass** Frames = nullptr;
    int32_t Count = -1;
};

// Four ID lines naming ids 0 to 3 as Root, X, Y and Z, then the two blank lines a written log puts
// between its ID lines and its frames.
const char Ids[] = "ID: 0 Root\r\nID: 1 X\r\nID: 2 Y\r\nID: 3 Z\r\n\r\n\r\n";

TEST(ProfileLogParseTest, FramesFromHandWrittenLogs) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> frames;
    };
    // An item is "id count ms;". A '{' after an item opens that item's children and '}' closes
    // them. Children come back in reverse of their written order, so in the worked line X (written
    // last) comes before Y. Unknown ids read as "Unknown". Items after the root outside braces,
    // stray '}' and a '{' with no item are dropped. "frame:" and " ID:" lines are skipped. A later
    // ID line replaces an earlier one, and an id line with no label gives an empty label. The
    // over-long count 4294967297 reads back as 1.
    const Case cases[] = {
        {"worked line",
         std::string(Ids) + "FRAME: 0 16.00 OK 0 1 16.00;{2 1 3.00;{3 1 1.00;}1 1 2.00;}\r\n",
         {"Root 1 16.00{X 1 2.00;Y 1 3.00{Z 1 1.00;};}"}},
        {"unix line ends",
         "ID: 0 Root\nID: 7 Seven\nFRAME: 0 1.00 OK 0 1 1.00;{7 2 0.50;}\n",
         {"Root 1 1.00{Seven 2 0.50;}"}},
        {"missing ids", "FRAME: 0 1 OK 0 1 1.5;{9 1 0.25;}", {"Unknown 1 1.50{Unknown 1 0.25;}"}},
        {"items after the root outside braces",
         std::string(Ids) + "FRAME: 0 1 OK 0 1 1;1 1 1;{2 1 1;}",
         {"Root 1 1.00"}},
        {"close without parent",
         std::string(Ids) + "FRAME: 0 1 OK }}}0 1 4;}}{1 1 2;}}}",
         {"Root 1 4.00{X 1 2.00;}"}},
        {"open without item", std::string(Ids) + "FRAME: 0 1 OK {{{0 1 4;", {"Root 1 4.00"}},
        {"no items", std::string(Ids) + "FRAME: 0 1 OK \r\nFRAME:\r\nFRAME", {}},
        {"other lines skipped", "Total frames: 1\r\nframe: 0 1 OK 0 1 1;\r\n ID: 1 X\r\n", {}},
        {"latest id line wins", "ID: 1 Old\r\nID: 1 New\r\nFRAME: 0 1 OK 1 1 1;", {"New 1 1.00"}},
        {"label without blanks kept",
         "ID: 4 a:b.c-d_e\r\nFRAME: 0 1 OK 4 1 1;",
         {"a:b.c-d_e 1 1.00"}},
        {"short id lines", "ID:\r\nID: \r\nID: 12\r\nFRAME: 0 1 OK 12 3 1;0 1 1", {" 3 1.00"}},
        {"long fraction",
         "FRAME: 0 1 OK 0 1 2.123456789012345678901234567890;",
         {"Unknown 1 2.12"}},
        {"huge numbers wrap or saturate",
         "FRAME: 0 1 OK 99999999999999999999 4294967297 "
         "999999999999999999999999999999999999999999999999.5;",
         {"Unknown 1 340282346638528859811704183484516925440.00"}},
        {"two frames",
         std::string(Ids) + "FRAME: 0 1 OK 0 1 1;\r\nFRAME: 1 1 OK 0 1 2;{3 1 1;}",
         {"Root 1 1.00", "Root 1 2.00{Z 1 1.00;}"}},
        {"carriage returns only", "ID: 1 X\rFRAME: 0 1 OK 1 1 1;\r", {"X 1 1.00"}},
    };
    // Each case runs through three checks: the descriptions, Frames being null exactly when there
    // are no frames, and Count matching the number of frames.
    for (const Case& test : cases) {
        ParsedLog log(test.text);
        EXPECT_EQ(log.Describe_All(), test.frames) << test.name;
        EXPECT_EQ(log.Frames == nullptr, test.frames.empty()) << test.name;
        EXPECT_EQ(log.Count, static_cast<int32_t>(test.frames.size())) << test.name;
    }
}

// A byte above 127 ends the first word, so "FRAME:\xE9" starts a frame line. Inside a label, the
// same byte is kept as part of the label.
TEST(ProfileLogParseTest, HighBytesEndTheFirstWordButNotALabel) {
    // "FRAME:" ends at the high byte, so this is a frame line; "FRAMES:" is not.
    ParsedLog marked("FRAME:\xE9 OK 0 1 1;\r\nFRAMES: 0 1 OK 0 1 1;");
    EXPECT_EQ(marked.Describe_All(), std::vector<std::string>{"Unknown 1 1.00"});
    ParsedLog label("ID: 1 Caf\xE9\r\nFRAME: 0 1 OK 1 1 1;");
    EXPECT_EQ(label.Describe_All(), std::vector<std::string>{"Caf\xE9 1 1.00"});
}

TEST(ProfileLogParseTest, NulBytesAreOrdinaryAndNothingPastTheSizeIsRead) {
    // The length 41 also takes in the literal's own terminating NUL. The parsed text therefore
    // ends in a NUL, and another NUL sits between ';' and '{'. That NUL does not stop the brace
    // from giving the root a child.
    std::string text = std::string("ID: 1 X\0Y\r\nFRAME: 0 1 OK 1 1 1;\0{1 1 2;}", 41);
    ParsedLog log(text);
    EXPECT_EQ(log.Describe_All(), std::vector<std::string>{"X 1 1.00{X 1 2.00;}"});

    // Every prefix of a valid log reads without reading past it.
    const std::string full = std::string(Ids) +
                             "FRAME: 0 16.00 OK 0 1 16.00;{2 1 3.00;{3 1 1.00;}1 1 2.00;}\r\n"
                             "FRAME: 1 16.00 OK 0 1 16.00;{2 1 3.00;}\r\n";
    // Every length from 0 to the full size is tried. Each prefix is copied into a vector sized to
    // it exactly, so there is no terminator after the last byte. The parse must give between 0 and
    // 2 frames each time, and the frames are freed by hand as ParsedLog would.
    for (size_t length = 0; length <= full.size(); ++length) {
        std::vector<char> exact(full.begin(), full.begin() + static_cast<long>(length));
        ProfileReaderNodeClass** frames = nullptr;
        int32_t count = -1;
        Parse_Profile_Log(exact.data(), exact.size(), frames, count);
        EXPECT_GE(count, 0);
        EXPECT_LE(count, 2);
        for (int i = 0; i < count; ++i) {
            delete frames[i];
        }
        delete[] frames;
    }
}

// A 5000-character label has to come back whole from both the ID line and the frame.
TEST(ProfileLogParseTest, LongLabelsAreKeptWhole) {
    const std::string label(5000, 'L');
    ParsedLog log("ID: 3 " + label + "\r\nFRAME: 0 1 OK 3 1 1;");
    ASSERT_EQ(log.Count, 1);
    EXPECT_EQ(log.Frames[0]->Get_Label(), label);
}

// Each of the 100000 items opens a brace, so without a limit the tree would be 100000 deep.
TEST(ProfileLogParseTest, DeepNestingStopsAtTheDepthLimit) {
    std::string text = "FRAME: 0 1 OK ";
    for (int i = 0; i < 100000; ++i) {
        text += "1 1 1;{";
    }
    ParsedLog log(text);
    ASSERT_EQ(log.Count, 1);
    int depth = 0;
    const ProfileReaderNodeClass* node = log.Frames[0];
    const ProfileReaderNodeClass* deepest = node;
    // Follows first children down to a leaf. depth counts the nodes on that chain, root included.
    while (node != nullptr) {
        deepest = node;
        node = node->Get_First_Child();
        ++depth;
    }
    // The chain holds the root plus PROFILE_LOG_MAX_DEPTH levels of children.
    EXPECT_EQ(depth, PROFILE_LOG_MAX_DEPTH + 1);
    int siblings = 0;
    for (node = deepest; node != nullptr; node = node->Get_Next_Sibling()) {
        ++siblings;
    }
    // Items past the limit are not nested any further; they become siblings of the deepest node.
    // The deepest node's list, itself included, holds the 100000 items less the
    // PROFILE_LOG_MAX_DEPTH nodes above it.
    EXPECT_EQ(siblings, 100000 - PROFILE_LOG_MAX_DEPTH);
}

// Read_Recording goes through a file on disk and must give the same tree as parsing the text
// directly.
TEST(ProfileLogParseTest, ReadRecordingReadsTheWholeFileThroughTheProvider) {
    vn::test::TempDir dir;
    const std::string path =
        dir.Write("hand.log", std::string(Ids) + "FRAME: 0 1 OK 0 1 1;{1 1 0.5;}\r\n");
    ProfileReaderNodeClass** frames = nullptr;
    int32_t count = 0;
    EXPECT_TRUE(ProfilerClass::Read_Recording(path.c_str(), frames, count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ParsedLog::Describe(frames[0]), "Root 1 1.00{X 1 0.50;}");
    delete frames[0];
    delete[] frames;

    const std::string empty = dir.Write("empty.log", "");
    // A non-null placeholder shows that an empty file still resets frames to null and count to 0,
    // and that the read reports success.
    frames = reinterpret_cast<ProfileReaderNodeClass**>(1);
    EXPECT_TRUE(ProfilerClass::Read_Recording(empty.c_str(), frames, count));
    EXPECT_EQ(frames, nullptr);
    EXPECT_EQ(count, 0);
}

} // namespace
