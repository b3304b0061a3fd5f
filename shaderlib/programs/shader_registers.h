#pragma once
// The vertex-shader constant registers of the shader library: what the kinds load and what the
// shader texts read.

enum ShdConstantRegister : int {
    SHD_C_NUMBERS = 0,          // (0, 1, 0.5, 2)
    SHD_C_OBJECT_TO_CLIP = 1,   // four rows: projection x view x world
    SHD_C_OBJECT_TO_WORLD = 12, // four rows; the first three also rotate directions
    SHD_C_LIGHT_DIRECTION = 16, // four lights: unit direction toward the light, w = 1
    SHD_C_LIGHT_COLOR = 20,     // four lights: diffuse colour, w = 1; zero for a missing light
    SHD_C_AMBIENT = 24,
    SHD_C_DIFFUSE = 25,
    SHD_C_SPECULAR = 26,
    SHD_C_VECTOR_RANGE = 27,       // (light scale, light bias, half-vector scale, half-vector bias)
    SHD_C_CAMERA = 28,             // camera position in world space, w = 1
    SHD_C_TEXTURE_PROJECTION = 30, // four rows
};

inline constexpr int SHD_LIGHT_REGISTERS = 4;
