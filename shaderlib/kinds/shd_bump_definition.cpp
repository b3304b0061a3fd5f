/*
 * Saves and loads the settings both bump kinds share, as one chunk of micro chunks after the base
 * definition's chunk. The micro id of the light-vector range moves with the specular flag, so Save
 * and Load both ask Micro_Light_Range for it and must stay in step with the header's numbering.
 */
#include "shaderlib/kinds/shd_bump_definition.h"

#include "foundation/chunks/chunk_writer.h"
#include "shaderlib/kinds/shd_kind_chunks.h"

namespace {

constexpr uint8_t MICRO_SPECULAR = 4;
constexpr uint8_t MICRO_HALF_RANGE = 6;

} // namespace

ShdBumpDefinitionClass::ShdBumpDefinitionClass(uint32_t class_id, bool has_specular)
    : ShdDefinitionClass(class_id), HasSpecular(has_specular) {}

// Each write is chained with "&& ok", so a failing step still lets the rest be written, and any
// failure makes the result false.
bool ShdBumpDefinitionClass::Save(ChunkWriterClass& writer) {
    bool ok = ShdDefinitionClass::Save(writer);
    // This rewrites the definition's own names before they are written, not copies of them.
    Texture_Name = ShdKindChunks::Bare_File_Name(Texture_Name, ".tga");
    Bump_Texture_Name = ShdKindChunks::Bare_File_Name(Bump_Texture_Name, ".tga");
    ok = writer.Start_Chunk(CHUNK_BUMP) && ok;
    ok = ShdKindChunks::Write_Name(writer, MICRO_TEXTURE, Texture_Name) && ok;
    ok = ShdKindChunks::Write_Name(writer, MICRO_BUMP_TEXTURE, Bump_Texture_Name) && ok;
    ok = ShdKindChunks::Write_Float3(writer, MICRO_AMBIENT, Ambient) && ok;
    ok = ShdKindChunks::Write_Float3(writer, MICRO_DIFFUSE, Diffuse) && ok;
    if (HasSpecular) {
        ok = ShdKindChunks::Write_Float3(writer, MICRO_SPECULAR, Specular) && ok;
    }
    ok = ShdKindChunks::Write_Float2(writer, Micro_Light_Range(), Light_Vector_Range) && ok;
    if (HasSpecular) {
        ok = ShdKindChunks::Write_Float2(writer, MICRO_HALF_RANGE, Half_Vector_Range) && ok;
    }
    return writer.Finish_Chunk() && ok;
}

bool ShdBumpDefinitionClass::Load(ChunkReaderClass& reader) {
    // Load reports true whatever the base load returns.
    ShdDefinitionClass::Load(reader);
    // The callback runs once for each micro chunk inside CHUNK_BUMP; an id that matches no branch,
    // such as 6 for a kind without specular, is ignored here.
    ShdKindChunks::Read_Kind_Chunks(reader, CHUNK_BUMP, [this](ChunkReaderClass& in, uint8_t id) {
        if (id == MICRO_TEXTURE) {
            ShdKindChunks::Read_Name(in, Texture_Name);
        } else if (id == MICRO_BUMP_TEXTURE) {
            ShdKindChunks::Read_Name(in, Bump_Texture_Name);
        } else if (id == MICRO_AMBIENT) {
            ShdKindChunks::Read_Float3(in, Ambient);
        } else if (id == MICRO_DIFFUSE) {
            ShdKindChunks::Read_Float3(in, Diffuse);
        } else if (id == Micro_Light_Range()) {
            ShdKindChunks::Read_Float2(in, Light_Vector_Range);
        } else if (HasSpecular && id == MICRO_SPECULAR) {
            ShdKindChunks::Read_Float3(in, Specular);
        } else if (HasSpecular && id == MICRO_HALF_RANGE) {
            ShdKindChunks::Read_Float2(in, Half_Vector_Range);
        }
    });
    return true;
}
