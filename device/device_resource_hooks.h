#pragma once

#include <cstdint>

class RefCountedClass;
class TextureClass;
// What the device layer calls in the libraries above it: the services that build device objects
// when a device is created, drop them when it is released and around every reset, the texture
// filter mode, the mesh cache and the 2D screen rectangle. Those libraries install their entries
// at their start (DX8Wrapper::Set_Resource_Hooks); the device layer calls them in the order of
// the fields below and skips an entry left null, so it builds, links and runs on its own.

struct DeviceResourceHooksStruct {
    // ---- Device creation, after the placeholder texture and the texture filters ----
    void (*Mesh_Renderer_Init)() = nullptr;
    void (*Shader_Library_Init)() = nullptr;
    void (*Box_Material_Init)() = nullptr;
    void (*Lighting_Presets_Init)() = nullptr;
    void (*Point_Sprites_Init)() = nullptr;
    void (*Shatter_Init)() = nullptr;

    // ---- Device release, after the texture loader ----
    void (*Sorting_Renderer_Deinit)() = nullptr;
    // (the device layer's dynamic buffers are released here)
    void (*Shatter_Shutdown)() = nullptr;
    void (*Point_Sprites_Shutdown)() = nullptr;
    void (*Lighting_Presets_Shutdown)() = nullptr;
    void (*Box_Material_Shutdown)() = nullptr;
    void (*Shader_Library_Shutdown)() = nullptr;
    void (*Mesh_Renderer_Shutdown)() = nullptr;

    // ---- Device reset ----
    // First: pending texture loads finished and the device copies of loaded textures released.
    void (*Invalidate_Textures)() = nullptr;
    // Last before the device's Reset, and first after it.
    void (*Shader_Classes_Shutdown)() = nullptr;
    void (*Shader_Classes_Init)() = nullptr;

    // ---- Other calls ----
    // The texture filter mode the filters are set up with at device creation (0 without one).
    int (*Get_Texture_Filter_Mode)() = nullptr;
    // Drops the cached mesh buffers when a texture creation runs out of video memory.
    void (*Invalidate_Mesh_Cache)() = nullptr;
    // The 2D screen rectangle, set at start-up and whenever a device or mode is chosen.
    void (*Set_Screen_Rect)(float left, float top, float right, float bottom) = nullptr;

    // ---- Drawing ----
    // Applies a vertex material (a LightingMaterialClass) before a draw; null applies the state
    // of no material.
    void (*Apply_Vertex_Material)(RefCountedClass* material) = nullptr;
    // Hands triangles of the pending state to the sorting renderer instead of drawing them.
    void (*Queue_Sorted_Triangles)(int start_index, int polygon_count, int min_vertex_index,
                                   int vertex_count) = nullptr;

    // ---- Engine settings and the texture table the textures read ----
    // Without an entry: texturing on, sync time 0, no reduction, no large-texture option, the
    // device layer's texture bit depth, no textures.
    bool (*Is_Texturing_Enabled)() = nullptr;
    uint32_t (*Get_Sync_Time)() = nullptr;
    int (*Get_Texture_Reduction)() = nullptr;
    bool (*Get_Large_Texture_Extra_Reduction)() = nullptr;
    int (*Get_Texture_Bit_Depth)() = nullptr;
    // The asset manager's texture of that name with a reference for the caller (null without).
    TextureClass* (*Get_Texture)(const char* name, int mip_count, int format,
                                 bool allow_compression) = nullptr;
    // Visits every texture of the asset manager's table.
    void (*For_Each_Texture)(void (*visit)(TextureClass* texture, void* context),
                             void* context) = nullptr;
};
