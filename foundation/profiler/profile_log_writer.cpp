#include "foundation/containers/index_hash_table.h"
#include "foundation/files/file_provider.h"
#include "foundation/profiler/profiler.h"
#include "foundation/profiler/profiler_state.h"
#include "win32/runtime/crt.h"

#include <cstdarg>
#include <string>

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

void Write_Log(FileClass* file, const PodGrowArrayClass<ProfileNodeClass*>& frames,
               double frame_time_sum) {
    int32_t frame_count = frames.Get_Count();
    auto average = static_cast<float>(frame_time_sum / frame_count);
    Write_Text(file, Format("Total frames: %d, average frame time: %fms\r\n"
                            "All frames taking more than twice the average frame time are marked "
                            "with keyword SPIKE.\r\n\r\n",
                            frame_count, static_cast<double>(average * 1000.0f)));

    using TableType = ProfilerClass::LabelTableType;
    for (IndexHashIteratorClass<TableType> it(ProfilerClass::Peek_Label_Table()); !it.Is_Done();
         it.Advance()) {
        Write_Text(file, Format("ID: %d ", it.Peek_Value()) + Log_Label(it.Peek_Key()) + "\r\n");
    }
    Write_Text(file, "\r\n\r\n");

    for (int32_t i = 0; i < frame_count; ++i) {
        const ProfileNodeClass* frame = frames[i];
        float frame_time = frame->Get_Total();
        const char* marker = frame_time > 2.0f * average ? "SPIKE" : "OK";
        Write_Text(file, Format("FRAME: %d %2.2f %s ", i, static_cast<double>(frame_time * 1000.0f),
                                marker));
        PooledStringClass compact;
        frame->Write_Compact(compact, 0);
        file->Write(compact.Peek_Buffer(), compact.Get_Text_Length());
        Write_Text(file, "\r\n");
    }
}

} // namespace

void ProfilerClass::Write_Recording(const char* file_name) {
    ProfilerStateStruct& state = Profiler_State();
    if (file_name != nullptr && state.Frames.Get_Count() > 0 && Output_File_Provider != nullptr) {
        FileClass* file = Output_File_Provider->Get_File(file_name);
        if (file != nullptr) {
            if (file->Open(FileClass::WRITE)) {
                Write_Log(file, state.Frames, FrameTimeSum);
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
