/*
 * Saves and loads the base definition's name and value as two micro chunks inside one chunk, and
 * keeps a null name from replacing the current one.
 */
#include "shaderlib/definitions/shd_definition.h"

#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"

#include <algorithm>

void ShdDefinitionClass::Set_Name(const char* name) {
    if (name != nullptr) {
        Name = name;
    }
}

bool ShdDefinitionClass::Save(ChunkWriterClass& writer) {
    if (!writer.Start_Chunk(CHUNK_DEFINITION)) {
        return false;
    }
    // The micro chunk's size is one byte: a longer name is cut so that it still reads back.
    const uint32_t length = uint32_t(std::min(Name.Get_Text_Length(), MAX_SAVED_NAME));
    const char terminator = '\0';
    bool ok = writer.Start_Micro_Chunk(MICRO_NAME) &&
              writer.Write(Name.Peek_Buffer(), length) == length &&
              writer.Write(&terminator, 1) == 1;
    // Each Finish runs even after a failed write, so the chunks stay balanced; the trailing && ok
    // keeps any earlier failure.
    ok = writer.Finish_Micro_Chunk() && ok;
    ok = writer.Start_Micro_Chunk(MICRO_VALUE) && writer.Write(Value) == 4 && ok;
    ok = writer.Finish_Micro_Chunk() && ok;
    return writer.Finish_Chunk() && ok;
}

bool ShdDefinitionClass::Load(ChunkReaderClass& reader) {
    if (!reader.Enter_Chunk()) {
        return false;
    }
    const bool own_chunk = reader.Get_Chunk_Id() == CHUNK_DEFINITION;
    // Micro chunks with other ids, and value chunks whose length is not 4, are skipped by
    // Leave_Micro_Chunk.
    while (reader.Enter_Micro_Chunk()) {
        const uint8_t length = reader.Get_Micro_Chunk_Length();
        if (reader.Get_Micro_Chunk_Id() == MICRO_NAME) {
            // length is at most 255, so 256 bytes hold any read plus the terminator.
            char text[256];
            const uint32_t got = reader.Read(text, length);
            text[got] = '\0'; // terminated even when the stored zero is missing
            Name = text;
        } else if (reader.Get_Micro_Chunk_Id() == MICRO_VALUE && length == 4) {
            reader.Read(Value);
        }
        reader.Leave_Micro_Chunk();
    }
    reader.Leave_Chunk();
    // Leave_Chunk runs whatever the chunk id was, but only the definition's own id gives true.
    return own_chunk;
}
