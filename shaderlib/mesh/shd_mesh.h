#pragma once
// The shader mesh render object: a name and parts, each part drawn by its own run-time shader.
// Rendering queues every part with the batch renderer, which draws them all at the frame's
// flush. Bounds and collision come from the parts' geometry in object space. Clones share the
// parts; each mesh makes its own records (buffers) at its first render and destroys them with
// itself, so a mesh is freed as soon as its users release it.

#include "engine/objects/render_object_base.h"
#include "foundation/strings/pooled_string.h"

#include <cstdint>
#include <vector>

class ChunkReaderClass;
class Mat44Class;
class ShdLightSetClass;
class ShdMeshPartClass;
class ShdMeshRecordClass;

class ShdMeshClass : public RenderObjectClass {
public:
    // The name buffer, terminator included.
    static constexpr uint32_t NAME_BUFFER = 260;
    // The render-object flag that remembers override flag 8 at the last render.
    static constexpr uint32_t OVERRIDE_ACTIVE = 0x80000;
    // The render context's override flag that carries a projector.
    static constexpr uint32_t OVERRIDE_PROJECTION = 0x8;

    enum : int { LOAD_OK = 0, LOAD_ERROR = 2 };

    ShdMeshClass();
    // Shares the other mesh's parts; records are made at the first render.
    ShdMeshClass(const ShdMeshClass& other);
    ShdMeshClass& operator=(const ShdMeshClass&) = delete;
    // Destroys the records (they leave every pass list) and releases the parts.
    ~ShdMeshClass() override;

    RenderObjectClass* Clone() const override;
    int Get_Class_Id() const override { return CLASSID_SHDMESH; }
    const char* Get_Name() const override { return Name; }
    void Set_Name(const char* name) override;
    int Get_Polygon_Count() const override;
    // Queues every part that has a shader with the batch renderer.
    void Render(RenderContextClass& context) override;
    void Render_Visibility(RenderContextClass& /*context*/) override {}

    bool Cast_Ray(SegmentSweepTestClass& test) override;
    bool Cast_Axis_Box(CenterBoxSweepTestClass& test) override;
    bool Cast_Oriented_Box(OrientedBoxSweepTestClass& test) override;
    bool Intersect_Axis_Box(CenterBoxIntersectTestClass& test) override;
    bool Intersect_Oriented_Box(OrientedBoxIntersectTestClass& test) override;

    void Get_Local_Bounding_Sphere(BallClass& out) const override;
    void Get_Local_Bounding_Box(CenterBoxClass& out) const override;
    // Every part's shader textures (full path, else name), then the base's list.
    void Add_Dependencies(DependencyListType& list, bool textures_only) override;

    // Reads chunk 0xB00 (the reader inside it): LOAD_OK, or LOAD_ERROR when the name chunk does
    // not come first or the header is short. Named apart from the persist interface's Load.
    int Load_Mesh(ChunkReaderClass& reader);

    int Get_Part_Count() const { return static_cast<int>(Parts.size()); }
    // No reference added.
    ShdMeshPartClass* Peek_Part(int index) const { return Parts[size_t(index)].Part; }
    ShdMeshRecordClass* Peek_Record(int index) const { return Parts[size_t(index)].Record; }
    // Adds a part (a reference held); for meshes made in code.
    void Add_Part(ShdMeshPartClass* part);

    // The render context's light set at the last render (not owned; may be null).
    ShdLightSetClass* Peek_Light_Set() const { return LightSet; }
    // Set for the one render in which override flag 8 went from set to clear.
    bool Is_Override_Ended() const { return OverrideEnded != 0; }
    // The projector's projection matrix copied while override flag 8 was set (not owned).
    const Mat44Class* Peek_Override_Projection() const { return OverrideProjection; }

private:
    struct PartSlot {
        ShdMeshPartClass* Part = nullptr;
        ShdMeshRecordClass* Record = nullptr;
    };

    void Release_Parts();
    void Track_Override(RenderContextClass& context);
    // The part's record in the current batch renderer, made when missing or made for an earlier
    // one (a device made anew); null when the part cannot be queued.
    ShdMeshRecordClass* Record_Of(PartSlot& slot);
    // Whether the mesh takes part in a query of this mask at all.
    bool Collides_With(int32_t mask) const { return (Get_Collision_Type() & mask) != 0; }

    PooledStringClass Name;
    std::vector<PartSlot> Parts;
    ShdLightSetClass* LightSet = nullptr;
    uint8_t OverrideEnded = 0;
    const Mat44Class* OverrideProjection = nullptr;
};
