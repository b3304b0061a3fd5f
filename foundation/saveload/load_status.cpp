/*
 * Keeps two status lines for a load in a record built on first use and guarded by a lock. Setting
 * and reading each take that lock for one line at a time.
 */
#include "foundation/saveload/load_status.h"

#include "foundation/threads/section_lock.h"

namespace {

struct StatusRecord {
    SectionLockClass Lock;
    PooledStringClass Lines[2];
};

// Made on first use, so that a status set during static start-up finds it built.
StatusRecord& Status() {
    static StatusRecord record;
    return record;
}

} // namespace

std::atomic<uint32_t> LoadStatusClass::ChunkCount{0};

void LoadStatusClass::Set_Status_Text(const char* text, int line) {
    if (text == nullptr || line < 0 || line > 1) {
        return;
    }
    StatusRecord& status = Status();
    SectionLockerClass locker(status.Lock);
    status.Lines[line] = text;
    if (line == 0) {
        status.Lines[1] = "";
    }
}

void LoadStatusClass::Get_Status_Text(PooledStringClass& text, int line) {
    if (line < 0 || line > 1) {
        text = "";
        return;
    }
    StatusRecord& status = Status();
    SectionLockerClass locker(status.Lock);
    text = status.Lines[line];
}
