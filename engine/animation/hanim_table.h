#pragma once
// The asset manager's animations by name (one reference held on each) and the names of
// animations known to be missing.

#include "engine/base/name_hash_table.h"

#include <cstdint>

class ChunkReaderClass;
class HAnimClass;

class HAnimTableClass {
public:
    static constexpr int BUCKET_COUNT = 2048;

    HAnimTableClass();
    // Releases every animation and deletes every missing name.
    ~HAnimTableClass();
    HAnimTableClass(const HAnimTableClass&) = delete;
    HAnimTableClass& operator=(const HAnimTableClass&) = delete;

    // Builds the animation of the reader's current chunk (0x200, 0x280, 0x2C0); 0 entered, 1 on a
    // load error or a duplicate name; any other chunk id gives 0 and loads nothing.
    int Load_Anim(ChunkReaderClass& reader);
    // With a reference added, or null.
    HAnimClass* Get_Anim(const char* name) const;
    HAnimClass* Peek_Anim(const char* name) const;
    // Adds a reference and enters the animation (no duplicate test).
    bool Add_Anim(HAnimClass* anim);
    // Releases every animation; the missing names stay.
    void Reset();

    void Register_Missing(const char* name);
    bool Is_Missing(const char* name) const;
    void Reset_Missing();

    const NameHashTableClass& Peek_Anim_Hash() const { return Anims; }

private:
    NameHashTableClass Anims;
    NameHashTableClass Missing;
};
