/*
 * Drives saving and loading through the section and factory lists. It keeps three pieces of state
 * built on first use: the fix-up table, the post-load queue and the save-id record. Load resets
 * the fix-ups and hands each top-level chunk to its section, which records addresses and fix-up
 * requests while it reads. It then applies and clears the fix-ups and can run the post-load queue.
 * A save is bracketed by Begin_Save and End_Save, and between them Get_Save_Id numbers objects by
 * address.
 */
#include "foundation/saveload/save_load_mgr.h"

#include "foundation/containers/index_hash_table.h"
#include "foundation/containers/pointer_list.h"
#include "foundation/saveload/load_status.h"
#include "foundation/saveload/pointer_fixup.h"
#include "foundation/threads/millisecond_clock.h"

namespace {

constexpr uint32_t PROGRESS_INTERVAL_MS = 20;

// Built on first use, so that static factories and sections may use the manager at start-up.
PointerFixupClass& Fixups() {
    static PointerFixupClass table;
    return table;
}

PointerListClass<PostLoadHookClass>& Post_Load_Queue() {
    static PointerListClass<PostLoadHookClass> queue;
    return queue;
}

// Table is allocated on the first id of a save and deleted by Begin_Save. LastId is the last id
// handed out, so ids run 1, 2, 3 and so on.
struct SaveIdRecord {
    IndexHashTableClass<uintptr_t, uint32_t>* Table = nullptr;
    uint32_t LastId = 0;
};

SaveIdRecord& Save_Ids() {
    static SaveIdRecord record;
    return record;
}

} // namespace

bool SaveLoadMgrClass::Save_Section(ChunkWriterClass& writer, SaveLoadSectionClass& section) {
    if (!section.Has_Data()) {
        return true;
    }
    if (!writer.Start_Chunk(section.Get_Chunk_Id())) {
        return false;
    }
    // Finish_Chunk runs even when the section failed, so the chunk is always closed. A failure of
    // either step gives false.
    bool result = section.Save(writer);
    return writer.Finish_Chunk() && result;
}

bool SaveLoadMgrClass::Load(ChunkReaderClass& reader, bool run_post_load) {
    // Starting from empty tables means pairs or slots recorded outside this load cannot match this
    // file's ids.
    Reset_Fixups();
    bool result = true;
    while (reader.Enter_Chunk()) {
        LoadStatusClass::Count_Chunk();
        SaveLoadSectionClass* section = Find_Section(reader.Get_Chunk_Id());
        if (section != nullptr) {
            LoadStatusClass::Set_Status_Text(section->Get_Name(), 1);
            // The section's Load comes first in the &&, so every section is still read after an
            // earlier one failed.
            result = section->Load(reader) && result;
        }
        // Leave_Chunk is called for unclaimed ids too, so a chunk no section knows is passed over
        // without failing the load.
        reader.Leave_Chunk();
    }
    // Fix-ups are applied only after every chunk is read, because a field may name an object
    // recorded in a later section.
    Apply_Fixups();
    Reset_Fixups();
    if (run_post_load) {
        Run_Post_Load(nullptr);
    }
    return result;
}

bool SaveLoadMgrClass::Run_Post_Load(ProgressCallback callback) {
    PointerListClass<PostLoadHookClass>& queue = Post_Load_Queue();
    uint32_t last_call = MillisecondClockClass::Get_Milliseconds();
    for (;;) {
        PostLoadHookClass* object = queue.Remove_First();
        if (object == nullptr) {
            break;
        }
        if (callback != nullptr) {
            uint32_t now = MillisecondClockClass::Get_Milliseconds();
            // Unsigned subtraction keeps the interval right across a clock wrap. For example,
            // last_call 4294967290 and now 20 give 26, which calls the callback.
            if (now - last_call > PROGRESS_INTERVAL_MS) {
                callback();
                last_call = now;
            }
        }
        object->On_Post_Load();
        // The flag is cleared only after On_Post_Load returns. An object that queues itself from
        // inside its own call is therefore turned away by Queue_For_Post_Load.
        object->Set_Post_Load_Queued(false);
    }
    return true;
}

void SaveLoadMgrClass::Queue_For_Post_Load(PostLoadHookClass* object) {
    if (object == nullptr || object->Is_Post_Load_Queued()) {
        return;
    }
    // The flag is set only when Prepend succeeds, so an object whose insert failed can be queued
    // later.
    if (Post_Load_Queue().Prepend(object)) {
        object->Set_Post_Load_Queued(true);
    }
}

bool SaveLoadMgrClass::Is_Queued(const PostLoadHookClass* object) {
    // Scans the whole queue rather than reading the object's flag, so the cost grows with the
    // queue's length.
    for (PointerListIteratorClass<PostLoadHookClass> it(Post_Load_Queue()); !it.Is_Done();
         it.Next()) {
        if (it.Peek_Obj() == object) {
            return true;
        }
    }
    return false;
}

void SaveLoadMgrClass::Begin_Save() {
    SaveIdRecord& ids = Save_Ids();
    // Dropping the table forgets every address-to-id mapping, so an address reused after this call
    // gets a fresh id.
    delete ids.Table;
    ids.Table = nullptr;
    ids.LastId = 0;
}

void SaveLoadMgrClass::End_Save() {
    Begin_Save();
}

uint32_t SaveLoadMgrClass::Get_Save_Id(const void* object) {
    if (object == nullptr) {
        return 0;
    }
    SaveIdRecord& ids = Save_Ids();
    if (ids.Table == nullptr) {
        ids.Table = new IndexHashTableClass<uintptr_t, uint32_t>();
    }
    uintptr_t key = reinterpret_cast<uintptr_t>(object);
    uint32_t id = ids.Table->Find(key);
    // A found id of 0 is taken as not yet numbered. Handed-out ids start at 1, so a numbered
    // object is never missed.
    if (id != 0) {
        return id;
    }
    if (++ids.LastId == 0) { // after 2^32 - 1 objects in one save; 0 stays null
        ++ids.LastId;
    }
    ids.Table->Insert(key, ids.LastId);
    return ids.LastId;
}

void SaveLoadMgrClass::Record_Address(uint32_t old_id, void* new_object) {
    Fixups().Add_Pair(old_id, new_object);
}

void SaveLoadMgrClass::Record_Address(uint32_t old_id, PersistObjectClass* new_object) {
    Fixups().Add_Pair(old_id, new_object);
}

void SaveLoadMgrClass::Request_Fixup(void** slot, uint32_t old_id, CastFunction cast) {
    Fixups().Add_Slot(slot, old_id, cast);
}

void SaveLoadMgrClass::Request_Counted_Fixup(void** slot, uint32_t old_id, CastFunction cast,
                                             AddRefFunction add_ref) {
    Fixups().Add_Counted_Slot(slot, old_id, cast, add_ref);
}

bool SaveLoadMgrClass::Save_Object(ChunkWriterClass& writer, PersistObjectClass* object) {
    PersistObjectFactoryClass* factory = object != nullptr ? object->Get_Factory() : nullptr;
    if (factory == nullptr || !writer.Start_Chunk(factory->Get_Chunk_Id())) {
        return false;
    }
    // The factory's Save returns nothing, so only a failure to close the chunk is reported.
    factory->Save(writer, object);
    return writer.Finish_Chunk();
}

PersistObjectClass* SaveLoadMgrClass::Load_Object(ChunkReaderClass& reader) {
    PersistObjectFactoryClass* factory = Find_Factory(reader.Get_Chunk_Id());
    return factory != nullptr ? factory->Load(reader) : nullptr;
}

int SaveLoadMgrClass::Get_Fixup_Pair_Count() {
    return Fixups().Get_Pair_Count();
}
int SaveLoadMgrClass::Get_Fixup_Slot_Count() {
    return Fixups().Get_Slot_Count();
}

void SaveLoadMgrClass::Apply_Fixups() {
    Fixups().Apply();
}
void SaveLoadMgrClass::Reset_Fixups() {
    Fixups().Reset();
}
