#include "meshes/loading/shader_record.h"

namespace {

struct FieldFromByte {
    int Offset;
    ShaderBitsClass::FieldType Field;
};

// Bytes 2, 4, 11 and 13-15 are not read; the destination blend keeps its low three bits.
constexpr FieldFromByte FIELDS[] = {
    {0, ShaderBitsClass::DEPTH_COMPARE}, {1, ShaderBitsClass::DEPTH_WRITE},
    {3, ShaderBitsClass::DST_BLEND},     {5, ShaderBitsClass::PRI_GRADIENT},
    {6, ShaderBitsClass::SEC_GRADIENT},  {7, ShaderBitsClass::SRC_BLEND},
    {8, ShaderBitsClass::TEXTURING},     {9, ShaderBitsClass::DETAIL_COLOR},
    {10, ShaderBitsClass::DETAIL_ALPHA}, {12, ShaderBitsClass::ALPHA_TEST},
};

} // namespace

ShaderBitsClass ShaderRecord::To_Word(const uint8_t* record) {
    ShaderBitsClass word;
    for (const FieldFromByte& f : FIELDS) {
        word.Set_Field(f.Field, record[f.Offset]);
    }
    word.Set_Color_Mask(1);
    word.Set_Fog_Func(ShaderBitsClass::FOG_OFF);
    return word;
}
