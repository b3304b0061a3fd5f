#pragma once
// The settings the fixed-function kinds share: a texture name and lighting colours, saved after
// the base chunk as the kind's chunk (micro 0 the name, 1 ambient, 2 diffuse, 3 specular).

#include "math/vector/float3.h"
#include "shaderlib/definitions/shd_definition.h"

// How one fixed-function kind stores itself.
struct ShdFixedKindStruct {
    uint32_t Class_Id;
    uint32_t Chunk_Id;
    // Appended to the bare file name on save.
    const char* Extension;
    // Whether the specular colour is saved and loaded.
    bool Has_Specular;
    Float3Class Ambient;
    Float3Class Diffuse;
    Float3Class Specular;
};

class ShdFixedDefinitionClass : public ShdDefinitionClass {
public:
    static constexpr uint8_t MICRO_TEXTURE = 0;
    static constexpr uint8_t MICRO_AMBIENT = 1;
    static constexpr uint8_t MICRO_DIFFUSE = 2;
    static constexpr uint8_t MICRO_SPECULAR = 3;

    explicit ShdFixedDefinitionClass(const ShdFixedKindStruct& kind);
    ShdFixedDefinitionClass(const ShdFixedDefinitionClass&) = default;

    bool Query_5() override { return true; }
    // The base chunk, then the kind's chunk; the texture name becomes the bare file name with
    // the kind's extension, and the definition keeps it.
    bool Save(ChunkWriterClass& writer) override;
    // Missing micro chunks keep the defaults; always true.
    bool Load(ChunkReaderClass& reader) override;

    const ShdFixedKindStruct& Get_Kind() const { return Kind; }

    PooledStringClass Texture_Name;
    Float3Class Ambient;
    Float3Class Diffuse;
    Float3Class Specular;

private:
    const ShdFixedKindStruct& Kind;
};
