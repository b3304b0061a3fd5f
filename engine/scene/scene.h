#pragma once
// The base of the engine's scenes: the ambient light, fog and polygon settings, the scene's
// chunk, and the frame sequence (pre-render, the scene's own render, an optional wireframe pass
// over it, post-render). A scene is reference counted; kinds of scene keep the objects.

#include "foundation/refcount/ref_counted.h"
#include "math/vector/float3.h"

#include <cstdint>

class ChunkReaderClass;
class ChunkWriterClass;
class RenderContextClass;
class RenderObjectClass;

// Walks the objects of a scene (made by Create_Iterator, given back to Destroy_Iterator).
class SceneIterator {
public:
    virtual ~SceneIterator() = default;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Is_Done() const = 0;
    // No reference added.
    virtual RenderObjectClass* Current_Item() const = 0;
};

class SceneBaseClass : public RefCountedClass {
public:
    // Polygon modes; the device's fill mode is the mode plus 1.
    enum PolyRenderType { POINT = 0, LINE = 1, FILL = 2 };
    // The wireframe pass after the scene: none, over the picture, over a picture cleared to black.
    enum ExtraPassPolyRenderType {
        EXTRA_PASS_DISABLE = 0,
        EXTRA_PASS_LINE = 1,
        EXTRA_PASS_CLEAR_LINE = 2,
    };
    // The lists of Register and Unregister.
    enum RegType { ON_FRAME_UPDATE = 0, LIGHT = 1, RELEASE = 2 };

    static constexpr uint32_t SCENE_CHUNK = 0x42300;

    SceneBaseClass() = default;
    ~SceneBaseClass() override = default;
    SceneBaseClass(const SceneBaseClass&) = delete;
    SceneBaseClass& operator=(const SceneBaseClass&) = delete;

    virtual int Get_Scene_Kind() const { return 0; }
    // The object's On_Added_To_Scene / On_Removed_From_Scene with this scene.
    virtual void Add_Render_Object(RenderObjectClass* object);
    virtual void Remove_Render_Object(RenderObjectClass* object);
    virtual SceneIterator* Create_Iterator(bool flag = false) = 0;
    virtual void Destroy_Iterator(SceneIterator* iterator) = 0;

    virtual void Set_Ambient_Light(const Float3Class& color) { AmbientLight = color; }
    virtual const Float3Class& Get_Ambient_Light() const { return AmbientLight; }
    virtual void Set_Fog_Enable(bool on) { FogEnabled = on; }
    virtual bool Get_Fog_Enable() const { return FogEnabled; }
    virtual void Set_Fog_Color(const Float3Class& color) { FogColor = color; }
    virtual const Float3Class& Get_Fog_Color() const { return FogColor; }
    virtual void Set_Fog_Range(float start, float end) {
        FogStart = start;
        FogEnd = end;
    }
    virtual void Get_Fog_Range(float* start, float* end) const {
        *start = FogStart;
        *end = FogEnd;
    }

    virtual void Register(RenderObjectClass* object, RegType kind) = 0;
    virtual void Unregister(RenderObjectClass* object, RegType kind) = 0;
    // The visible fraction of a world point seen from the context's camera.
    virtual float Compute_Point_Visibility(RenderContextClass& context, const Float3Class& point);

    // Chunk 0x42300: ambient light, polygon mode, fog colour, enable, start and end.
    virtual bool Save(ChunkWriterClass& writer);
    // Reads one chunk; one of another id leaves the settings as they were. Always true.
    virtual bool Load(ChunkReaderClass& reader);

    void Set_Polygon_Mode(PolyRenderType mode) { PolygonMode = mode; }
    PolyRenderType Get_Polygon_Mode() const { return PolygonMode; }
    void Set_Extra_Pass_Polygon_Mode(ExtraPassPolyRenderType mode) { ExtraPassMode = mode; }
    ExtraPassPolyRenderType Get_Extra_Pass_Polygon_Mode() const { return ExtraPassMode; }

    // 0x00RRGGBB of a colour of components 0..1 (each times 255, truncated).
    static uint32_t Color_Bytes(const Float3Class& color);

    // One frame of the scene: fog to the device, then the scene's render (twice with a
    // wireframe pass), between Pre_Render and Post_Render.
    void Render(RenderContextClass& context);

protected:
    virtual void Customized_Render(RenderContextClass& context) = 0;
    virtual void Pre_Render(RenderContextClass& /*context*/) {}
    virtual void Post_Render(RenderContextClass& /*context*/) {}

    Float3Class AmbientLight{0.5f, 0.5f, 0.5f};
    PolyRenderType PolygonMode = FILL;
    ExtraPassPolyRenderType ExtraPassMode = EXTRA_PASS_DISABLE;
    bool FogEnabled = false;
    Float3Class FogColor{0.0f, 0.0f, 0.0f};
    float FogStart = 0.0f;
    float FogEnd = 1000.0f;
};

// The name render objects use for the scene they sit in.
using SceneClass = SceneBaseClass;
