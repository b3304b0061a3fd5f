/*
 * Keeps every registered definition in one heap array sorted by ID, where each definition's
 * ManagerIndex is its slot. Register inserts in order, Unregister closes the gap, and Reindex
 * rewrites the indices after either shift. Find_By_Id searches by halves, name lookups scan, and
 * Find_By_Name_And_Class memoizes its hits in a cache keyed by the lowered name. Load appends what
 * it reads and sorts by ID afterwards.
 */
#include "foundation/definitions/definition_mgr.h"

#include "foundation/containers/array.h"
#include "foundation/containers/index_hash_table.h"
#include "foundation/definitions/twiddler.h"
#include "foundation/saveload/save_load_mgr.h"
#include "win32/runtime/crt.h"

#include <algorithm>
#include <new>

namespace {

using CacheEntry = GrowArrayClass<DefinitionClass*>;
using NameCache = IndexHashTableClass<PooledStringClass, CacheEntry*>;

// Maps a lowered name to the definitions found under it. It is created on the first Register or
// Load and is null until then, which makes Find_By_Name_And_Class return null.
NameCache* Cache = nullptr;

PooledStringClass Lower_Key(const char* name) {
    PooledStringClass key(name);
    crt::Strlwr(key.Peek_Buffer());
    return key;
}

} // namespace

DefinitionMgrClass& DefinitionMgrClass::Instance() {
    static DefinitionMgrClass manager;
    return manager;
}

namespace {
// Built during start-up so that loads find the section.
[[maybe_unused]] DefinitionMgrClass& Manager_At_Start = DefinitionMgrClass::Instance();
} // namespace

DefinitionMgrClass::~DefinitionMgrClass() {
    Free_All();
}

// Grows by GROWTH_STEP slots and nulls the new ones; if allocation fails the old array stays,
// false is returned, and the caller gives up on the definition.
bool DefinitionMgrClass::Grow() {
    int capacity = Capacity + GROWTH_STEP;
    auto* array = new (std::nothrow) DefinitionClass*[size_t(capacity)];
    if (array == nullptr) {
        return false;
    }
    std::copy(Array, Array + Count, array);
    std::fill(array + Count, array + capacity, nullptr);
    delete[] Array;
    Array = array;
    Capacity = capacity;
    return true;
}

void DefinitionMgrClass::Ensure_Cache() {
    if (Cache == nullptr) {
        Cache = new NameCache();
    }
}

// Restores Array[i]->ManagerIndex == i for each slot from `from` on, after entries there have
// moved.
void DefinitionMgrClass::Reindex(int from) {
    for (int i = from; i < Count; ++i) {
        Array[i]->ManagerIndex = i;
    }
}

void DefinitionMgrClass::Register(DefinitionClass* definition) {
    // A definition is skipped when it is null, already registered (ManagerIndex not -1), or has ID
    // 0.
    if (definition == nullptr || definition->ManagerIndex != -1 || definition->Id == 0) {
        return;
    }
    if (Count == Capacity && !Grow()) {
        return;
    }
    Ensure_Cache();
    uint32_t id = definition->Id;
    DefinitionClass** end = Array + Count;
    // The first slot whose ID is not below id; the array stays sorted because the new entry goes
    // here.
    DefinitionClass** place = std::lower_bound(
        Array, end, id, [](const DefinitionClass* d, uint32_t value) { return d->Id < value; });
    if (place != end && (*place)->Id == id) {
        return; // the ID is taken
    }
    int position = int(place - Array);
    // Shifts the tail one slot right; the Count == Capacity check above guarantees the free slot
    // at end.
    std::copy_backward(place, end, end + 1);
    Array[position] = definition;
    ++Count;
    Reindex(position);
}

void DefinitionMgrClass::Drop_From_Cache(DefinitionClass* definition) {
    if (Cache == nullptr) {
        return;
    }
    // Every entry: the name may have changed since the definition was cached.
    for (IndexHashIteratorClass<NameCache> it(*Cache); !it.Is_Done(); it.Advance()) {
        CacheEntry* entry = it.Peek_Value();
        // Each list is walked backwards, so removing an entry, which shifts later ones down, never
        // skips an entry that is still unchecked.
        for (int i = entry->Get_Count() - 1; i >= 0; --i) {
            if ((*entry)[i] == definition) {
                for (int j = i + 1; j < entry->Get_Count(); ++j) {
                    (*entry)[j - 1] = (*entry)[j];
                }
                entry->Set_Count(entry->Get_Count() - 1);
            }
        }
    }
}

void DefinitionMgrClass::Unregister(DefinitionClass* definition) {
    // A definition whose ManagerIndex does not point back at itself is ignored, so unregistering
    // twice changes nothing.
    if (definition == nullptr || definition->ManagerIndex < 0 ||
        definition->ManagerIndex >= Count || Array[definition->ManagerIndex] != definition) {
        return;
    }
    int position = definition->ManagerIndex;
    std::copy(Array + position + 1, Array + Count, Array + position);
    --Count;
    Array[Count] = nullptr;
    definition->ManagerIndex = -1;
    Reindex(position);
    // Unregister does not delete the definition; Free_All deletes it itself after this call.
    Drop_From_Cache(definition);
}

void DefinitionMgrClass::Free_All() {
    // The cache is freed first, so each Unregister below finds Cache null and skips the scan over
    // every cache entry.
    if (Cache != nullptr) {
        for (IndexHashIteratorClass<NameCache> it(*Cache); !it.Is_Done(); it.Advance()) {
            delete it.Peek_Value();
        }
        delete Cache;
        Cache = nullptr;
    }
    while (Count > 0) {
        DefinitionClass* last = Array[Count - 1];
        Unregister(last);
        delete last;
    }
    delete[] Array;
    Array = nullptr;
    Count = 0;
    Capacity = 0;
}

// A non-twiddler comes back as it is. A twiddler is replaced by its pick one level deeper, and
// Pick_At_Depth returns null past MAX_TWIDDLER_DEPTH, so a list that leads back to itself ends in
// null.
DefinitionClass* DefinitionMgrClass::Follow(DefinitionClass* definition, int depth) {
    if (definition == nullptr || definition->Get_Class_Id() != TWIDDLER_CLASS_ID) {
        return definition;
    }
    auto* twiddler = dynamic_cast<TwiddlerClass*>(definition);
    return twiddler != nullptr ? twiddler->Pick_At_Depth(depth + 1) : nullptr;
}

// Example with IDs 10, 20, 30, 40, 50 and id 50: mid 2 moves lo to 2 and mid to 3, then lo to 3
// with mid still 3; the loop stops because hi is lo + 1, and the checks below find 50 at hi.
DefinitionClass* DefinitionMgrClass::Find_By_Id(uint32_t id, bool follow_twiddlers) {
    if (Count == 0) {
        return nullptr;
    }
    int lo = 0;
    int hi = Count - 1;
    int mid = hi / 2;
    DefinitionClass* found = nullptr;
    while (Array[mid]->Id != id && hi > lo + 1) {
        if (id > Array[mid]->Id) {
            lo = mid;
            mid += (hi - mid) / 2;
        } else {
            hi = mid;
            mid -= (mid - lo) / 2;
        }
    }
    if (Array[mid]->Id == id) {
        found = Array[mid];
    } else if (Array[lo]->Id == id) {
        found = Array[lo];
    } else if (Array[hi]->Id == id) {
        found = Array[hi];
    }
    return follow_twiddlers ? Follow(found) : found;
}

DefinitionClass* DefinitionMgrClass::Find_By_Name(const char* name, bool follow_twiddlers) {
    if (name == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < Count; ++i) {
        if (crt::Stricmp(Array[i]->Get_Name(), name) == 0) {
            return follow_twiddlers ? Follow(Array[i]) : Array[i];
        }
    }
    return nullptr;
}

DefinitionClass* DefinitionMgrClass::Find_By_Name_And_Class(const char* name, uint32_t class_id,
                                                            bool follow_twiddlers) {
    if (Cache == nullptr || name == nullptr) {
        return nullptr;
    }
    // A definition qualifies by its own class, by its super class, or, when following, by being a
    // twiddler whose pick is resolved at the end.
    auto matches = [&](DefinitionClass* d) {
        uint32_t own = d->Get_Class_Id();
        return own == class_id || DefinitionClass::Super_Class_Of(own) == class_id ||
               (follow_twiddlers && own == TWIDDLER_CLASS_ID);
    };
    PooledStringClass key = Lower_Key(name);
    DefinitionClass* result = nullptr;
    // A hit is not checked against the name again; Drop_From_Cache removes a definition from every
    // entry when it is unregistered.
    CacheEntry* entry = Cache->Find(key);
    if (entry != nullptr) {
        for (int i = 0; i < entry->Get_Count() && result == nullptr; ++i) {
            if (matches((*entry)[i])) {
                result = (*entry)[i];
            }
        }
    }
    if (result == nullptr) {
        // On a miss the array is scanned, and the match is added to the name's entry so the next
        // lookup of this name and class hits the cache.
        for (int i = 0; i < Count && result == nullptr; ++i) {
            if (matches(Array[i]) && crt::Stricmp(Array[i]->Get_Name(), name) == 0) {
                result = Array[i];
            }
        }
        if (result != nullptr) {
            if (entry == nullptr) {
                entry = new CacheEntry();
                if (Cache->Insert(key, entry) < 0) {
                    delete entry;
                    entry = nullptr;
                }
            }
            if (entry != nullptr) {
                entry->Add(result);
            }
        }
    }
    return follow_twiddlers ? Follow(result) : result;
}

bool DefinitionMgrClass::Matches(DefinitionClass* definition, uint32_t class_id, int match_kind) {
    if (match_kind == MATCH_CLASS) {
        return definition->Get_Class_Id() == class_id;
    }
    if (match_kind == MATCH_SUPER_CLASS) {
        return DefinitionClass::Super_Class_Of(definition->Get_Class_Id()) == class_id;
    }
    return false;
}

DefinitionClass* DefinitionMgrClass::Get_First(uint32_t class_id, int match_kind) {
    for (int i = 0; i < Count; ++i) {
        if (Matches(Array[i], class_id, match_kind)) {
            return Array[i];
        }
    }
    return nullptr;
}

DefinitionClass* DefinitionMgrClass::Get_Next(DefinitionClass* current, uint32_t class_id,
                                              int match_kind) {
    for (DefinitionClass* d = Get_Next(current); d != nullptr; d = Get_Next(d)) {
        if (Matches(d, class_id, match_kind)) {
            return d;
        }
    }
    return nullptr;
}

DefinitionClass* DefinitionMgrClass::Get_Next(DefinitionClass* current) {
    if (current == nullptr || current->ManagerIndex < 0) {
        return nullptr;
    }
    return Get_At(current->ManagerIndex + 1);
}

uint32_t DefinitionMgrClass::Get_Free_Id(uint32_t class_id) {
    // Example: class 0x1002 gives the range 20000 to 29999. With IDs 20001, 20002 and 20005
    // registered the result is 20003; with none in range it is 20001.
    uint32_t start = (class_id - 0x1000) * IDS_PER_CLASS;
    uint32_t end = start + IDS_PER_CLASS;
    for (int i = 0; i < Count; ++i) {
        uint32_t b = Array[i]->Id;
        if (b < start || b >= end) {
            continue;
        }
        if (i == Count - 1 || Array[i + 1]->Id > b + 1) {
            return b + 1;
        }
    }
    return start + 1;
}

// Writes an empty header chunk, then one definitions chunk holding each save-enabled definition
// that has a factory, in ID order.
bool DefinitionMgrClass::Save(ChunkWriterClass& writer) {
    if (!writer.Start_Chunk(CHUNK_HEADER) || !writer.Finish_Chunk() ||
        !writer.Start_Chunk(CHUNK_DEFINITIONS)) {
        return false;
    }
    bool ok = true;
    for (int i = 0; i < Count; ++i) {
        DefinitionClass* d = Array[i];
        if (d->Is_Save_Enabled() && d->Get_Factory() != nullptr) {
            // A failed object does not stop the loop; ok only records the failure for the result.
            ok = SaveLoadMgrClass::Save_Object(writer, d) && ok;
        }
    }
    return writer.Finish_Chunk() && ok;
}

bool DefinitionMgrClass::Load(ChunkReaderClass& reader) {
    while (reader.Enter_Chunk()) {
        if (reader.Get_Chunk_Id() == CHUNK_HEADER) {
            while (reader.Enter_Micro_Chunk()) {
                reader.Leave_Micro_Chunk();
            }
        } else if (reader.Get_Chunk_Id() == CHUNK_DEFINITIONS) {
            while (reader.Enter_Chunk()) {
                PersistObjectClass* object = SaveLoadMgrClass::Load_Object(reader);
                auto* definition = dynamic_cast<DefinitionClass*>(object);
                // Objects that are not definitions, and definitions that find no slot, are deleted
                // here.
                if (definition == nullptr) {
                    delete object; // not a definition: nothing to keep it
                } else if ((Count < Capacity || Grow())) {
                    Ensure_Cache();
                    // The definition is appended unsorted and without Register's ID checks; the
                    // sort after the loop restores ID order.
                    definition->ManagerIndex = Count;
                    Array[Count++] = definition;
                } else {
                    delete definition;
                }
                reader.Leave_Chunk();
            }
        }
        reader.Leave_Chunk();
    }
    // The stable sort keeps equal IDs in load order, and Reindex then sets every ManagerIndex.
    std::stable_sort(Array, Array + Count, [](const DefinitionClass* a, const DefinitionClass* b) {
        return a->Id < b->Id;
    });
    Reindex(0);
    return true;
}
