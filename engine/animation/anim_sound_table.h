#pragma once
// Sounds that play at given frames of hierarchical animations, read once from
// "ovmanimsound.ini". One section per animation (by its full name, case ignored); "BoneName"
// names the bone the sounds play at; every other entry is "frame,sound[,2]" (2: a 2D sound).

#include "engine/animation/anim_sound_player.h"
#include "foundation/containers/array.h"
#include "foundation/containers/index_hash_table.h"
#include "foundation/strings/pooled_string.h"

class HAnimClass;
class INIClass;
class Mat34Class;

class AnimSoundEntryClass {
public:
    int Frame = 0;
    PooledStringClass Sound_Name;
    bool Is_2D = false;
};

// The sounds of one animation, in file order, and the bone they play at.
class AnimSoundListClass {
public:
    AnimSoundListClass() : Bone_Name("root") {}
    ~AnimSoundListClass();
    AnimSoundListClass(const AnimSoundListClass&) = delete;
    AnimSoundListClass& operator=(const AnimSoundListClass&) = delete;

    // Takes ownership; false (entry deleted) when the array cannot grow.
    bool Add_Entry(AnimSoundEntryClass* entry);
    int Get_Count() const { return Entries.Get_Count(); }
    const AnimSoundEntryClass* Get_Entry(int index) const { return Entries[index]; }

    GrowArrayClass<AnimSoundEntryClass*> Entries;
    PooledStringClass Bone_Name;
};

class AnimSoundTableClass {
public:
    static constexpr const char* DEFAULT_FILE_NAME = "ovmanimsound.ini";

    // Reads the file (null: "ovmanimsound.ini") through Current_File_Provider; nothing when the
    // table already holds lists.
    static void Load(const char* file_name = nullptr);
    // Fills the table from an INI object; nothing when the table already holds lists.
    static void Load_From_INI(const INIClass& ini);
    // Deletes every list and entry.
    static void Release();

    static const char* Get_Bone_Name(const HAnimClass* anim);
    static AnimSoundListClass* Get_List(const HAnimClass* anim);
    // The list of an animation name (case ignored), or null.
    static AnimSoundListClass* Find_List(const char* anim_name);
    // Plays the sounds whose frames lie in (previous, current] and returns the frame to store as
    // the next previous frame.
    static float Trigger_Sounds(const HAnimClass* anim, float previous_frame, float current_frame,
                                const Mat34Class& transform);

    static void Set_Player(AnimSoundPlayerClass* player) { Player = player; }
    static AnimSoundPlayerClass* Get_Player() { return Player; }
    static int Get_List_Count() { return All_Lists.Get_Count(); }

    // One sound definition from an entry value; false when the value defines none.
    static bool Parse_Entry(const char* value, AnimSoundEntryClass& entry);

private:
    using ListTableType = IndexHashTableClass<PooledStringClass, AnimSoundListClass*>;
    // Made by the first load that enters a list, deleted by Release.
    static ListTableType* Lists_By_Name;
    static GrowArrayClass<AnimSoundListClass*> All_Lists;
    static AnimSoundPlayerClass* Player;
};
