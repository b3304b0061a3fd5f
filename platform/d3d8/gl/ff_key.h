#pragma once
// The fixed-function state that decides the text of a generated program: vertex layout,
// lighting, fog, texture coordinates and the stage combiner. Values that only feed uniforms
// (matrices, colours, fog distances) stay out, so a steady frame finds its programs.

#include "d3d8/gl/gl_program_cache.h"

#include <cstdint>

namespace d3d8gl {

// Where generated texture coordinates come from (D3DTSS_TCI_* >> 16).
enum CoordGen : uint8_t { GEN_NONE = 0, GEN_NORMAL = 1, GEN_POSITION = 2, GEN_REFLECTION = 3 };
// Where the fog factor comes from.
enum FogSource : uint8_t { FOG_OFF, FOG_VERTEX, FOG_TABLE, FOG_SPECULAR_ALPHA };
// What a stage samples.
enum StageTexture : uint8_t { TEXTURE_NONE, TEXTURE_2D, TEXTURE_CUBE };

struct StageKey {
    uint8_t color_op;
    uint8_t color_arg[3]; // arguments 0, 1, 2 (D3DTA_* with modifiers)
    uint8_t alpha_op;
    uint8_t alpha_arg[3];
    uint8_t result_temp; // D3DTSS_RESULTARG is D3DTA_TEMP
    uint8_t texture;     // StageTexture
    uint8_t texture_signed;
    uint8_t coord_set;    // D3DTSS_TEXCOORDINDEX set
    uint8_t coord_gen;    // CoordGen
    uint8_t coord_floats; // floats in that set of the vertex (0: absent)
    uint8_t transform;    // D3DTSS_TEXTURETRANSFORMFLAGS count (0: no transform)
    uint8_t projected;
};

struct FixedKey {
    uint8_t transformed; // XYZRHW vertices
    uint8_t has_normal;
    uint8_t has_point_size;
    uint8_t has_diffuse;
    uint8_t has_specular;
    uint8_t lighting;
    uint8_t local_viewer;
    uint8_t normalize_normals;
    uint8_t specular_enable;
    uint8_t diffuse_source; // D3DMCS_*, resolved against the vertex colours
    uint8_t ambient_source;
    uint8_t specular_source;
    uint8_t emissive_source;
    uint8_t light_count;
    uint8_t light_type[8];
    uint8_t fog;      // FogSource
    uint8_t fog_mode; // D3DFOG_* of the vertex or table mode
    uint8_t range_fog;
    uint8_t fog_w;      // table fog on eye distance (w) instead of depth
    uint8_t alpha_func; // D3DCMP_*; 0 without alpha test
    uint8_t flat;
    uint8_t point_scale;
    uint8_t point_sprite;
    uint8_t clip_control;
    uint8_t stage_count;
    StageKey stages[D3D8_MAX_TEXTURE_STAGES];
};
static_assert(sizeof(FixedKey) % 4 == 0, "the key goes into 32-bit words");

FixedKey Make_Fixed_Key(const DrawInputs& inputs);

// GLSL of a key.
ProgramText Fixed_Program_Text(const FixedKey& key);

// Uniform slots of the generated programs (each an array of vec4).
enum FixedSlot : size_t {
    SLOT_WORLD_VIEW,
    SLOT_PROJECTION,
    SLOT_NORMAL,
    SLOT_TEXTURE,
    SLOT_LIGHT,
    SLOT_MATERIAL,
    SLOT_MISC,
    SLOT_BUMP,
    SLOT_COUNT,
};
extern const char* const FIXED_SLOT_NAMES[SLOT_COUNT];
constexpr size_t LIGHT_VEC4S =
    7; // diffuse, specular, ambient, position, direction, attenuation, spot
// u_misc entries.
enum MiscEntry : size_t {
    MISC_AMBIENT,
    MISC_FOG_COLOR,
    MISC_FOG, // start, end, density, 1 / (end - start)
    MISC_TFACTOR,
    MISC_ALPHA_REF,   // ref, 0, 0, 0
    MISC_VIEWPORT,    // x, y, 1 / width, 1 / height
    MISC_POINT,       // size, min, max, viewport height
    MISC_POINT_SCALE, // a, b, c
    MISC_COUNT,
};

// Generated programs for fixed-function draws: FVF codes or declarations without a function,
// and no pixel shader.
class FixedFunctionSource final : public GlProgramSource {
public:
    bool Draws(const DrawInputs& inputs) const override;
    void Key(const DrawInputs& inputs, std::vector<uint32_t>& key) const override;
    ProgramText Text(const DrawInputs& inputs) const override;
    void Prepare(GlProgram& program) const override;
    void Set_Uniforms(const DrawInputs& inputs, GlProgram& program) override;

private:
    mutable FixedKey last_key_{}; // of the last Key(), which the uniforms of that draw follow
};

} // namespace d3d8gl
