#include "meshes/loading/shader_record.h"

#include <cstddef>
#include <iterator>
#include <utility>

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

// Every field laid in with its offset and place known at compile time.
template <size_t... I>
void Lay_Fields(ShaderBitsClass& word, const uint8_t* record, std::index_sequence<I...>) {
    (word.Set_Field(FIELDS[I].Field, record[FIELDS[I].Offset]), ...);
}

} // namespace

ShaderBitsClass ShaderRecord::To_Word(const uint8_t* record) {
    ShaderBitsClass word;
    Lay_Fields(word, record, std::make_index_sequence<std::size(FIELDS)>());
    word.Set_Color_Mask(1);
    word.Set_Fog_Func(ShaderBitsClass::FOG_OFF);
    return word;
}
