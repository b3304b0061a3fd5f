/*
 * Saves through a file object along one of two paths chosen at construction. A closed, named Win32
 * file with no window goes through a FileReplacement. Any other file is written through directly
 * and opened for writing when it is closed. Fail records the first reason and sets Failed, after
 * which Write and Set_Time_Stamp refuse. Commit closes what was opened here or completes the
 * replacement, and Report writes at most one line.
 */
#include "foundation/files/file_save.h"

#include "foundation/files/win32_file.h"
#include "win32/files/whole_file.h"

#include <climits>

namespace {

// The name a save may replace whole: a closed disk file's with no window; null for any other.
const char* Replaceable_Name(FileClass* file) {
    const auto* disk = dynamic_cast<const Win32FileClass*>(file);
    // A file with a window over part of it is written through in place, never replaced.
    if (disk == nullptr || disk->Is_Open() || disk->Get_Window_Start() != 0) {
        return nullptr;
    }
    const char* name = disk->Get_Name();
    return name != nullptr && name[0] != '\0' ? name : nullptr;
}

const char* Name_Of(const FileClass* file) {
    const char* name = file != nullptr ? file->Get_Name() : nullptr;
    return name != nullptr ? name : "";
}

} // namespace

FileSaveClass::FileSaveClass(FileClass* file, const char* writer) : File(file), Writer(writer) {
    if (File == nullptr) {
        Fail("no file");
        return;
    }
    if (const char* name = Replaceable_Name(File)) {
        Replacement = std::make_unique<win32::FileReplacement>(name, writer);
        return;
    }
    if (!File->Is_Open()) {
        if (!File->Open(FileClass::WRITE)) {
            Fail("it cannot be opened for writing");
            return;
        }
        OpenedHere = true;
    }
}

FileSaveClass::~FileSaveClass() {
    if (OpenedHere) {
        File->Close();
    }
}

void FileSaveClass::Fail(std::string_view reason) {
    // Only the first reason is kept, so the report names the failure that started it.
    if (Reason.empty()) {
        Reason = reason;
    }
    Failed = true;
}

bool FileSaveClass::Write(const void* data, size_t size) {
    if (Failed) {
        return false;
    }
    if (Replacement != nullptr) {
        if (!Replacement->Write(data, size)) {
            Failed = true; // the replacement reports at Commit
        }
        return !Failed;
    }
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // Counts above INT32_MAX go out in INT32_MAX pieces, since FileClass::Write takes a 32-bit
        // count.
        const auto piece = static_cast<int32_t>(size < size_t(INT32_MAX) ? size : INT32_MAX);
        const int32_t written = File->Write(bytes, piece);
        WroteSome = WroteSome || written > 0;
        if (written != piece) {
            Fail("a write came up short");
            return false;
        }
        bytes += piece;
        size -= size_t(piece);
    }
    return true;
}

bool FileSaveClass::Set_Time_Stamp(uint32_t stamp) {
    if (Failed) {
        return false;
    }
    if (Replacement != nullptr) {
        FILETIME time{};
        // The high 16 bits are the DOS date and the low 16 the DOS time.
        if (!DosDateTimeToFileTime(WORD(stamp >> 16), WORD(stamp & 0xFFFF), &time)) {
            Fail("its date is not a date");
        } else if (!Replacement->Set_Write_Time(time)) {
            Failed = true; // the replacement reports at Commit
        }
        return !Failed;
    }
    if (!File->Set_Time_Stamp(stamp)) {
        Fail("its date could not be set");
    }
    return !Failed;
}

bool FileSaveClass::Commit(std::string_view lost) {
    if (Replacement != nullptr) {
        // A reason set here, such as a bad date, means the save is abandoned; failures the
        // replacement met itself leave Reason empty.
        if (Reason.empty()) { // the replacement reports its own failures
            const bool committed = Replacement->Commit(lost);
            Replacement.reset();
            Failed = !committed;
            return committed;
        }
        Replacement.reset(); // abandoned: the old file stays
        Report(lost, "nothing was replaced");
        return false;
    }
    // Closing comes first so the file is complete, or its handle released, before any report.
    if (OpenedHere) {
        File->Close();
        OpenedHere = false;
    }
    if (Failed) {
        Report(lost, WroteSome ? "what got out is incomplete" : "nothing was written");
    }
    return !Failed;
}

void FileSaveClass::Report(std::string_view lost, std::string_view outcome) {
    if (Reported) {
        return;
    }
    Reported = true;
    std::string text(lost);
    // Joins the two parts: "settings lost" and "nothing was written" become "settings lost,
    // nothing was written".
    text += text.empty() ? "" : ", ";
    text += outcome;
    win32::Report_Not_Written(Writer, Name_Of(File), Reason, text);
}
