/*
 * Keeps the factory registry as a doubly linked list through the static Head: factories are linked
 * at the head and unlinked from any position, and the list is walked to find factories and create
 * definitions. Saving writes a class id chunk and then a definition chunk holding the definition's
 * own save. Loading reads them in the same order and uses the id to choose the factory.
 */
#include "shaderlib/definitions/shd_definition_factory.h"

#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "shaderlib/definitions/shd_definition.h"
#include "win32/runtime/crt.h"

ShdDefinitionFactoryClass* ShdDefinitionFactoryClass::Find_Factory(uint32_t class_id) {
    // The first match from the head wins; with a duplicate id, that is the factory linked most
    // recently.
    for (ShdDefinitionFactoryClass* factory = Head; factory != nullptr; factory = factory->Next) {
        if (factory->Get_Class_ID() == class_id) {
            return factory;
        }
    }
    return nullptr;
}

ShdDefinitionFactoryClass* ShdDefinitionFactoryClass::Find_Factory_By_Name(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    for (ShdDefinitionFactoryClass* factory = Head; factory != nullptr; factory = factory->Next) {
        const char* own = factory->Get_Name();
        // A factory with a null name never matches.
        if (own != nullptr && crt::Stricmp(own, name) == 0) {
            return factory;
        }
    }
    return nullptr;
}

ShdDefinitionClass* ShdDefinitionFactoryClass::Create_Definition(uint32_t class_id) {
    ShdDefinitionFactoryClass* factory = Find_Factory(class_id);
    return factory != nullptr ? factory->Create() : nullptr;
}

bool ShdDefinitionFactoryClass::Save_Definition(ChunkWriterClass& writer,
                                                ShdDefinitionClass& definition) {
    // A write of exactly 4 bytes is required; Finish_Chunk is attempted even after a failure, so
    // the chunks stay balanced.
    bool ok = writer.Start_Chunk(CHUNK_CLASS_ID) && writer.Write(definition.Get_Class_ID()) == 4;
    ok = writer.Finish_Chunk() && ok;
    // definition.Save opens its own chunk 0x16490430 inside 0xB42.
    ok = writer.Start_Chunk(CHUNK_DEFINITION) && definition.Save(writer) && ok;
    return writer.Finish_Chunk() && ok;
}

bool ShdDefinitionFactoryClass::Load_Definition(ChunkReaderClass& reader,
                                                ShdDefinitionClass** definition) {
    *definition = nullptr;
    uint32_t class_id = 0;
    if (!reader.Enter_Chunk()) {
        return false;
    }
    // Leave_Chunk runs even when the read came up short, so the next chunk can still be entered.
    const bool have_id = reader.Read(class_id) == 4;
    reader.Leave_Chunk();
    if (!have_id || !reader.Enter_Chunk()) {
        return false;
    }
    // Without a factory the definition chunk is skipped unread.
    ShdDefinitionClass* made = Create_Definition(class_id);
    if (made != nullptr) {
        // The result of Load is not checked; the new definition is returned even when its chunk
        // had another id.
        made->Load(reader);
    }
    reader.Leave_Chunk();
    *definition = made;
    return made != nullptr;
}

void ShdDefinitionFactoryClass::Link(ShdDefinitionFactoryClass* factory) {
    factory->Prev = nullptr;
    factory->Next = Head;
    if (Head != nullptr) {
        Head->Prev = factory;
    }
    Head = factory;
}

void ShdDefinitionFactoryClass::Unlink(ShdDefinitionFactoryClass* factory) {
    // A null Prev on a factory other than the head means it is not in the list, which makes a
    // second Unlink do nothing.
    if (factory->Prev == nullptr && Head != factory) {
        return; // not linked
    }
    if (factory->Prev != nullptr) {
        factory->Prev->Next = factory->Next;
    } else if (Head == factory) {
        Head = factory->Next;
    }
    if (factory->Next != nullptr) {
        factory->Next->Prev = factory->Prev;
    }
    // Cleared so that a later Unlink of this factory takes the early return.
    factory->Next = nullptr;
    factory->Prev = nullptr;
}
