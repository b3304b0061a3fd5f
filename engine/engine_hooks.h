#pragma once
// What the engine calls in the libraries above it (the meshes and the shader library): the
// dazzle types read at start-up, the mesh renderer's cache, the prototype loaders they add to
// the asset manager and the lighting material the box objects draw with. Those libraries install
// their entries at their start (OV3D::Set_Hooks); an entry left null is skipped (no types, no
// loader, a null material).

#include "d3d8/d3d8_types.h"

class AssetPrototypeClass;
class CameraObjClass;
class ChunkReaderClass;
class INIClass;
class OV3DAssetManager;
class VertexMaterialClass;

struct EngineHooksStruct {
    // A full start-up hands over "DAZZLE.INI" for the dazzle and lens-flare types; a full shut-down
    // drops them.
    void (*Init_Dazzle_Types)(const INIClass* ini) = nullptr;
    void (*Deinit_Dazzle_Types)() = nullptr;
    // Drops every cached batch of the mesh renderer so that it is rebuilt.
    void (*Invalidate_Mesh_Renderer)() = nullptr;
    // Called in this order at the end of the asset manager's constructor, after its own loaders.
    void (*Register_Dazzle_Loader)(OV3DAssetManager* manager) = nullptr;
    void (*Register_Shader_Mesh_Loader)(OV3DAssetManager* manager) = nullptr;
    // A new lighting material with these colours and lighting off, with one reference.
    VertexMaterialClass* (*Create_Lighting_Material)(const D3DMATERIAL8& colors) = nullptr;
    // The frame's render: the mesh renderer gets the camera, is flushed after the scene (then the
    // shader library's batches), and frees its empty batches after the sorting renderer's flush.
    void (*Mesh_Renderer_Set_Camera)(CameraObjClass* camera) = nullptr;
    void (*Mesh_Renderer_Flush)() = nullptr;
    void (*Shader_Library_Flush)() = nullptr;
    void (*Mesh_Renderer_Free_Empty_Batches)() = nullptr;
    // The mesh chunk (0x000): a new prototype from the chunk the reader is in, or null.
    AssetPrototypeClass* (*Load_Mesh_Prototype)(ChunkReaderClass& reader) = nullptr;
};
