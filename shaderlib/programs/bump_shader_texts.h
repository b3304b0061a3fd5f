#pragma once
// The shader texts of the two bump kinds (vs.1.1 and ps.1.1). The registers they read are those
// of shader_registers.h; the vertex texts take the vertices of vertex_declarations.h.

// Per-vertex diffuse lighting, one texture (basic vertex).
extern const char* const Vertex_Diffuse_VS;
// Vertex_Diffuse_VS plus the light-0 highlight in the second colour (basic vertex).
extern const char* const Vertex_Specular_VS;
// Light vector in tangent space packed into the first colour, vertex lighting in the second.
extern const char* const Tangent_Light_VS;
// As Tangent_Light_VS for the opposite light direction.
extern const char* const Tangent_Light_Back_VS;
// Half vector in tangent space packed into the first colour, the highlight in the second.
extern const char* const Tangent_Half_Vector_VS;
// As Tangent_Light_VS with the shade of two lights in the first colour's alpha.
extern const char* const Tangent_Light_Shade_VS;
// Tangent_Light_Shade_VS plus the highlight in texture coordinates 2.
extern const char* const Tangent_Light_Shade_Specular_VS;
// Projective texture coordinates, with the lighting of Tangent_Light_VS.
extern const char* const Projected_Texture_VS;
// Per-pixel bump shading of the lit texture; both faces of the bump are lit.
extern const char* const Bump_Diffuse_PS;
// Bump_Diffuse_PS plus the specular highlight masked by the texture's alpha.
extern const char* const Bump_Specular_PS;
// The stage-0 texture unchanged.
extern const char* const Projected_Texture_PS;
