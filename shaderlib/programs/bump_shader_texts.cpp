// The texts are built from shared steps. Registers: r0 the world normal n, r1 the four light
// terms d_i, r2 the lit colour, r3 the half vector H, r4 the highlight, r5-r7 the world tangent
// basis t, b, m, r8 the packed vector, r9 scratch.

#include "shaderlib/programs/bump_shader_texts.h"

// S1: clip position.
#define SHD_POSITION                                                                               \
    "dp4 oPos.x, v0, c1\n"                                                                         \
    "dp4 oPos.y, v0, c2\n"                                                                         \
    "dp4 oPos.z, v0, c3\n"                                                                         \
    "dp4 oPos.w, v0, c4\n"

// n = normalize(R N) into r0.xyz.
#define SHD_WORLD_NORMAL                                                                           \
    "dp3 r0.x, v1, c12\n"                                                                          \
    "dp3 r0.y, v1, c13\n"                                                                          \
    "dp3 r0.z, v1, c14\n"                                                                          \
    "dp3 r0.w, r0, r0\n"                                                                           \
    "rsq r0.w, r0.w\n"                                                                             \
    "mul r0.xyz, r0, r0.w\n"

// S2: d_i = max(n . light_i, 0) x colour_i.w into r1; lit = D x K x c25 + c24 into r2.
#define SHD_LIGHTING                                                                               \
    SHD_WORLD_NORMAL                                                                               \
    "dp3 r1.x, r0, c16\n"                                                                          \
    "dp3 r1.y, r0, c17\n"                                                                          \
    "dp3 r1.z, r0, c18\n"                                                                          \
    "dp3 r1.w, r0, c19\n"                                                                          \
    "max r1, r1, c0.x\n"                                                                           \
    "mul r1.x, r1.x, c20.w\n"                                                                      \
    "mul r1.y, r1.y, c21.w\n"                                                                      \
    "mul r1.z, r1.z, c22.w\n"                                                                      \
    "mul r1.w, r1.w, c23.w\n"                                                                      \
    "mul r2, c20, r1.x\n"                                                                          \
    "mad r2, c21, r1.y, r2\n"                                                                      \
    "mad r2, c22, r1.z, r2\n"                                                                      \
    "mad r2, c23, r1.w, r2\n"                                                                      \
    "mul r2, r2, v2\n"                                                                             \
    "mul r2, r2, c25\n"                                                                            \
    "add r2, r2, c24\n"

// The tangent basis in world space (not normalised): t, b, m into r5, r6, r7.
#define SHD_TANGENT_BASIS                                                                          \
    "dp3 r5.x, v4, c12\n"                                                                          \
    "dp3 r5.y, v4, c13\n"                                                                          \
    "dp3 r5.z, v4, c14\n"                                                                          \
    "dp3 r6.x, v5, c12\n"                                                                          \
    "dp3 r6.y, v5, c13\n"                                                                          \
    "dp3 r6.z, v5, c14\n"                                                                          \
    "dp3 r7.x, v6, c12\n"                                                                          \
    "dp3 r7.y, v6, c13\n"                                                                          \
    "dp3 r7.z, v6, c14\n"

// r8.xyz = normalize(r8.xyz), then packed: ((x + 1) x 0.5) x scale + bias into oD0.xyz.
#define SHD_PACK_INTO_COLOR(scale, bias)                                                           \
    "dp3 r8.w, r8, r8\n"                                                                           \
    "rsq r8.w, r8.w\n"                                                                             \
    "mul r8.xyz, r8, r8.w\n"                                                                       \
    "add r8.xyz, r8, c0.y\n"                                                                       \
    "mul r8.xyz, r8, c0.z\n"                                                                       \
    "mul r8.xyz, r8, " scale "\n"                                                                  \
    "add oD0.xyz, r8, " bias "\n"

// S3: the light-0 vector (from the given direction register) in tangent space, packed.
#define SHD_TANGENT_LIGHT(light)                                                                   \
    SHD_TANGENT_BASIS                                                                              \
    "dp3 r8.x, r5, " light "\n"                                                                    \
    "dp3 r8.y, r6, " light "\n"                                                                    \
    "dp3 r8.z, r7, " light "\n" SHD_PACK_INTO_COLOR("c27.x", "c27.y")

// S4: H = normalize(light_0 + normalize(camera - p)) into r3; highlight into r4.
#define SHD_HIGHLIGHT                                                                              \
    "dp4 r3.x, v0, c12\n"                                                                          \
    "dp4 r3.y, v0, c13\n"                                                                          \
    "dp4 r3.z, v0, c14\n"                                                                          \
    "add r3.xyz, c28, -r3\n"                                                                       \
    "dp3 r3.w, r3, r3\n"                                                                           \
    "rsq r3.w, r3.w\n"                                                                             \
    "mul r3.xyz, r3, r3.w\n"                                                                       \
    "add r3.xyz, r3, c16\n"                                                                        \
    "dp3 r3.w, r3, r3\n"                                                                           \
    "rsq r3.w, r3.w\n"                                                                             \
    "mul r3.xyz, r3, r3.w\n"                                                                       \
    "dp3 r4.x, r3, r0\n"                                                                           \
    "max r4.x, r4.x, c0.x\n"                                                                       \
    "mul r4.x, r4.x, c20.w\n"                                                                      \
    "mul r4.x, r4.x, r4.x\n"                                                                       \
    "mul r4.x, r4.x, r4.x\n"                                                                       \
    "mul r4.x, r4.x, r4.x\n"                                                                       \
    "mul r4, c20, r4.x\n"                                                                          \
    "mul r4, r4, c26\n"

// Texture coordinates from v3 are passed unchanged to stage 0.
#define SHD_TEXTURE_COORDINATES "mov oT0, v3\n"
// The same v3 coordinates go to stages 0 and 1, which the bump pixel shaders sample as t0 and t1.
#define SHD_TWO_TEXTURE_COORDINATES "mov oT0, v3\nmov oT1, v3\n"
// The first colour's alpha: 1 - d_0.
#define SHD_UNLIT_SHARE "add oD0.w, c0.y, -r1.x\n"

// Diffuse lighting only: oD0 takes the whole lit colour r2, alpha included, and v3 goes to oT0.
// Example: with n . c16 = 0.5, lights 1 to 3 giving 0, c20 = (1, 1, 1, 1), v2 = (1, 0.5, 0.5, 1),
// c25 = 1 and c24 = 0, d_0 = 0.5 and oD0 = (0.5, 0.25, 0.25, 0.5).
const char* const Vertex_Diffuse_VS =
    "vs.1.1\n" SHD_POSITION SHD_LIGHTING "mov oD0, r2\n" SHD_TEXTURE_COORDINATES;

// This is diffuse as above plus the highlight in oD1. SHD_HIGHLIGHT reads r0, so it must follow
// SHD_LIGHTING, which leaves the world normal there. The factor is (max(H . n, 0) x c20.w) to the
// eighth power, from three squarings: H . n = 0.9 with c20.w = 1 gives about 0.43, while c20.w =
// 0.5 gives about 0.0017.
const char* const Vertex_Specular_VS =
    "vs.1.1\n" SHD_POSITION SHD_LIGHTING "mov oD0, r2\n" SHD_HIGHLIGHT
    "mov oD1, r4\n" SHD_TEXTURE_COORDINATES;

// Light 0's direction c16 goes into tangent space and is packed into oD0.xyz with scale c27.x and
// bias c27.y; the lit colour goes to oD1 and oD0.w gets 1 - d_0. Example: a tangent-space vector
// (0, 0, 1) packs to (0.5, 0.5, 1) before scale and bias, and d_0 = 0.25 gives alpha 0.75.
// SHD_UNLIT_SHARE reads r1, so it must come after SHD_LIGHTING; the tangent steps use only r5 to
// r8 and leave r1 alone.
const char* const Tangent_Light_VS = "vs.1.1\n" SHD_POSITION SHD_TANGENT_LIGHT("c16") SHD_LIGHTING
    "mov oD1, r2\n" SHD_UNLIT_SHARE SHD_TWO_TEXTURE_COORDINATES;

// This is Tangent_Light_VS with the light direction negated before packing; SHD_LIGHTING still
// uses c16 as is, so the colour in oD1 and the alpha 1 - d_0 are unchanged.
const char* const Tangent_Light_Back_VS = "vs.1.1\n" SHD_POSITION SHD_TANGENT_LIGHT("-c16")
    SHD_LIGHTING "mov oD1, r2\n" SHD_UNLIT_SHARE SHD_TWO_TEXTURE_COORDINATES;

// This half-vector variant has no SHD_LIGHTING: oD0.w is set to c0.y, the register the packing
// adds as 1, and the world normal is computed on its own because SHD_HIGHLIGHT reads r0. H from r3
// is then brought into tangent space through r5 to r7 and packed with scale c27.z and bias c27.w,
// and the highlight goes to oD1.
const char* const Tangent_Half_Vector_VS =
    "vs.1.1\n" SHD_POSITION
    "mov oD0.w, c0.y\n" SHD_TWO_TEXTURE_COORDINATES SHD_WORLD_NORMAL SHD_HIGHLIGHT SHD_TANGENT_BASIS
    "dp3 r8.x, r3, r5\n"
    "dp3 r8.y, r3, r6\n"
    "dp3 r8.z, r3, r7\n" SHD_PACK_INTO_COLOR("c27.z", "c27.w") "mov oD1, r4\n";

// The first colour's alpha: c20.w x (1 - d_0) + c21.w x (1 - d_1).
#define SHD_TWO_LIGHT_SHADE                                                                        \
    "add r9.x, c0.y, -r1.x\n"                                                                      \
    "add r9.y, c0.y, -r1.y\n"                                                                      \
    "mul r9.x, r9.x, c20.w\n"                                                                      \
    "mad oD0.w, r9.y, c21.w, r9.x\n"

const char* const Tangent_Light_Shade_VS = "vs.1.1\n" SHD_POSITION SHD_TANGENT_LIGHT("c16")
    SHD_LIGHTING "mov oD1, r2\n" SHD_TWO_LIGHT_SHADE SHD_TWO_TEXTURE_COORDINATES;

// The highlight is added after the lighting, whose r0 it reads. It goes out in oT2, since oD0 and
// oD1 already hold the packed light and the lit colour; Bump_Specular_PS reads it with texcoord
// t2.
const char* const Tangent_Light_Shade_Specular_VS =
    "vs.1.1\n" SHD_POSITION SHD_TANGENT_LIGHT("c16") SHD_LIGHTING
    "mov oD1, r2\n" SHD_TWO_LIGHT_SHADE SHD_TWO_TEXTURE_COORDINATES SHD_HIGHLIGHT "mov oT2, r4\n";

// oT0 is the position taken through the four rows c30 to c33, giving a four-component coordinate;
// there is no second texture coordinate. The rest matches Tangent_Light_VS: packed light in
// oD0.xyz, lit colour in oD1 and alpha 1 - d_0.
const char* const Projected_Texture_VS =
    "vs.1.1\n" SHD_POSITION "dp4 oT0.x, v0, c30\n"
    "dp4 oT0.y, v0, c31\n"
    "dp4 oT0.z, v0, c32\n"
    "dp4 oT0.w, v0, c33\n" SHD_TANGENT_LIGHT("c16") SHD_LIGHTING "mov oD1, r2\n" SHD_UNLIT_SHARE;

// k = expand(t0) . expand(v0) in r1; a = t1 x v1 (alpha t1's) in r0;
// the colour sat(a x k) + sat(a x -k) + a x v0.a into the given register.
#define SHD_BUMP_SHADE(result)                                                                     \
    "tex t0\n"                                                                                     \
    "tex t1\n"                                                                                     \
    "dp3 r1, t0_bx2, v0_bx2\n"                                                                     \
    "mul r0.rgb, t1, v1\n"                                                                         \
    "+mov r0.a, t1.a\n"                                                                            \
    "mul_sat t0, r0, r1\n"                                                                         \
    "mul_sat t1, r0, -r1\n"                                                                        \
    "add t0, t0, t1\n"                                                                             \
    "mad " result ", r0, v0.a, t0\n"

// With a = t1 x v1 in [0, 1], sat(a x k) + sat(a x -k) keeps one term, so the first part is a x
// |k| clamped to 1 per channel. Example: t0 and v0 both packing (0, 0, 1) expand to k = 1, so a =
// 0.6 and v0.a = 0.5 give 0.6 + 0.3 = 0.9. k = -0.5 gives 0.3 + 0.3 = 0.6, the same as k = 0.5.
const char* const Bump_Diffuse_PS = "ps.1.1\n" SHD_BUMP_SHADE("r0");

// The highlight arrives in texture coordinates 2 and is masked by sat(a.a x k).
const char* const Bump_Specular_PS = "ps.1.1\n"
                                     "texcoord t2\n" SHD_BUMP_SHADE("t0") "mul_sat r1, r0.a, r1\n"
                                                                          "mad r0, t2, r1, t0\n";

// The stage 0 sample is output unchanged, with no vertex colour or lighting applied.
const char* const Projected_Texture_PS = "ps.1.1\n"
                                         "tex t0\n"
                                         "mov r0, t0\n";
