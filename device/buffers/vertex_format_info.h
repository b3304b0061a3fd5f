#pragma once
// Where each component sits in a vertex of a flexible vertex format, and the format's size.

#include "d3d8/d3d8.h"
#include "foundation/strings/pooled_string.h"

class VertexFormatInfoClass {
public:
    static constexpr int TEXTURE_SETS = 8;

    // The size comes from the format; the given size serves only a format of 0.
    VertexFormatInfoClass(DWORD fvf, unsigned vertex_size = 0);

    DWORD Get_FVF() const { return FVF; }
    unsigned Get_FVF_Size() const { return VertexSize; }
    unsigned Get_Location_Offset() const { return LocationOffset; }
    unsigned Get_Normal_Offset() const { return NormalOffset; }
    unsigned Get_Blend_Offset() const { return BlendOffset; }
    unsigned Get_Tex_Offset(int set) const { return TexOffsets[set]; }
    unsigned Get_Diffuse_Offset() const { return DiffuseOffset; }
    unsigned Get_Specular_Offset() const { return SpecularOffset; }

    void Get_FVF_Name(PooledStringClass& name) const;
    // The fixed text of a format code; "Unknown!" for codes outside the table.
    static const char* FVF_Name(DWORD fvf);

private:
    DWORD FVF;
    unsigned VertexSize;
    unsigned LocationOffset = 0;
    unsigned NormalOffset = 0;
    unsigned BlendOffset = 0;
    unsigned TexOffsets[TEXTURE_SETS] = {};
    unsigned DiffuseOffset = 0;
    unsigned SpecularOffset = 0;
};
