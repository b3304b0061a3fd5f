/*
 * Builds and queries a process-wide table that maps animation names to lists of sounds triggered
 * at given frames. Load gets the file through Current_File_Provider and passes an INIClass to
 * Load_From_INI. Load_From_INI turns each section into an AnimSoundListClass, kept in All_Lists
 * and indexed by its upper-cased section name in Lists_By_Name. Find_List does the lookups, and
 * Trigger_Sounds hands each crossed entry to the shared Player. Both loaders do nothing while
 * All_Lists is non-empty, so Release must run before the table can be filled again.
 */
#include "engine/animation/anim_sound_table.h"

#include "engine/animation/hanim.h"
#include "foundation/files/file_provider.h"
#include "foundation/ini/ini.h"
#include "foundation/ini/ini_scan.h"
#include "foundation/streams/text_utils.h"
#include "win32/runtime/crt.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

// Created by Load_From_INI for the first list it keeps; while it is null, Find_List returns null.
AnimSoundTableClass::ListTableType* AnimSoundTableClass::Lists_By_Name = nullptr;
GrowArrayClass<AnimSoundListClass*> AnimSoundTableClass::All_Lists;
AnimSoundPlayerClass* AnimSoundTableClass::Player = nullptr;

namespace {

constexpr const char* BONE_KEY = "BoneName";

// Keys are stored and looked up as upper-cased copies, so names match regardless of case; null
// becomes the empty string.
PooledStringClass Upper_Name(const char* name) {
    PooledStringClass upper(name != nullptr ? name : "");
    crt::Strupr(upper.Peek_Buffer());
    return upper;
}

// Grows to the larger of capacity + capacity / 4 and capacity + 4.
bool Make_Room(GrowArrayClass<AnimSoundEntryClass*>& array) {
    // Only a full array grows. Example: capacity 8 grows to 12 because 8 + 4 beats 10, capacity 40
    // grows to 50, and capacity 0 grows to 4.
    if (array.Get_Count() < array.Get_Capacity()) {
        return true;
    }
    const int capacity = array.Get_Capacity();
    const int by_quarter = capacity + capacity / 4;
    return array.Resize(by_quarter > capacity + 4 ? by_quarter : capacity + 4);
}

} // namespace

AnimSoundListClass::~AnimSoundListClass() {
    for (int i = 0; i < Entries.Get_Count(); ++i) {
        delete Entries[i];
    }
}

bool AnimSoundListClass::Add_Entry(AnimSoundEntryClass* entry) {
    if (!Make_Room(Entries) || !Entries.Add(entry)) {
        delete entry;
        return false;
    }
    return true;
}

bool AnimSoundTableClass::Parse_Entry(const char* value, AnimSoundEntryClass& entry) {
    if (value == nullptr || value[0] == '\0') {
        return false;
    }
    // Split at commas; the first piece always counts, later empty pieces are dropped.
    std::vector<std::string> pieces;
    const char* start = value;
    for (;;) {
        const char* comma = std::strchr(start, ',');
        std::string piece = comma != nullptr ? std::string(start, comma) : std::string(start);
        // Example: "12,,boom,2" gives "12", "boom", "2" because the empty middle piece is dropped,
        // while the leading empty piece of ",boom" is kept so the frame position does not shift.
        if (pieces.empty() || !piece.empty()) {
            pieces.push_back(piece);
        }
        if (comma == nullptr) {
            break;
        }
        start = comma + 1;
    }
    // Only "frame,sound" or "frame,sound,kind" defines a sound, so "12" alone and "1,a,2,x" are
    // both rejected.
    if (pieces.size() < 2 || pieces.size() > 3) {
        return false;
    }
    int32_t frame = 0;
    ini_scan::Scan_Int(pieces[0].c_str(), &frame);
    std::vector<char> name(pieces[1].begin(), pieces[1].end());
    name.push_back('\0');
    entry.Frame = frame;
    entry.Sound_Name = Trim_Text(name.data());
    entry.Is_2D = false;
    // Only a third field equal to 2 marks a 2D sound; any other value, such as 1 or 3, leaves the
    // sound 3D.
    if (pieces.size() == 3) {
        int32_t kind = 0;
        ini_scan::Scan_Int(pieces[2].c_str(), &kind);
        entry.Is_2D = kind == 2;
    }
    return true;
}

void AnimSoundTableClass::Load(const char* file_name) {
    // Returns early when lists are already loaded, so repeated calls keep the first table, and
    // when no file provider is installed.
    if (All_Lists.Get_Count() > 0 || Current_File_Provider == nullptr) {
        return;
    }
    FileClass* file =
        Current_File_Provider->Get_File(file_name != nullptr ? file_name : DEFAULT_FILE_NAME);
    if (file == nullptr) {
        return;
    }
    INIClass* ini = nullptr;
    if (file->Exists()) {
        ini = new (std::nothrow) INIClass(file);
    }
    Current_File_Provider->Return_File(file);
    if (ini == nullptr) {
        return;
    }
    Load_From_INI(*ini);
    delete ini;
}

void AnimSoundTableClass::Load_From_INI(const INIClass& ini) {
    if (All_Lists.Get_Count() > 0) {
        return;
    }
    All_Lists.Set_Growth_Step(10);
    for (INISectionClass* section = ini.First_Section(); section != nullptr;
         section = section->Next_Section()) {
        // An allocation failure stops the whole load, and the sections already added stay in the
        // table.
        AnimSoundListClass* list = new (std::nothrow) AnimSoundListClass;
        if (list == nullptr) {
            return;
        }
        for (INIEntryClass* item = section->First_Entry(); item != nullptr;
             item = item->Next_Entry()) {
            const char* value = item->Get_Value() != nullptr ? item->Get_Value() : "";
            // The BoneName key sets the list's bone instead of adding an entry; if it appears
            // twice, the last one wins, and without it the list keeps "root".
            if (std::strcmp(item->Get_Name(), BONE_KEY) == 0) {
                std::vector<char> bone(value, value + std::strlen(value) + 1);
                list->Bone_Name = Trim_Text(bone.data());
                continue;
            }
            AnimSoundEntryClass parsed;
            if (!Parse_Entry(value, parsed)) {
                continue;
            }
            AnimSoundEntryClass* entry = new (std::nothrow) AnimSoundEntryClass(parsed);
            if (entry != nullptr) {
                list->Add_Entry(entry);
            }
        }
        // A section with no valid sound entry yields no list, even when it names a bone, so
        // Get_Bone_Name returns null for that animation.
        if (list->Get_Count() == 0) {
            delete list;
            continue;
        }
        if (Lists_By_Name == nullptr) {
            Lists_By_Name = new (std::nothrow) ListTableType;
        }
        // If the index cannot be created or the array cannot take the list, loading stops here and
        // the earlier lists are kept.
        if (Lists_By_Name == nullptr || !All_Lists.Add(list)) {
            delete list;
            return;
        }
        if (Lists_By_Name->Insert(Upper_Name(section->Get_Name()), list) < 0) {
            // Kept in the array so Release deletes it; it just cannot be found.
            continue;
        }
    }
}

void AnimSoundTableClass::Release() {
    for (int i = 0; i < All_Lists.Get_Count(); ++i) {
        delete All_Lists[i];
    }
    // Emptying the array allows a later Load or Load_From_INI to run again.
    All_Lists.Set_Count(0);
    delete Lists_By_Name;
    Lists_By_Name = nullptr;
}

AnimSoundListClass* AnimSoundTableClass::Find_List(const char* anim_name) {
    if (Lists_By_Name == nullptr || anim_name == nullptr) {
        return nullptr;
    }
    return Lists_By_Name->Find(Upper_Name(anim_name));
}

AnimSoundListClass* AnimSoundTableClass::Get_List(const HAnimClass* anim) {
    return anim != nullptr ? Find_List(anim->Get_Name()) : nullptr;
}

const char* AnimSoundTableClass::Get_Bone_Name(const HAnimClass* anim) {
    const AnimSoundListClass* list = Get_List(anim);
    return list != nullptr ? list->Bone_Name.Peek_Buffer() : nullptr;
}

float AnimSoundTableClass::Trigger_Sounds(const HAnimClass* anim, float previous_frame,
                                          float current_frame, const Mat34Class& transform) {
    if (Player == nullptr || anim == nullptr) {
        return previous_frame;
    }
    const AnimSoundListClass* list = Get_List(anim);
    if (list == nullptr || list->Get_Count() == 0) {
        return previous_frame;
    }
    // The latest frame passed, not the last one in list order: with entries out of frame order
    // the earlier-listed, later frame would otherwise play again at the next update.
    float result = previous_frame;
    for (int i = 0; i < list->Get_Count(); ++i) {
        const AnimSoundEntryClass* entry = list->Get_Entry(i);
        const float frame = static_cast<float>(entry->Frame);
        // The range is open at the previous frame and closed at the current one. So a sound at
        // frame 10 plays for a step from 9.5 to 10.0 but not again for 10.0 to 10.5; with entries
        // at 10 then 5, previous 4.0 and current 12.0, both play and 10.0 is returned.
        if (previous_frame < frame && frame <= current_frame) {
            if (entry->Is_2D) {
                Player->Play_2D_Sound(entry->Sound_Name);
            } else {
                Player->Play_3D_Sound(entry->Sound_Name, transform);
            }
            if (frame > result) {
                result = frame;
            }
        }
    }
    return result;
}
