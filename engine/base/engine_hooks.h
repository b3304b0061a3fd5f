#pragma once
// What the engine calls in the libraries above it (the meshes and the shader library): the
// dazzle types read at start-up, the mesh renderer's cache and the frame's flushes. Those libraries
// install their entries at their start (OV3D::Set_Hooks, which checks a table before it installs
// it here); an entry left null is skipped (no types, nothing flushed). Their prototype loaders go
// in the prototype loader list (engine/assets/prototype_loader_list.h).

class CameraObjClass;
class INIClass;

struct EngineHooksStruct {
    // A full start-up hands over "DAZZLE.INI" for the dazzle and lens-flare types; a full shut-down
    // drops them.
    void (*Init_Dazzle_Types)(const INIClass* ini) = nullptr;
    void (*Deinit_Dazzle_Types)() = nullptr;
    // Drops every cached batch of the mesh renderer so that it is rebuilt.
    void (*Invalidate_Mesh_Renderer)() = nullptr;
    // The frame's render: the mesh renderer gets the camera, is flushed after the scene (then the
    // shader library's batches), and frees its empty batches after the sorting renderer's flush.
    void (*Mesh_Renderer_Set_Camera)(CameraObjClass* camera) = nullptr;
    void (*Mesh_Renderer_Flush)() = nullptr;
    void (*Shader_Library_Flush)() = nullptr;
    void (*Mesh_Renderer_Free_Empty_Batches)() = nullptr;
};

namespace EngineHooks {

// The installed table; all entries null until one is installed.
const EngineHooksStruct& Get();
void Set(const EngineHooksStruct& hooks);

} // namespace EngineHooks
