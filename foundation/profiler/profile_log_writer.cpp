#include "foundation/containers/index_hash_table.h"
#include "foundation/files/file_provider.h"
#include "foundation/profiler/profiler.h"
#include "foundation/profiler/profiler_state.h"
#include "win32/files/whole_file.h"
#include "win32/runtime/crt.h"

#include <cstdarg>
#include <string>
#include <vector>

namespace {

void Write_Text(FileClass* file, const std::string& text) {
    file->Write(text.data(), static_cast<int32_t>(text.size()));
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    int length = crt::Vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return std::string(buffer, length >= 0 ? static_cast<size_t>(length) : sizeof(buffer));
}

// Labels in ID lines: tab -> '-', blank -> '_', ',' -> '.', ';' -> ':'.
std::string Log_Label(const char* label) {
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
    return text;
}

// A frame's line up to its tree.
std::string Frame_Head(int32_t index, float frame_time, const char* marker) {
    return Format("FRAME: %d %2.2f %s ", index, static_cast<double>(frame_time * 1000.0f), marker);
}

// Room kept for the log's first piece, which is formed in a buffer of this size.
constexpr uint64_t HEADER_ROOM = 512;

// The log as it will be written: the label lines, and the trees of the frames that fit the
// bound, from the first.
struct LogPiecesStruct {
    std::string Labels;
    std::vector<std::string> Trees;
    double KeptTimeSum = 0.0;
};

LogPiecesStruct Form_Log(const PodGrowArrayClass<ProfileNodeClass*>& frames,
                         double frame_time_sum) {
    LogPiecesStruct log;
    using TableType = ProfilerClass::LabelTableType;
    for (IndexHashIteratorClass<TableType> it(ProfilerClass::Peek_Label_Table()); !it.Is_Done();
         it.Advance()) {
        log.Labels += Format("ID: %d ", it.Peek_Value()) + Log_Label(it.Peek_Key()) + "\r\n";
    }
    log.Labels += "\r\n\r\n";

    // Each line is counted with the longer marker: which one it gets depends on the frames kept.
    const uint64_t bound = Profile_Log_Bound.Bytes();
    uint64_t size = HEADER_ROOM + log.Labels.size();
    for (int32_t i = 0; i < frames.Get_Count(); ++i) {
        PooledStringClass compact;
        frames[i]->Write_Compact(compact, 0);
        size += Frame_Head(i, frames[i]->Get_Total(), "SPIKE").size() +
                static_cast<uint64_t>(compact.Get_Text_Length()) + 2;
        if (size > bound) {
            break;
        }
        log.Trees.emplace_back(compact.Peek_Buffer(),
                               static_cast<size_t>(compact.Get_Text_Length()));
        log.KeptTimeSum += frames[i]->Get_Total();
    }
    if (log.Trees.size() == static_cast<size_t>(frames.Get_Count())) {
        log.KeptTimeSum = frame_time_sum;
    }
    return log;
}

void Write_Log(FileClass* file, const PodGrowArrayClass<ProfileNodeClass*>& frames,
               const LogPiecesStruct& log) {
    const auto frame_count = static_cast<int32_t>(log.Trees.size());
    auto average = static_cast<float>(log.KeptTimeSum / frame_count);
    Write_Text(file, Format("Total frames: %d, average frame time: %fms\r\n"
                            "All frames taking more than twice the average frame time are marked "
                            "with keyword SPIKE.\r\n\r\n",
                            frame_count, static_cast<double>(average * 1000.0f)));
    Write_Text(file, log.Labels);
    for (int32_t i = 0; i < frame_count; ++i) {
        float frame_time = frames[i]->Get_Total();
        Write_Text(file, Frame_Head(i, frame_time, frame_time > 2.0f * average ? "SPIKE" : "OK"));
        Write_Text(file, log.Trees[static_cast<size_t>(i)]);
        Write_Text(file, "\r\n");
    }
}

} // namespace

void ProfilerClass::Write_Recording(const char* file_name) {
    ProfilerStateStruct& state = Profiler_State();
    if (file_name != nullptr && state.Frames.Get_Count() > 0 && Output_File_Provider != nullptr) {
        const LogPiecesStruct log = Form_Log(state.Frames, FrameTimeSum);
        const size_t left_out = static_cast<size_t>(state.Frames.Get_Count()) - log.Trees.size();
        if (left_out != 0) {
            win32::Report_Too_Large_To_Write(
                "ProfilerClass::Write_Recording", file_name, Profile_Log_Bound.Bytes(),
                std::to_string(left_out) + " of " + std::to_string(state.Frames.Get_Count()) +
                    " frames left out" + (log.Trees.empty() ? ", nothing written" : ""));
        }
        FileClass* file = log.Trees.empty() ? nullptr : Output_File_Provider->Get_File(file_name);
        if (file != nullptr) {
            if (file->Open(FileClass::WRITE)) {
                Write_Log(file, state.Frames, log);
                file->Close();
            }
            Output_File_Provider->Return_File(file);
        }
    }
    for (int i = 0; i < state.Frames.Get_Count(); ++i) {
        state.Frames[i]->Delete_Subtree();
        delete state.Frames[i];
    }
    state.Frames.Remove_All();
    Recording = false;
}
