#pragma once
// What the device layer calls in the libraries above it: the services that build device objects
// when a device is created, drop them when it is released and around every reset, the mesh cache
// and the 2D screen rectangle. Those libraries install their entries at their start
// (DX8Wrapper::Set_Resource_Hooks); the device layer calls them in the order of the fields below
// and skips an entry left null, so it builds, links and runs on its own.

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
    // Drops the cached mesh buffers when a texture creation runs out of video memory.
    void (*Invalidate_Mesh_Cache)() = nullptr;
    // The 2D screen rectangle, set at start-up and whenever a device or mode is chosen.
    void (*Set_Screen_Rect)(float left, float top, float right, float bottom) = nullptr;
};
