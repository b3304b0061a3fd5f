// Frames and recording: per-frame copies, the frame counter, the frame log's figures and SPIKE
// marks, ID-line labels, the log's bound, a failed write, and reading the log back.
#include "foundation/profiler/profile_reader.h"
#include "foundation/profiler/profiler.h"
#include "support/debug_lines.h"
#include "support/file_size_limit.h"
#include "support/lowered_bound.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The injected tick source. Each test moves it to give frames and sections exact lengths.
uint64_t Fake_Ticks = 0;
uint64_t Read_Fake_Ticks() {
    return Fake_Ticks;
}

// Splits on CRLF only, so a lone '\n' stays inside a line. A blank line between two CRLFs gives an
// empty string, but a final CRLF adds no empty last line. For example, "a\r\n\r\nb\r\n" gives
// {"a", "", "b"}.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The names are sorted so the listing can be compared no matter what order the directory gives.
std::vector<std::string> Names_In(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class ProfilerRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProfilerClass::Set_Tick_Source(Read_Fake_Ticks, 0.0001); // ten ticks a millisecond
        Fake_Ticks = 0;
    }
    // A write with no name ends and discards any recording a test left open, so the next test
    // starts clean.
    void TearDown() override {
        ProfilerClass::Write_Recording(nullptr);
        ProfilerClass::Set_Tick_Source(nullptr, 0.0);
    }
    // One frame of the given length with a section of a third of it.
    static void Frame(const char* label, uint64_t ticks) {
        // The section takes ticks / 3 in integer division. With 100 ticks, the section is 33 ticks
        // (3.3 ms) inside a 10 ms frame.
        uint64_t start = Fake_Ticks;
        ProfilerClass::Enter_Section(label);
        Fake_Ticks = start + ticks / 3;
        ProfilerClass::Leave_Section();
        Fake_Ticks = start + ticks;
        ProfilerClass::End_Frame();
    }
    // A recording of equal frames of five sections each.
    static void Record_Sections(int frame_count) {
        // Each frame is five sections of 20 ticks plus 60 more: 160 ticks, or 16 ms. Static labels
        // keep the same pointers frame after frame, so each frame reuses the same nodes.
        static const char* const labels[] = {"Bound::Update", "Bound::Render", "Bound::Sound",
                                             "Bound::Physics", "Bound::Network"};
        ProfilerClass::Begin_Recording();
        for (int frame = 0; frame < frame_count; ++frame) {
            for (const char* label : labels) {
                ProfilerClass::Enter_Section(label);
                Fake_Ticks += 20;
                ProfilerClass::Leave_Section();
            }
            Fake_Ticks += 60;
            ProfilerClass::End_Frame();
        }
    }
    // The number of frames a log reads back with (-1 when it cannot be read).
    static int32_t Frames_Read_Back(const std::string& path) {
        ProfileReaderNodeClass** frames = nullptr;
        int32_t count = 0;
        if (!ProfilerClass::Read_Recording(path.c_str(), frames, count)) {
            return -1;
        }
        for (int32_t i = 0; i < count; ++i) {
            delete frames[i];
        }
        delete[] frames;
        return count;
    }
    vn::test::TempDir Dir;
};

TEST_F(ProfilerRecordingTest, EndFrameCountsAndKeepsACopyPerFrameWhileRecording) {
    static const char label[] = "Record::Work";
    // After a reset, End_Frame returns the number of frames since that reset: 1, then 2.
    ProfilerClass::Reset();
    EXPECT_EQ(ProfilerClass::End_Frame(), 1);
    EXPECT_EQ(ProfilerClass::End_Frame(), 2);
    EXPECT_EQ(ProfilerClass::Get_Recorded_Frame_Count(), 0);

    ProfilerClass::Begin_Recording();
    EXPECT_TRUE(ProfilerClass::Is_Recording());
    // While recording, each End_Frame returns 1 and leaves the counter at 0. Frame i is 30 + i
    // ticks of work plus 70, so 100 + i ticks. Frame 0 is therefore 0.01 s.
    for (int i = 0; i < 7; ++i) {
        ProfilerClass::Enter_Section(label);
        Fake_Ticks += 30 + i;
        ProfilerClass::Leave_Section();
        Fake_Ticks += 70;
        EXPECT_EQ(ProfilerClass::End_Frame(), 1);
        EXPECT_EQ(ProfilerClass::Get_Frame_Counter(), 0);
    }
    ASSERT_EQ(ProfilerClass::Get_Recorded_Frame_Count(), 7);
    for (int i = 0; i < 7; ++i) {
        const ProfileNodeClass* frame = ProfilerClass::Peek_Recorded_Frame(i);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->Get_Call_Count(), 1);
        EXPECT_FLOAT_EQ(frame->Get_Total(), (100 + i) * 0.0001f);
        EXPECT_EQ(frame->Get_Label(), ProfilerClass::Get_Root()->Get_Label());
        const ProfileNodeClass* work = frame->Get_First_Child();
        // Get_Label returns the label pointer, so this search compares pointers, not text.
        while (work != nullptr && work->Get_Label() != label) {
            work = work->Get_Next_Sibling();
        }
        ASSERT_NE(work, nullptr);
        EXPECT_EQ(work->Get_Call_Count(), 1);
        EXPECT_FLOAT_EQ(work->Get_Total(), (30 + i) * 0.0001f);
    }
    // Indexes past the last frame, and negative ones, give null.
    EXPECT_EQ(ProfilerClass::Peek_Recorded_Frame(7), nullptr);
    EXPECT_EQ(ProfilerClass::Peek_Recorded_Frame(-1), nullptr);
}

TEST_F(ProfilerRecordingTest, OnlyFramesOverTwiceTheAverageAreSpikes) {
    static const char label[] = "Spike::Work";
    struct Case {
        std::vector<uint64_t> frames; // ticks
        const char* average;
        std::vector<const char*> markers;
    };
    // 100, 100 and 400 ticks are 10, 10 and 40 ms, for an average of 20 ms. The 40 ms frame is not
    // over 40, so it stays OK. With 401 ticks, the average is 60.1 / 3, about 20.033 ms; 40.1 is
    // over 40.067, so that frame is a SPIKE. In the third case, 80 / 5 gives 16 ms, and 40 is over
    // 32.
    const Case cases[] = {
        // 40 ms is exactly twice 20 ms: not more than twice.
        {{100, 100, 400}, "20.000000", {"OK", "OK", "OK"}},
        {{100, 100, 401}, "20.033333", {"OK", "OK", "SPIKE"}},
        {{400, 100, 100, 100, 100}, "16.000000", {"SPIKE", "OK", "OK", "OK", "OK"}},
        {{125}, "12.500000", {"OK"}},
    };
    for (const Case& test : cases) {
        ProfilerClass::Begin_Recording();
        for (uint64_t ticks : test.frames) {
            Frame(label, ticks);
        }
        // Each case overwrites the same file. Write_Recording also ends the recording, so the next
        // case starts a fresh one.
        const std::string path = Dir.File("spikes.log");
        ProfilerClass::Write_Recording(path.c_str());
        std::vector<std::string> lines = Lines(vn::test::TempDir::Read(path));
        ASSERT_GE(lines.size(), 2 + test.frames.size());
        EXPECT_EQ(lines[0], "Total frames: " + std::to_string(test.frames.size()) +
                                ", average frame time: " + test.average + "ms");
        // Frame lines are the last lines of the log, one per frame.
        std::vector<std::string> frame_lines(lines.end() - static_cast<long>(test.frames.size()),
                                             lines.end());
        for (size_t i = 0; i < test.frames.size(); ++i) {
            char head[64];
            // Ten ticks make a millisecond, so each frame's milliseconds is its ticks / 10. rfind
            // with position 0 checks that the line starts with head.
            std::snprintf(head, sizeof(head), "FRAME: %zu %.2f %s ", i, test.frames[i] / 10.0,
                          test.markers[i]);
            EXPECT_EQ(frame_lines[i].rfind(head, 0), 0u) << frame_lines[i];
        }
    }
}

TEST_F(ProfilerRecordingTest, IdLinesReplaceSeparatorsInLabels) {
    // The labels mix the characters the ID lines rewrite: ' ' becomes '_', ';' becomes ':', a tab
    // becomes '-' and ',' becomes '.'.
    static const char label[] = "Load map;x";
    static const char tabbed[] = "a\tb,c d;e";
    ProfilerClass::Begin_Recording();
    ProfilerClass::Enter_Section(label);
    ProfilerClass::Enter_Section(tabbed);
    Fake_Ticks = 5;
    ProfilerClass::Leave_Section();
    ProfilerClass::Leave_Section();
    Fake_Ticks = 10;
    ProfilerClass::End_Frame();
    // Ids are read after the frame, once both labels have one.
    const int32_t id = ProfilerClass::Get_Label_Id(label);
    const int32_t tabbed_id = ProfilerClass::Get_Label_Id(tabbed);

    const std::string path = Dir.File("labels.log");
    ProfilerClass::Write_Recording(path.c_str());
    const std::string text = vn::test::TempDir::Read(path);
    EXPECT_NE(text.find("\r\nID: " + std::to_string(id) + " Load_map:x\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nID: " + std::to_string(tabbed_id) + " a-b.c_d:e\r\n"),
              std::string::npos);
}

TEST_F(ProfilerRecordingTest, WriteWithoutNameOrFramesWritesNothingAndDiscards) {
    static const char label[] = "Discard::Work";
    ProfilerClass::Begin_Recording();
    // A recording that has frames but is written with no name returns false and still ends and
    // discards the recording.
    Frame(label, 30);
    EXPECT_FALSE(ProfilerClass::Write_Recording(nullptr));
    EXPECT_FALSE(ProfilerClass::Is_Recording());
    EXPECT_EQ(ProfilerClass::Get_Recorded_Frame_Count(), 0);

    ProfilerClass::Begin_Recording();
    const std::string path = Dir.File("empty.log");
    // A recording with no frames writes nothing to its path and returns false.
    EXPECT_FALSE(ProfilerClass::Write_Recording(path.c_str()));
    EXPECT_FALSE(vn::test::TempDir::Read(path).size() > 0);
    EXPECT_FALSE(ProfilerClass::Is_Recording());

    // A folder that does not exist: no file, frames still discarded.
    ProfilerClass::Begin_Recording();
    Frame(label, 30);
    // Opening the file fails, yet the recorded frames are still dropped.
    EXPECT_FALSE(ProfilerClass::Write_Recording(Dir.File("missing/folder/x.log").c_str()));
    EXPECT_EQ(ProfilerClass::Get_Recorded_Frame_Count(), 0);
}

TEST_F(ProfilerRecordingTest, WrittenLogReadsBackIntoTrees) {
    static const char x[] = "Round::X";
    static const char y[] = "Round::Y";
    static const char z[] = "Round::Z";
    ProfilerClass::Begin_Recording();
    // In each frame, X runs 20 ticks (2 ms). Z runs from start + 20 to start + 30 (1 ms), and Y
    // encloses Z from start + 20 to start + 50 (3 ms). Frame i lasts 160 + 10i ticks, which is 16
    // + i ms.
    for (int frame = 0; frame < 3; ++frame) {
        uint64_t start = Fake_Ticks;
        ProfilerClass::Enter_Section(x);
        Fake_Ticks = start + 20;
        ProfilerClass::Leave_Section();
        ProfilerClass::Enter_Section(y);
        ProfilerClass::Enter_Section(z);
        Fake_Ticks = start + 30;
        ProfilerClass::Leave_Section();
        Fake_Ticks = start + 50;
        ProfilerClass::Leave_Section();
        Fake_Ticks = start + 160 + 10 * frame;
        ProfilerClass::End_Frame();
    }
    const std::string path = Dir.File("round.log");
    ProfilerClass::Write_Recording(path.c_str());

    ProfileReaderNodeClass** frames = nullptr;
    int32_t count = -1;
    ProfilerClass::Read_Recording(path.c_str(), frames, count);
    ASSERT_EQ(count, 3);
    ASSERT_NE(frames, nullptr);
    for (int i = 0; i < count; ++i) {
        ProfileReaderNodeClass* root = frames[i];
        EXPECT_STREQ(root->Get_Label(), "Root");
        EXPECT_EQ(root->Get_Call_Count(), 1);
        EXPECT_FLOAT_EQ(root->Get_Milliseconds(), 16.0f + i);
        EXPECT_EQ(root->Get_Parent(), nullptr);
        // Read back at the head of the list: the written (newest-first) order reversed.
        ProfileReaderNodeClass* first = root->Get_First_Child();
        ASSERT_NE(first, nullptr);
        EXPECT_STREQ(first->Get_Label(), x);
        EXPECT_FLOAT_EQ(first->Get_Milliseconds(), 2.0f);
        ProfileReaderNodeClass* second = first->Get_Next_Sibling();
        ASSERT_NE(second, nullptr);
        EXPECT_STREQ(second->Get_Label(), y);
        EXPECT_EQ(second->Get_Call_Count(), 1);
        EXPECT_FLOAT_EQ(second->Get_Milliseconds(), 3.0f);
        EXPECT_EQ(second->Get_Parent(), root);
        ASSERT_NE(second->Get_First_Child(), nullptr);
        EXPECT_STREQ(second->Get_First_Child()->Get_Label(), z);
        EXPECT_FLOAT_EQ(second->Get_First_Child()->Get_Milliseconds(), 1.0f);
        // Deleting the root is the only cleanup done per frame, followed by the array.
        delete root;
    }
    delete[] frames;
}

// A log that would pass its bound keeps the frames that fit, from the first, says how many it
// left out, and reads back. A log whose first frame cannot fit is not written at all.
TEST_F(ProfilerRecordingTest, ALogPastItsBoundKeepsTheFramesThatFitAndReadsBack) {
    constexpr int FRAMES = 40;
    // Forty equal frames make a log over 2048 bytes. Half its size is then used as a bound the
    // same recording cannot meet.
    Record_Sections(FRAMES);
    const std::string whole_path = Dir.File("whole.log");
    ProfilerClass::Write_Recording(whole_path.c_str());
    const std::vector<std::string> whole = Lines(vn::test::TempDir::Read(whole_path));
    const uint64_t whole_size = vn::test::TempDir::Read(whole_path).size();
    ASSERT_GT(whole_size, 2048u);

    const std::string cut_path = Dir.File("cut.log");
    const uint64_t bound = whole_size / 2;
    std::string cut;
    {
        // LoweredBound swaps Profile_Log_Bound for the test's value within this block. DebugLines
        // captures the debug messages in the same block.
        vn::test::LoweredBound lowered(Profile_Log_Bound, bound);
        vn::test::DebugLines debug;
        Record_Sections(FRAMES);
        ProfilerClass::Write_Recording(cut_path.c_str());
        EXPECT_EQ(ProfilerClass::Get_Recorded_Frame_Count(), 0);
        cut = vn::test::TempDir::Read(cut_path);
        EXPECT_LE(cut.size(), bound);

        const int32_t count = Frames_Read_Back(cut_path);
        ASSERT_GT(count, 0);
        ASSERT_LT(count, FRAMES);
        // The first frames, as the whole log has them (equal frames: the same average).
        const std::vector<std::string> lines = Lines(cut);
        // The frames are equal, so the average in the header does not change; only the frame count
        // does. Two characters are replaced because FRAMES, 40, has two digits.
        std::string header = whole[0];
        header.replace(header.find(std::to_string(FRAMES)), 2, std::to_string(count));
        EXPECT_EQ(lines[0], header);
        // The kept frame lines must match the first count frame lines of the whole log, character
        // for character.
        const std::vector<std::string> kept(lines.end() - count, lines.end());
        const auto first_frame = std::find_if(whole.begin(), whole.end(), [](const std::string& l) {
            return l.rfind("FRAME: 0 ", 0) == 0;
        });
        EXPECT_EQ(kept, std::vector<std::string>(first_frame, first_frame + count));
        EXPECT_TRUE(debug.Has("ProfilerClass::Write_Recording - \"" + cut_path +
                              "\" would be larger than " + std::to_string(bound) + " bytes; " +
                              std::to_string(FRAMES - count) + " of " + std::to_string(FRAMES) +
                              " frames left out\n"))
            << debug.text;
    }
    {
        // At 256 bytes not even the first frame fits, so no file is written. The cut log from the
        // block above stays on disk unchanged, and all 3 frames are reported left out.
        vn::test::LoweredBound lowered(Profile_Log_Bound, 256);
        vn::test::DebugLines debug;
        Record_Sections(3);
        ProfilerClass::Write_Recording(cut_path.c_str());
        EXPECT_EQ(ProfilerClass::Get_Recorded_Frame_Count(), 0);
        EXPECT_EQ(vn::test::TempDir::Read(cut_path), cut);
        EXPECT_TRUE(debug.Has("\" would be larger than 256 bytes; 3 of 3 frames left out, "
                              "nothing written\n"))
            << debug.text;
    }
}

// The bound fits the whole log exactly: it is written whole. One byte less: the most frames that
// fit, from the first, are kept, and the log is the one a recording of just those frames makes.
// A last long frame turns the spikes before it to OK, so keeping every frame takes fewer bytes
// than keeping all but the last.
TEST_F(ProfilerRecordingTest, ALogThatFitsItsBoundExactlyIsWrittenWhole) {
    static const char label[] = "Fit::Work";
    struct Case {
        const char* name;
        std::vector<uint64_t> frames; // ticks
    };
    // A hundred 10-tick frames and seventy 100-tick frames average about 47 ticks, so all seventy
    // are spikes. Adding one 100000-tick frame raises the average to about 632 ticks, which turns
    // them OK. That saves 3 characters on each of seventy lines, 210 bytes, which is more than the
    // last frame's line costs.
    std::vector<uint64_t> spikes_undone(100, 10);
    spikes_undone.insert(spikes_undone.end(), 70, 100);
    spikes_undone.push_back(100000);
    const Case cases[] = {
        {"equal frames", std::vector<uint64_t>(40, 100)},
        {"a last long frame", spikes_undone},
    };
    // At 1/1024 s per tick, every figure is a sum of powers of two. Float and double then agree
    // exactly, so the byte sizes compared below are the same whichever type computes them.
    ProfilerClass::Set_Tick_Source(Read_Fake_Ticks, 1.0 / 1024); // exact in float and double
    const std::string path = Dir.File("fit.log");
    const std::string first_path = Dir.File("first.log");
    // Starts a recording and plays the first count frames into it. The recording is left open for
    // the following write.
    const auto record = [](const std::vector<uint64_t>& frames, size_t count) {
        ProfilerClass::Begin_Recording();
        for (size_t i = 0; i < count; ++i) {
            Frame(label, frames[i]);
        }
    };
    // The log of a recording of the first count frames.
    const auto log_of_first = [&](const std::vector<uint64_t>& frames, size_t count) {
        record(frames, count);
        EXPECT_TRUE(ProfilerClass::Write_Recording(first_path.c_str()));
        return vn::test::TempDir::Read(first_path);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t recorded = c.frames.size();
        const std::string whole = log_of_first(c.frames, recorded);
        // Checks that the spike case really makes the shorter recording the longer log.
        if (c.frames == spikes_undone) {
            ASSERT_GT(log_of_first(c.frames, recorded - 1).size(), whole.size());
        }
        {
            // A bound equal to the log's size lets it through whole, with a true result and no
            // message.
            vn::test::LoweredBound lowered(Profile_Log_Bound, whole.size());
            vn::test::DebugLines debug;
            record(c.frames, recorded);
            EXPECT_TRUE(ProfilerClass::Write_Recording(path.c_str()));
            EXPECT_EQ(vn::test::TempDir::Read(path), whole);
            EXPECT_EQ(debug.text, "");
        }
        // One byte under: the write returns false and reports how many frames it left out.
        const uint64_t bound = whole.size() - 1;
        std::string said;
        {
            vn::test::LoweredBound lowered(Profile_Log_Bound, bound);
            vn::test::DebugLines debug;
            record(c.frames, recorded);
            EXPECT_FALSE(ProfilerClass::Write_Recording(path.c_str()));
            said = debug.text;
        }
        const int32_t kept = Frames_Read_Back(path);
        ASSERT_GT(kept, 0);
        EXPECT_EQ(said, "ProfilerClass::Write_Recording - \"" + path + "\" would be larger than " +
                            std::to_string(bound) + " bytes; " +
                            std::to_string(recorded - static_cast<size_t>(kept)) + " of " +
                            std::to_string(recorded) + " frames left out\n");
        // The cut log must be byte-for-byte the log of a recording of only the kept frames, so its
        // header and SPIKE marks are worked out from those frames alone.
        EXPECT_EQ(vn::test::TempDir::Read(path), log_of_first(c.frames, static_cast<size_t>(kept)));
        // Every count between kept and recorded must overflow the bound, which shows kept is the
        // most frames that fit.
        for (auto more = static_cast<size_t>(kept) + 1; more < recorded; ++more) {
            EXPECT_GT(log_of_first(c.frames, more).size(), bound) << more << " frames";
        }
    }
}

// A log over a full disk (the child's files stop at 4 KiB): the failure is answered and said in
// one line with the frames lost, the older log stays whole and no temporary file is left. With
// room, the same recording is written. Exit code: bits of the checks that failed.
TEST_F(ProfilerRecordingTest, AFailedWriteLeavesTheOlderLogWhole) {
    const std::string path = Dir.File("frames.log");
    // Eight frames make an earlier log under 2048 bytes, well below the child's 4 KiB file limit.
    Record_Sections(8);
    ASSERT_TRUE(ProfilerClass::Write_Recording(path.c_str()));
    const std::string older = vn::test::TempDir::Read(path);
    ASSERT_LT(older.size(), 2048u);

    constexpr int FRAMES = 200;
    Record_Sections(FRAMES);
    const int failures = vn::test::Run_With_File_Size_Limit([&] {
        vn::test::DebugLines debug;
        // Bit 1 is set when the write claims success. Bit 2 is set when the message is not the
        // single expected line.
        int failed = ProfilerClass::Write_Recording(path.c_str()) ? 1 : 0;
        failed |= debug.text != "ProfilerClass::Write_Recording - \"" + path +
                                    "\" could not be written (File too large); " +
                                    std::to_string(FRAMES) +
                                    " frames not written, the old file is left as it was\n"
                      ? 2
                      : 0;
        return failed;
    });
    EXPECT_EQ(failures, 0) << "failed checks (bits) or 1000 + signal";
    EXPECT_EQ(vn::test::TempDir::Read(path), older);
    // The folder holds only the log, so the failed write left no other file behind.
    EXPECT_EQ(Names_In(Dir.Path()), std::vector<std::string>{"frames.log"});

    // The parent still holds the recording.
    EXPECT_TRUE(ProfilerClass::Write_Recording(path.c_str()));
    EXPECT_GT(vn::test::TempDir::Read(path).size(), 4 * vn::test::CHILD_FILE_SIZE_LIMIT);
    EXPECT_EQ(Frames_Read_Back(path), FRAMES);
}

TEST_F(ProfilerRecordingTest, ReadingAMissingFileGivesNoFrames) {
    // Non-null and non-zero starting values show that a failed read still resets both outputs.
    ProfileReaderNodeClass** frames = reinterpret_cast<ProfileReaderNodeClass**>(1);
    int32_t count = 5;
    EXPECT_FALSE(ProfilerClass::Read_Recording(Dir.File("absent.log").c_str(), frames, count));
    EXPECT_EQ(frames, nullptr);
    EXPECT_EQ(count, 0);
}

} // namespace
