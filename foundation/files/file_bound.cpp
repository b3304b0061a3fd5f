/*
 * Refuses a file whose reported size exceeds a reader's bound, naming it in the report.
 */
#include "foundation/files/file_bound.h"

#include "win32/files/whole_file.h"

bool Whole_File_Fits(FileClass& file, uint64_t max_bytes, const char* reader) {
    const int32_t size = file.Get_Size();
    // A size of zero or below passes unchecked.
    if (size <= 0 || static_cast<uint64_t>(size) <= max_bytes) {
        return true;
    }
    const char* name = file.Get_Name();
    win32::Report_Too_Large(reader, name != nullptr ? name : "", static_cast<uint64_t>(max_bytes));
    return false;
}
