/*
 * Saves and loads the settings every fixed-function kind shares, driven by the static
 * ShdFixedKindStruct that each kind passes in. The constructor copies the record's default
 * colours, and Save and Load use its chunk id, extension and Has_Specular flag. The definition and
 * its copies keep a reference to that record, so the record must outlive them all.
 */
#include "shaderlib/kinds/shd_fixed_definition.h"

#include "foundation/chunks/chunk_writer.h"
#include "shaderlib/kinds/shd_kind_chunks.h"

ShdFixedDefinitionClass::ShdFixedDefinitionClass(const ShdFixedKindStruct& kind)
    : ShdDefinitionClass(kind.Class_Id), Ambient(kind.Ambient), Diffuse(kind.Diffuse),
      Specular(kind.Specular), Kind(kind) {}

bool ShdFixedDefinitionClass::Save(ChunkWriterClass& writer) {
    // Each call comes before "&& ok", so every write is still tried after an earlier failure, and
    // the result is false if any write failed.
    bool ok = ShdDefinitionClass::Save(writer);
    // The name is rewritten before it is written, so the saved name and the one kept in memory
    // agree; for Simple, "c:\dir\a.dds" becomes "a.tga".
    Texture_Name = ShdKindChunks::Bare_File_Name(Texture_Name, Kind.Extension);
    ok = writer.Start_Chunk(Kind.Chunk_Id) && ok;
    ok = ShdKindChunks::Write_Name(writer, MICRO_TEXTURE, Texture_Name) && ok;
    ok = ShdKindChunks::Write_Float3(writer, MICRO_AMBIENT, Ambient) && ok;
    ok = ShdKindChunks::Write_Float3(writer, MICRO_DIFFUSE, Diffuse) && ok;
    if (Kind.Has_Specular) {
        ok = ShdKindChunks::Write_Float3(writer, MICRO_SPECULAR, Specular) && ok;
    }
    return writer.Finish_Chunk() && ok;
}

bool ShdFixedDefinitionClass::Load(ChunkReaderClass& reader) {
    // The base result is not checked, and loading goes on to the kind chunk either way.
    ShdDefinitionClass::Load(reader);
    ShdKindChunks::Read_Kind_Chunks(reader, Kind.Chunk_Id,
                                    [this](ChunkReaderClass& in, uint8_t id) {
                                        switch (id) {
                                        case MICRO_TEXTURE:
                                            ShdKindChunks::Read_Name(in, Texture_Name);
                                            break;
                                        case MICRO_AMBIENT:
                                            ShdKindChunks::Read_Float3(in, Ambient);
                                            break;
                                        case MICRO_DIFFUSE:
                                            ShdKindChunks::Read_Float3(in, Diffuse);
                                            break;
                                        case MICRO_SPECULAR:
                                            // Kinds without a specular colour skip a stored one
                                            // and keep their default.
                                            if (Kind.Has_Specular) {
                                                ShdKindChunks::Read_Float3(in, Specular);
                                            }
                                            break;
                                        default:
                                            break;
                                        }
                                    });
    return true;
}
