/*
 * Keeps loaded animations in one name hash and names that were looked up in vain in another.
 * Load_Anim picks the animation kind from the reader's chunk id and lets it load. It enters the
 * result only when loading succeeded and the name is new, and the table then keeps the reference
 * the object was created with. Get_Anim adds a reference for the caller; Peek_Anim does not. Reset
 * and Reset_Missing empty the two tables independently, and the destructor calls both.
 */
#include "engine/animation/hanim_table.h"

#include "engine/animation/compressed_anim.h"
#include "engine/animation/hanim.h"
#include "engine/animation/morph_anim.h"
#include "engine/animation/uncompressed_anim.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/strings/pooled_string.h"

#include <new>

namespace {

// A name known to be missing; owns its text.
class MissingNameClass : public NameHashEntryClass {
public:
    explicit MissingNameClass(const char* name) : Name(name) {}
    const char* Get_Key() const override { return Name; }

private:
    PooledStringClass Name;
};

constexpr uint32_t UNCOMPRESSED_ANIM_CHUNK = 0x200;
constexpr uint32_t COMPRESSED_ANIM_CHUNK = 0x280;
constexpr uint32_t MORPH_ANIM_CHUNK = 0x2C0;

// Takes every entry off the table and hands it to the callback.
template <typename Callback> void Drain(NameHashTableClass& table, Callback callback) {
    // The next link is read before the callback runs, because the callback may release or delete
    // the entry and its link with it.
    for (int bucket = 0; bucket < table.Get_Bucket_Count(); ++bucket) {
        NameHashEntryClass* entry = table.Get_Bucket_Head(bucket);
        while (entry != nullptr) {
            NameHashEntryClass* next = entry->Get_Next_Hash();
            callback(entry);
            entry = next;
        }
    }
    // Every entry has been handed off, so the table is reset rather than left pointing at released
    // entries.
    table.Reset();
}

} // namespace

HAnimTableClass::HAnimTableClass() : Anims(BUCKET_COUNT), Missing(BUCKET_COUNT) {}

HAnimTableClass::~HAnimTableClass() {
    Reset();
    Reset_Missing();
}

int HAnimTableClass::Load_Anim(ChunkReaderClass& reader) {
    HAnimClass* anim = nullptr;
    int result = 1;
    switch (reader.Get_Chunk_Id()) {
    case UNCOMPRESSED_ANIM_CHUNK: {
        UncompressedAnimClass* uncompressed = new (std::nothrow) UncompressedAnimClass;
        // A failed allocation counts as a load error (1), so the null object is never asked for
        // its name below.
        result = uncompressed != nullptr ? uncompressed->Load(reader) : 1;
        anim = uncompressed;
        break;
    }
    case COMPRESSED_ANIM_CHUNK: {
        CompressedAnimClass* compressed = new (std::nothrow) CompressedAnimClass;
        result = compressed != nullptr ? compressed->Load(reader) : 1;
        anim = compressed;
        break;
    }
    case MORPH_ANIM_CHUNK: {
        MorphAnimClass* morph = new (std::nothrow) MorphAnimClass;
        result = morph != nullptr ? morph->Load(reader) : 1;
        anim = morph;
        break;
    }
    default:
        return 0;
    }
    // The first animation of a name wins.
    if (result != 0 || Peek_Anim(anim->Get_Name()) != nullptr) {
        // result is tested first, so a null object never reaches Get_Name. A failed load or a
        // duplicate name is released here, which drops its creation reference.
        if (anim != nullptr) {
            anim->Release_Ref();
        }
        return 1;
    }
    // The creation reference becomes the table's own; Add_Anim adds a reference of its own
    // instead.
    Anims.Add(anim);
    return 0;
}

HAnimClass* HAnimTableClass::Peek_Anim(const char* name) const {
    return static_cast<HAnimClass*>(Anims.Find(name));
}

HAnimClass* HAnimTableClass::Get_Anim(const char* name) const {
    HAnimClass* anim = Peek_Anim(name);
    if (anim != nullptr) {
        anim->Add_Ref();
    }
    return anim;
}

bool HAnimTableClass::Add_Anim(HAnimClass* anim) {
    if (anim == nullptr) {
        return false;
    }
    // Unlike Load_Anim, there is no name test here, so the same name can be entered twice.
    anim->Add_Ref();
    Anims.Add(anim);
    return true;
}

void HAnimTableClass::Reset() {
    Drain(Anims, [](NameHashEntryClass* entry) { static_cast<HAnimClass*>(entry)->Release_Ref(); });
}

void HAnimTableClass::Register_Missing(const char* name) {
    if (name == nullptr) {
        return;
    }
    // Names are not tested for duplicates, and a failed allocation leaves the name unregistered.
    MissingNameClass* missing = new (std::nothrow) MissingNameClass(name);
    if (missing != nullptr) {
        Missing.Add(missing);
    }
}

bool HAnimTableClass::Is_Missing(const char* name) const {
    return Missing.Find(name) != nullptr;
}

void HAnimTableClass::Reset_Missing() {
    // The table owns the missing names, so they are deleted, not released.
    Drain(Missing, [](NameHashEntryClass* entry) { delete entry; });
}
