#pragma once
// The settings the two bump kinds share: a base texture and a normal map, lighting colours and
// the ranges the packed tangent-space vectors are mapped to. Saved after the base chunk as chunk
// 0x16490450: micro 0 texture, 1 bump texture, 2 ambient, 3 diffuse, then (Bump Specular)
// 4 specular, and the light-vector range and (Bump Specular) the half-vector range.

#include "math/vector/float2.h"
#include "math/vector/float3.h"
#include "shaderlib/definitions/shd_definition.h"

class ShdBumpDefinitionClass : public ShdDefinitionClass {
public:
    static constexpr uint32_t CHUNK_BUMP = 0x16490450;
    static constexpr uint8_t MICRO_TEXTURE = 0;
    static constexpr uint8_t MICRO_BUMP_TEXTURE = 1;
    static constexpr uint8_t MICRO_AMBIENT = 2;
    static constexpr uint8_t MICRO_DIFFUSE = 3;

    // A kind with a specular colour stores it as micro 4, its ranges as 5 and 6; without, the
    // light-vector range is micro 4.
    ShdBumpDefinitionClass(uint32_t class_id, bool has_specular);
    ShdBumpDefinitionClass(const ShdBumpDefinitionClass&) = default;

    bool Query_5() override { return true; }
    bool Query_6() override { return true; }
    // Both names become bare file names with ".tga", and the definition keeps them.
    bool Save(ChunkWriterClass& writer) override;
    // Missing micro chunks keep the defaults; always true.
    bool Load(ChunkReaderClass& reader) override;

    bool Has_Specular() const { return HasSpecular; }

    PooledStringClass Texture_Name;
    PooledStringClass Bump_Texture_Name;
    Float3Class Ambient{0.0f, 0.0f, 0.0f};
    Float3Class Diffuse{1.0f, 1.0f, 1.0f};
    // Bump Specular only.
    Float3Class Specular{1.0f, 1.0f, 1.0f};
    // (scale, bias).
    Float2Class Light_Vector_Range{1.0f, 0.0f};
    // Bump Specular only.
    Float2Class Half_Vector_Range{1.0f, 0.0f};

private:
    uint8_t Micro_Light_Range() const { return HasSpecular ? 5 : 4; }

    bool HasSpecular;
};
