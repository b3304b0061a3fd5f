/*
 * Places every audible-sound record in one function-local pool of aligned fixed-size slots, 64 per
 * block, and reports the pool's free and total counts.
 */
#include "audio/scene/audible_sound_info.h"

#include "foundation/containers/node_pool.h"

namespace {

struct RecordStorageStruct {
    alignas(AudibleSoundInfoClass) unsigned char Bytes[sizeof(AudibleSoundInfoClass)];
};

NodePoolClass<RecordStorageStruct, AudibleSoundInfoClass::RECORDS_PER_BLOCK>& Pool() {
    static NodePoolClass<RecordStorageStruct, AudibleSoundInfoClass::RECORDS_PER_BLOCK> pool;
    return pool;
}

} // namespace

void* AudibleSoundInfoClass::operator new(std::size_t size) noexcept {
    // A request larger than one slot gets null rather than a slot.
    if (size > sizeof(RecordStorageStruct)) {
        return nullptr;
    }
    return Pool().Allocate();
}

void AudibleSoundInfoClass::operator delete(void* record) noexcept {
    // Deleting null is ignored.
    if (record != nullptr) {
        Pool().Release(static_cast<RecordStorageStruct*>(record));
    }
}

int AudibleSoundInfoClass::Get_Free_Count() {
    return Pool().Get_Free_Count();
}

int AudibleSoundInfoClass::Get_Total_Count() {
    return Pool().Get_Total_Count();
}
