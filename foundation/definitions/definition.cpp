/*
 * Keeps a definition's ID and name, its registration with DefinitionMgrClass and its storage. Save
 * writes one CHUNK_VARIABLES chunk holding an ID micro chunk and a name micro chunk. Load walks
 * all chunks, hands CHUNK_VARIABLES to Load_Variables and skips the rest.
 */
#include "foundation/definitions/definition.h"

#include "foundation/definitions/definition_mgr.h"

#include <cstring>

DefinitionClass::~DefinitionClass() {
    DefinitionMgrClass::Unregister(this);
}

uint32_t DefinitionClass::Super_Class_Of(uint32_t class_id) {
    int64_t value = int64_t(int32_t(class_id)) - 0x1000;
    // 0x3456 gives value 0x2456; 0x2456 / 0x1000 = 2, plus 1 is 3, so 0x3000. 0x3000 itself gives
    // 0x3000.
    return uint32_t((value / 0x1000 + 1) * 0x1000); // division truncating toward zero
}

void DefinitionClass::Set_Id(uint32_t id) {
    Id = id;
    // ManagerIndex -1 means unregistered; a registered definition is removed and added again under
    // its new ID.
    if (ManagerIndex != -1) {
        DefinitionMgrClass::Unregister(this);
        DefinitionMgrClass::Register(this);
    }
}

void DefinitionClass::Set_Name(const char* name) {
    if (name != nullptr) {
        Name = name;
    }
}

bool DefinitionClass::Save_Variables(ChunkWriterClass& writer) {
    bool ok = writer.Start_Micro_Chunk(MICRO_ID) && writer.Write(Id) == 4;
    // Finishing comes before && ok so the micro chunk is closed even after a failed write.
    ok = writer.Finish_Micro_Chunk() && ok;
    // The length counts the terminating zero, which is written along with the name.
    uint32_t length = uint32_t(Name.Get_Text_Length()) + 1;
    if (!writer.Start_Micro_Chunk(MICRO_NAME)) {
        return false;
    }
    ok = writer.Write(Name.Peek_Buffer(), length) == length && ok;
    return writer.Finish_Micro_Chunk() && ok;
}

bool DefinitionClass::Save(ChunkWriterClass& writer) {
    if (!writer.Start_Chunk(CHUNK_VARIABLES)) {
        return false;
    }
    bool ok = Save_Variables(writer);
    return writer.Finish_Chunk() && ok;
}

bool DefinitionClass::Load_Variables(ChunkReaderClass& reader) {
    while (reader.Enter_Micro_Chunk()) {
        // The length is held in 8 bits, so a name read asks for at most 255 bytes and its
        // terminator still fits text.
        uint8_t length = reader.Get_Micro_Chunk_Length();
        // An ID micro chunk of any other length is skipped, as are unknown micro chunks;
        // Leave_Micro_Chunk moves past each one.
        if (reader.Get_Micro_Chunk_Id() == MICRO_ID && length == 4) {
            reader.Read(Id);
        } else if (reader.Get_Micro_Chunk_Id() == MICRO_NAME) {
            char text[256];
            uint32_t got = reader.Read(text, length);
            text[got > 0 ? got : 0] = '\0'; // terminated even when the stored zero is missing
            Name = text;
        }
        reader.Leave_Micro_Chunk();
    }
    return true;
}

bool DefinitionClass::Load(ChunkReaderClass& reader) {
    while (reader.Enter_Chunk()) {
        if (reader.Get_Chunk_Id() == CHUNK_VARIABLES) {
            Load_Variables(reader);
        }
        reader.Leave_Chunk();
    }
    // Load always reports success; chunks other than CHUNK_VARIABLES are left unread.
    return true;
}
