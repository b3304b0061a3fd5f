#pragma once
// What the engine calls in the libraries above it (the meshes and the shader library): the
// dazzle types read at start-up, the mesh renderer's cache and the lighting material the box
// objects draw with. Those libraries install their entries at their start (OV3D::Set_Hooks); an
// entry left null is skipped (no types, a null material). Their prototype loaders go in the
// prototype loader list (engine/assets/prototype_loader_list.h).

#include "d3d8/d3d8_types.h"

#include <cstdint>

class CameraObjClass;
class CenterBoxClass;
class Font3DDataClass;
class Font3DInstanceClass;
class FontCharsClass;
class Float3Class;
class INIClass;
class Mat34Class;
class OcclusionRasterClass;
class RefCountedClass;

struct EngineHooksStruct {
    // A full start-up hands over "DAZZLE.INI" for the dazzle and lens-flare types; a full shut-down
    // drops them.
    void (*Init_Dazzle_Types)(const INIClass* ini) = nullptr;
    void (*Deinit_Dazzle_Types)() = nullptr;
    // Drops every cached batch of the mesh renderer so that it is rebuilt.
    void (*Invalidate_Mesh_Renderer)() = nullptr;
    // A new lighting material with these colours and lighting off, with one reference.
    RefCountedClass* (*Create_Lighting_Material)(const D3DMATERIAL8& colors) = nullptr;
    // The asset manager's fonts, made by the meshes, each new one with one reference: bitmap-font
    // data of that name and its upper-cased name; a bitmap-font instance; a glyph cache set up
    // for the face, point size and weight, and whether a cache is that font; either kind as a
    // counted object.
    Font3DDataClass* (*Create_Font3DData)(const char* name) = nullptr;
    const char* (*Get_Font3DData_Name)(const Font3DDataClass* font) = nullptr;
    RefCountedClass* (*Font3DData_As_Counted)(Font3DDataClass* font) = nullptr;
    Font3DInstanceClass* (*Create_Font3DInstance)(const char* name) = nullptr;
    FontCharsClass* (*Create_FontChars)(const char* face, int point_size, bool bold) = nullptr;
    bool (*Is_FontChars)(const FontCharsClass* font, const char* face, int point_size,
                         bool bold) = nullptr;
    RefCountedClass* (*FontChars_As_Counted)(FontCharsClass* font) = nullptr;
    // The frame's render: the mesh renderer gets the camera, is flushed after the scene (then the
    // shader library's batches), and frees its empty batches after the sorting renderer's flush.
    void (*Mesh_Renderer_Set_Camera)(CameraObjClass* camera) = nullptr;
    void (*Mesh_Renderer_Flush)() = nullptr;
    void (*Shader_Library_Flush)() = nullptr;
    void (*Mesh_Renderer_Free_Empty_Batches)() = nullptr;
    // Draws triangles of 16-bit indices into an occlusion raster with this model transform; the
    // world box holds them all. True when anything was drawn (write mode) or found (test mode).
    bool (*Occlusion_Render_Triangles)(OcclusionRasterClass* raster, const Mat34Class& model,
                                       const Float3Class* positions, int vertex_count,
                                       const uint16_t* triangles, int triangle_count,
                                       const CenterBoxClass& world_box) = nullptr;
};
