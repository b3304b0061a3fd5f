// Loads arbitrary bytes as a run of shader definitions (class id chunk, definition chunk) and
// saves each one again; a saved definition must load back with the same class, name and value.
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/memory_file.h"
#include "shaderlib/definitions/shd_definition.h"
#include "shaderlib/definitions/shd_definition_factory.h"

#include <cstdlib>
#include <string>

namespace {

void Check_Round_Trip(ShdDefinitionClass& definition) {
    MemoryFileClass out;
    {
        ChunkWriterClass writer(&out);
        if (!ShdDefinitionFactoryClass::Save_Definition(writer, definition)) {
            abort();
        }
    }
    MemoryFileClass in(out.Get_Bytes());
    ChunkReaderClass reader(&in);
    ShdDefinitionClass* loaded = nullptr;
    if (!ShdDefinitionFactoryClass::Load_Definition(reader, &loaded)) {
        abort();
    }
    const std::string name = definition.Get_Name();
    if (loaded->Get_Class_ID() != definition.Get_Class_ID() ||
        name.substr(0, ShdDefinitionClass::MAX_SAVED_NAME) != loaded->Get_Name() ||
        loaded->Get_Value() != definition.Get_Value()) {
        abort();
    }
    loaded->Release_Ref();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryFileClass file(data, size);
    ChunkReaderClass reader(&file);
    // Each call reads at least one 8-byte chunk header or nothing more: size / 8 calls suffice.
    for (size_t count = 0; count <= size / 8; ++count) {
        ShdDefinitionClass* definition = nullptr;
        ShdDefinitionFactoryClass::Load_Definition(reader, &definition);
        if (definition != nullptr) {
            Check_Round_Trip(*definition);
            definition->Release_Ref();
        }
    }
    return 0;
}
