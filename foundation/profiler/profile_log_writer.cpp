#include "foundation/containers/index_hash_table.h"
#include "foundation/files/file_provider.h"
#include "foundation/files/file_save.h"
#include "foundation/profiler/profiler.h"
#include "foundation/profiler/profiler_state.h"
#include "win32/files/whole_file.h"
#include "win32/runtime/crt.h"

#include <algorithm>
#include <cstdarg>
#include <string>
#include <vector>

namespace {

constexpr char WRITER[] = "ProfilerClass::Write_Recording";

using FrameListType = PodGrowArrayClass<ProfileNodeClass*>;
using LabelTableType = ProfilerClass::LabelTableType;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    int length = crt::Vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return std::string(buffer, static_cast<size_t>(std::clamp(length, 0, int(sizeof(buffer)) - 1)));
}

std::string Header(int32_t frame_count, float average) {
    return Format("Total frames: %d, average frame time: %fms\r\n"
                  "All frames taking more than twice the average frame time are marked with "
                  "keyword SPIKE.\r\n\r\n",
                  frame_count, static_cast<double>(average * 1000.0f));
}

// Labels in ID lines: tab -> '-', blank -> '_', ',' -> '.', ';' -> ':'.
std::string Id_Line(int32_t id, const char* label) {
    std::string text(label);
    for (char& c : text) {
        switch (c) {
        case '\t':
            c = '-';
            break;
        case ' ':
            c = '_';
            break;
        case ',':
            c = '.';
            break;
        case ';':
            c = ':';
            break;
        default:
            break;
        }
    }
    return Format("ID: %d ", id) + text + "\r\n";
}

constexpr char AFTER_ID_LINES[] = "\r\n\r\n";

// Markers of a frame line: which one a frame gets depends on the frames kept.
constexpr char SPIKE[] = "SPIKE";
constexpr char OK[] = "OK";
constexpr uint64_t SPIKE_EXTRA = sizeof(SPIKE) - sizeof(OK);

// Frames longer than this are spikes.
float Spike_Limit(float average) {
    return 2.0f * average;
}

std::string Frame_Line(int32_t index, const ProfileNodeClass& frame, const char* marker) {
    PooledStringClass compact;
    frame.Write_Compact(compact, 0);
    return Format("FRAME: %d %2.2f %s ", index, static_cast<double>(frame.Get_Total() * 1000.0f),
                  marker) +
           std::string(compact.Peek_Buffer(), static_cast<size_t>(compact.Get_Text_Length())) +
           "\r\n";
}

uint64_t Id_Lines_Size() {
    uint64_t size = sizeof(AFTER_ID_LINES) - 1;
    for (IndexHashIteratorClass<LabelTableType> it(ProfilerClass::Peek_Label_Table());
         !it.Is_Done(); it.Advance()) {
        size += Id_Line(it.Peek_Value(), it.Peek_Key()).size();
    }
    return size;
}

// Counts of the frame times entered, by their rank among all of them (a Fenwick tree).
class TimeCountClass {
public:
    explicit TimeCountClass(std::vector<float> times) : Sorted(std::move(times)) {
        std::sort(Sorted.begin(), Sorted.end());
        Counts.assign(Sorted.size() + 1, 0);
    }
    void Add(float time, int32_t change) {
        for (size_t i = Rank_Of(time) + 1; i < Counts.size(); i += i & (~i + 1)) {
            Counts[i] += change;
        }
    }
    // How many of the times entered are not above limit.
    int32_t Count_Not_Above(float limit) const {
        int32_t count = 0;
        const auto above = std::upper_bound(Sorted.begin(), Sorted.end(), limit);
        for (auto i = static_cast<size_t>(above - Sorted.begin()); i > 0; i -= i & (~i + 1)) {
            count += Counts[i];
        }
        return count;
    }

private:
    size_t Rank_Of(float time) const {
        return static_cast<size_t>(std::lower_bound(Sorted.begin(), Sorted.end(), time) -
                                   Sorted.begin());
    }

    std::vector<float> Sorted;
    std::vector<int32_t> Counts;
};

struct KeptFramesStruct {
    int32_t Count = 0;
    float Average = 0.0f;
};

// The most frames, from the first, whose log fits the bound: the exact size of keeping k frames
// is tried from all of them down, as the header's count and average and the lines' markers
// depend on k. The average of all frames comes from the recording's time sum, that of fewer
// from their recorded times.
KeptFramesStruct Frames_That_Fit(const FrameListType& frames, double frame_time_sum,
                                 uint64_t bound) {
    const auto n = static_cast<size_t>(frames.Get_Count());
    // Prefix sums of the line sizes with the shorter marker and of the frame times.
    std::vector<uint64_t> line_sums(n + 1, 0);
    std::vector<double> time_sums(n + 1, 0.0);
    std::vector<float> times(n);
    for (size_t i = 0; i < n; ++i) {
        const auto index = static_cast<int32_t>(i);
        times[i] = frames[index]->Get_Total();
        line_sums[i + 1] = line_sums[i] + Frame_Line(index, *frames[index], OK).size();
        time_sums[i + 1] = time_sums[i] + times[i];
    }
    TimeCountClass kept_times(times);
    for (float time : times) {
        kept_times.Add(time, 1);
    }
    const uint64_t id_lines = Id_Lines_Size();
    for (size_t k = n; k > 0; --k) {
        const double sum = k == n ? frame_time_sum : time_sums[k];
        const auto average = static_cast<float>(sum / static_cast<double>(k));
        const auto spikes =
            k - static_cast<size_t>(kept_times.Count_Not_Above(Spike_Limit(average)));
        const uint64_t size = Header(static_cast<int32_t>(k), average).size() + id_lines +
                              line_sums[k] + spikes * SPIKE_EXTRA;
        if (size <= bound) {
            return {static_cast<int32_t>(k), average};
        }
        kept_times.Add(times[k - 1], -1);
    }
    return {};
}

// Lines are formed one at a time and go out in pieces of about this many bytes.
constexpr size_t WRITE_PIECE = 64 << 10;

void Write_Log(FileSaveClass& save, const FrameListType& frames, const KeptFramesStruct& kept) {
    std::string piece = Header(kept.Count, kept.Average);
    // Writes a full piece; false once anything failed.
    const auto write_when_full = [&] {
        if (piece.size() >= WRITE_PIECE) {
            save.Write(piece);
            piece.clear();
        }
        return save.Is_Good();
    };
    for (IndexHashIteratorClass<LabelTableType> it(ProfilerClass::Peek_Label_Table());
         !it.Is_Done() && write_when_full(); it.Advance()) {
        piece += Id_Line(it.Peek_Value(), it.Peek_Key());
    }
    piece += AFTER_ID_LINES;
    for (int32_t i = 0; i < kept.Count && write_when_full(); ++i) {
        const bool spike = frames[i]->Get_Total() > Spike_Limit(kept.Average);
        piece += Frame_Line(i, *frames[i], spike ? SPIKE : OK);
    }
    save.Write(piece);
}

// Writes the frames that fit the bound; true when every one was written.
bool Write_Frames(const char* file_name, const FrameListType& frames, double frame_time_sum) {
    const int32_t recorded = frames.Get_Count();
    const uint64_t bound = Profile_Log_Bound.Bytes();
    const KeptFramesStruct kept = Frames_That_Fit(frames, frame_time_sum, bound);
    if (kept.Count < recorded) {
        win32::Report_Too_Large_To_Write(WRITER, file_name, bound,
                                         std::to_string(recorded - kept.Count) + " of " +
                                             std::to_string(recorded) + " frames left out" +
                                             (kept.Count == 0 ? ", nothing written" : ""));
        if (kept.Count == 0) {
            return false;
        }
    }
    FileClass* file = Output_File_Provider->Get_File(file_name);
    bool written = false;
    {
        FileSaveClass save(file, WRITER);
        Write_Log(save, frames, kept);
        written = save.Commit(std::to_string(recorded) + (recorded == 1 ? " frame" : " frames") +
                              " not written");
    }
    if (file != nullptr) {
        Output_File_Provider->Return_File(file);
    }
    return written && kept.Count == recorded;
}

} // namespace

bool ProfilerClass::Write_Recording(const char* file_name) {
    ProfilerStateStruct& state = Profiler_State();
    bool written = false;
    if (file_name != nullptr && state.Frames.Get_Count() > 0 && Output_File_Provider != nullptr) {
        written = Write_Frames(file_name, state.Frames, FrameTimeSum);
    }
    for (int i = 0; i < state.Frames.Get_Count(); ++i) {
        state.Frames[i]->Delete_Subtree();
        delete state.Frames[i];
    }
    state.Frames.Remove_All();
    Recording = false;
    return written;
}
