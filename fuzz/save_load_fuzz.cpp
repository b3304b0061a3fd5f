// Outside bytes as a save file through the save/load manager, with the sections a game has: the
// definitions (0x101, sound definitions among them), the audio scene's chunk and a section of
// persistent objects (sounds, logical sounds and listeners, curves, render objects re-created
// by name through the asset manager, lens flares) with pointer fields that the fix-ups repair
// by save id. Every field asked for is repaired, and the fix-up table is empty after the load.
// Leaks are not checked here: a save may make sounds each other's (or their own) user objects,
// and counted references keep such a cycle alive until an owner clears the user data.
#include "audio/audio_scene.h"
#include "audio/definitions/sound_persist.h"
#include "audio/ov_audio.h"
#include "engine/assets/asset_manager.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/definitions/definition_mgr.h"
#include "foundation/files/memory_file.h"
#include "foundation/refcount/ref_counted.h"
#include "foundation/saveload/save_load_mgr.h"
#include "fuzz_dazzle_types.h"
#include "fuzz_quiet.h"
#include "math/mathlib/math_lib.h"
#include "meshes/mesh_hooks.h"
#include "mss/mss.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr char DAZZLE_TYPES[] = "[Dazzles_List]\n0=SUN\n[SUN]\nRadius=1\n";

// The audio scene's chunk of a save.
class SceneSectionClass : public SaveLoadSectionClass {
public:
    static constexpr uint32_t CHUNK_ID = 0x102;
    uint32_t Get_Chunk_Id() const override { return CHUNK_ID; }
    bool Save(ChunkWriterClass&) override { return true; }
    bool Load(ChunkReaderClass& reader) override {
        AudioSceneClass* scene = OVAudioClass::Get_Instance()->Peek_Scene();
        return scene != nullptr && scene->Load(reader);
    }
    const char* Get_Name() const override { return "SceneSectionClass"; }
};

// Objects, each a factory chunk, and one chunk of save ids (4 bytes each) for pointer fields.
class ObjectSectionClass : public SaveLoadSectionClass {
public:
    static constexpr uint32_t CHUNK_ID = 0x103;
    static constexpr uint32_t LINKS_CHUNK = 0x104;
    static constexpr size_t MAX_LINKS = 64;

    uint32_t Get_Chunk_Id() const override { return CHUNK_ID; }
    bool Save(ChunkWriterClass&) override { return true; }
    bool Load(ChunkReaderClass& reader) override {
        while (reader.Enter_Chunk()) {
            if (reader.Get_Chunk_Id() == LINKS_CHUNK) {
                Read_Links(reader);
            } else if (PersistObjectClass* object = SaveLoadMgrClass::Load_Object(reader)) {
                Objects.push_back(object);
            }
            reader.Leave_Chunk();
        }
        return true;
    }
    const char* Get_Name() const override { return "ObjectSectionClass"; }

    // Every requested field was repaired: it holds an object or null.
    void Check_Links() const {
        for (void* link : Links) {
            if (link == Unrepaired()) {
                __builtin_trap();
            }
        }
    }

    void Drop_Objects() {
        for (PersistObjectClass* object : Objects) {
            if (auto* counted = dynamic_cast<RefCountedClass*>(object)) {
                counted->Release_Ref();
            } else {
                delete object;
            }
        }
        Objects.clear();
        Links.clear();
    }

private:
    static void* Unrepaired() { return reinterpret_cast<void*>(uintptr_t{0xBAD}); }

    void Read_Links(ChunkReaderClass& reader) {
        // The fields must not move once requested: room for all of them first.
        Links.reserve(MAX_LINKS);
        uint32_t id = 0;
        while (Links.size() < MAX_LINKS && reader.Read(id) == sizeof id) {
            Links.push_back(Unrepaired());
            SaveLoadMgrClass::Request_Fixup(&Links.back(), id);
        }
    }

    std::vector<PersistObjectClass*> Objects;
    std::vector<void*> Links;
};

SceneSectionClass* Scene_Section;
ObjectSectionClass* Object_Section;

void Start_Up() {
    Fuzz_Quiet();
    MathLibClass::Init();
    Install_Mesh_Hooks();
    MSS_Use_Loopback_Output(44100);
    auto* audio = new OVAudioClass(false);
    audio->Initialize(true, 16, 44100);
    SoundPersistClass::Install();
    new OV3DAssetManager(); // render objects are re-created by name through the instance
    Fuzz_Dazzle_Types(DAZZLE_TYPES);
    DefinitionMgrClass::Instance();
    Scene_Section = new SceneSectionClass();
    Object_Section = new ObjectSectionClass();
}

} // namespace

// No leak check at exit either.
extern "C" int __lsan_is_turned_off() {
    return 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = (Start_Up(), true);
    (void)started;
    if (size > (1u << 20)) {
        return 0;
    }
    MemoryFileClass file(data, size);
    ChunkReaderClass reader(&file);
    SaveLoadMgrClass::Load(reader);
    Object_Section->Check_Links();
    Object_Section->Drop_Objects();
    OVAudioClass::Get_Instance()->Peek_Scene()->Flush();
    DefinitionMgrClass::Free_All();
    if (SaveLoadMgrClass::Get_Fixup_Pair_Count() != 0 ||
        SaveLoadMgrClass::Get_Fixup_Slot_Count() != 0) {
        __builtin_trap(); // the fix-up table keeps entries past the load
    }
    return 0;
}
