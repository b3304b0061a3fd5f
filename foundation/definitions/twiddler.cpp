/*
 * Makes twiddlers loadable and creatable: a file-local factory serves Get_Factory, and a
 * file-local creator puts the class in the creator list at start-up. Pick chooses one listed ID
 * through the installed pick function, looks it up without following, then follows further
 * twiddlers one level deeper. Save and Load keep the list and the indirect class in one chunk and
 * the base definition in another.
 */
#include "foundation/definitions/twiddler.h"

#include "foundation/definitions/definition_creator.h"
#include "foundation/definitions/definition_mgr.h"
#include "foundation/saveload/save_load_mgr.h"

namespace {

SimplePersistFactoryClass<TwiddlerClass, TwiddlerClass::FACTORY_CHUNK_ID> Twiddler_Factory;

class TwiddlerCreatorClass : public DefinitionCreatorClass {
public:
    DefinitionClass* Create() override { return new TwiddlerClass(); }
    const char* Get_Name() const override { return "Twiddler"; }
    uint32_t Get_Class_Id() const override { return TwiddlerClass::CLASS_ID; }
};

// Constructing it links it into the creator list, which is how the class is found by name or class
// ID.
TwiddlerCreatorClass Twiddler_Creator;

} // namespace

TwiddlerClass::TwiddlerClass() {
    Ids.Set_Growth_Step(10);
}

PersistObjectFactoryClass* TwiddlerClass::Get_Factory() const {
    return &Twiddler_Factory;
}

// A twiddler creates no instance of its own; it delegates to whatever Pick chooses, and returns
// null when nothing is picked.
PersistObjectClass* TwiddlerClass::Create_Instance() {
    DefinitionClass* picked = Pick();
    return picked != nullptr ? picked->Create_Instance() : nullptr;
}

DefinitionClass* TwiddlerClass::Pick() {
    return Pick_At_Depth(0);
}

DefinitionClass* TwiddlerClass::Pick_At_Depth(int depth) {
    uint32_t count = uint32_t(Ids.Get_Count());
    if (count == 0 || depth > DefinitionMgrClass::MAX_TWIDDLER_DEPTH) {
        return nullptr;
    }
    uint32_t index = Picker != nullptr ? Picker(count) : 0;
    // An out-of-range choice is clamped to the last entry, so a pick function that returns too
    // much cannot index past the list.
    if (index >= count) {
        index = count - 1;
    }
    DefinitionClass* found = DefinitionMgrClass::Find_By_Id(Ids[int(index)], false);
    return DefinitionMgrClass::Follow(found, depth);
}

bool TwiddlerClass::Save(ChunkWriterClass& writer) {
    if (!writer.Start_Chunk(CHUNK_LIST)) {
        return false;
    }
    bool ok = writer.Start_Micro_Chunk(MICRO_INDIRECT_CLASS) && writer.Write(IndirectClassId) == 4;
    ok = writer.Finish_Micro_Chunk() && ok;
    for (int i = 0; i < Ids.Get_Count(); ++i) {
        ok = writer.Start_Micro_Chunk(MICRO_LISTED_ID) && writer.Write(Ids[i]) == 4 && ok;
        ok = writer.Finish_Micro_Chunk() && ok;
    }
    if (!writer.Finish_Chunk() || !ok || !writer.Start_Chunk(CHUNK_BASE)) {
        return false;
    }
    bool result = DefinitionClass::Save(writer);
    return writer.Finish_Chunk() && result;
}

bool TwiddlerClass::Load(ChunkReaderClass& reader) {
    bool result = true;
    while (reader.Enter_Chunk()) {
        if (reader.Get_Chunk_Id() == CHUNK_LIST) {
            // Clearing first makes a loaded list replace the current one rather than extend it.
            Ids.Set_Count(0);
            while (reader.Enter_Micro_Chunk()) {
                uint32_t value = 0;
                // Micro chunks of any other length, or with an unknown ID, are skipped.
                if (reader.Get_Micro_Chunk_Length() == 4 && reader.Read(value) == 4) {
                    if (reader.Get_Micro_Chunk_Id() == MICRO_LISTED_ID) {
                        Ids.Add(value);
                    } else if (reader.Get_Micro_Chunk_Id() == MICRO_INDIRECT_CLASS) {
                        IndirectClassId = value;
                    }
                }
                reader.Leave_Micro_Chunk();
            }
        } else if (reader.Get_Chunk_Id() == CHUNK_BASE) {
            result = DefinitionClass::Load(reader) && result;
        }
        reader.Leave_Chunk();
    }
    return result;
}
