/*
 * Implements the shader mesh render object: Load_Mesh reads a name chunk, a header carrying
 * bounds, attributes and a part count, then the part chunks. Parts are shared by reference among
 * clones, while each mesh pairs every part with its own record from the batch renderer, made on
 * render and remade when that renderer's class renderer changes. Render records the context's
 * light set and projector override, then queues each drawable part's record. Local bounds merge
 * the parts', and dependencies list the parts' shader textures.
 */
#include "shaderlib/mesh/shd_mesh.h"

#include "bytes/byte_order.h"
#include "device/textures/texture.h"
#include "engine/objects/bounds_merge.h"
#include "engine/objects/camera.h"
#include "engine/scene/render_context.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/files/finite_numbers.h"
#include "foundation/profiler/profiler.h"
#include "shaderlib/mesh/shd_mesh_chunks.h"
#include "shaderlib/mesh/shd_mesh_part.h"
#include "shaderlib/renderer/shd_batch_renderer.h"
#include "shaderlib/renderer/shd_mesh_record.h"
#include "shaderlib/runtime/shd_shader.h"
#include "shaderlib/shd_library.h"

#include <algorithm>
#include <new>

namespace {

// A part is queued only with a shader and something to draw.
bool Is_Drawable(const ShdMeshPartClass& part) {
    return part.Peek_Shader() != nullptr && part.Get_Query_Polygon_Count() > 0;
}

} // namespace

ShdMeshClass::ShdMeshClass() : Name("UnNamed") {}

// Add_Part takes a reference on each shared part; records start null so the clone registers its
// own at its first render.
ShdMeshClass::ShdMeshClass(const ShdMeshClass& other) : RenderObjectClass(other), Name(other.Name) {
    Parts.reserve(other.Parts.size());
    for (const PartSlot& slot : other.Parts) {
        Add_Part(slot.Part);
    }
}

ShdMeshClass::~ShdMeshClass() {
    Release_Parts();
}

RenderObjectClass* ShdMeshClass::Clone() const {
    return new (std::nothrow) ShdMeshClass(*this);
}

void ShdMeshClass::Set_Name(const char* name) {
    if (name != nullptr) {
        Name = name;
    }
}

int ShdMeshClass::Get_Polygon_Count() const {
    int count = 0;
    for (const PartSlot& slot : Parts) {
        count += slot.Part->Get_Polygon_Count();
    }
    return count;
}

void ShdMeshClass::Add_Part(ShdMeshPartClass* part) {
    if (part != nullptr) {
        part->Add_Ref();
        Parts.push_back(PartSlot{part, nullptr});
    }
}

void ShdMeshClass::Release_Parts() {
    for (PartSlot& slot : Parts) {
        // Each record is deleted while its part is still referenced.
        delete slot.Record;
        slot.Part->Release_Ref();
    }
    Parts.clear();
}

int ShdMeshClass::Load_Mesh(ChunkReaderClass& reader) {
    using namespace ShdMeshChunks;
    if (!reader.Enter_Chunk()) {
        return LOAD_ERROR;
    }
    if (reader.Get_Chunk_Id() != NAME) {
        reader.Leave_Chunk();
        return LOAD_ERROR;
    }
    // A name without its terminator, or longer than the buffer, is cut to fit.
    char name[NAME_BUFFER] = {};
    // The length is capped at 259 so the zeroed buffer always keeps a terminator; a short read
    // leaves an empty name.
    const uint32_t length = std::min(reader.Get_Chunk_Length(), NAME_BUFFER - 1);
    if (reader.Read(name, length) != length) {
        name[0] = 0;
    }
    reader.Leave_Chunk();
    Set_Name(name);

    if (!reader.Enter_Chunk()) {
        return LOAD_ERROR;
    }
    uint8_t header[MESH_HEADER_SIZE];
    const bool whole = reader.Read(header, MESH_HEADER_SIZE) == MESH_HEADER_SIZE;
    reader.Leave_Chunk();
    float bounds[10]; // box min and max, sphere centre and radius
    // The ten bounds floats start 40 bytes into the header; a short header or a float Get_Floats
    // rejects fails the load.
    if (!whole || !FiniteNumbers::Get_Floats(header + 40, bounds, 10)) {
        return LOAD_ERROR;
    }
    const Float3Class box_min(bounds[0], bounds[1], bounds[2]);
    const Float3Class box_max(bounds[3], bounds[4], bounds[5]);
    // Example: min (-1, 0, 2) and max (3, 4, 2) give centre (1, 2, 2) and half extents (2, 2, 0).
    WorldBox = CenterBoxClass((box_min + box_max) * 0.5f, (box_max - box_min) * 0.5f);
    WorldSphere = BallClass(Float3Class(bounds[6], bounds[7], bounds[8]), bounds[9]);

    // Loading again replaces any earlier parts and their records.
    Release_Parts();
    // A file with fewer part chunks than its count keeps the parts it has.
    const uint32_t part_count = ByteOrder::Get_U32(header + 16);
    // TEXT chunks are skipped and do not count toward the part count.
    while (Parts.size() < part_count && reader.Enter_Chunk()) {
        if (reader.Get_Chunk_Id() != TEXT) {
            // Pushed without Add_Part, so no extra reference is added to the new part.
            auto* part = new ShdMeshPartClass();
            part->Load(reader);
            Parts.push_back(PartSlot{part, nullptr});
        }
        reader.Leave_Chunk();
    }

    const uint32_t attributes = ByteOrder::Get_U32(header + 4);
    // Bits 4-11 of the attributes become the collision type shifted up one bit: attributes 0x30
    // give 3, stored as 6.
    Set_Collision_Type(int(((attributes >> 4) & 0xFF) << 1));
    Set_Hidden((attributes & 0x1000) != 0);
    return LOAD_OK;
}

void ShdMeshClass::Track_Override(RenderContextClass& context) {
    // Override set records the projector and marks the mesh active; the first render after it
    // clears sets the ended flag; otherwise ended stays 0, so the flag lasts one render.
    if ((*context.Peek_Override_Flags() & OVERRIDE_PROJECTION) != 0) {
        Set_Flag(OVERRIDE_ACTIVE, true);
        OverrideProjection = context.Override_Projection;
        OverrideEnded = 0;
    } else if ((Flags & OVERRIDE_ACTIVE) != 0) {
        Set_Flag(OVERRIDE_ACTIVE, false);
        OverrideEnded = 1;
    } else {
        OverrideEnded = 0;
    }
}

ShdMeshRecordClass* ShdMeshClass::Record_Of(PartSlot& slot) {
    ShdBatchRendererClass* batch = ShdLibraryClass::Peek_Batch_Renderer();
    if (batch == nullptr) {
        return nullptr;
    }
    // A record is reused only when it belongs to the batch renderer's current class renderer for
    // this part's class id; otherwise it is deleted and the part registered again.
    if (slot.Record != nullptr) {
        const uint32_t class_id = ShdBatchRendererClass::Get_Class_Id(*slot.Part);
        if (slot.Record->Peek_Class_Renderer() == batch->Peek_Class_Renderer(class_id)) {
            return slot.Record;
        }
        delete slot.Record;
    }
    slot.Record = batch->Register_Part(this, slot.Part);
    return slot.Record;
}

void ShdMeshClass::Render(RenderContextClass& context) {
    ProfileScopeClass scope("ShdMeshClass::Render");
    // A hidden mesh returns before updating its light set or override state, so those keep the
    // values of its last shown render.
    if (!Is_Shown()) {
        return;
    }
    // Set before the parts are queued, so it is current while they are.
    LightSet = ShdLightSetClass::Of(context);
    context.Camera.Update_Frustum();
    Track_Override(context);
    for (PartSlot& slot : Parts) {
        if (!Is_Drawable(*slot.Part)) {
            continue;
        }
        if (ShdMeshRecordClass* record = Record_Of(slot)) {
            record->Queue(context);
        }
    }
}

void ShdMeshClass::Get_Local_Bounding_Sphere(BallClass& out) const {
    if (Parts.empty()) {
        // Without parts the bounds fall back to a unit sphere at the origin.
        out = BallClass(Float3Class(0, 0, 0), 1.0f);
        return;
    }
    out = Parts.front().Part->Get_Local_Bounding_Sphere();
    for (size_t i = 1; i < Parts.size(); ++i) {
        BoundsMerge::Add_Sphere(out, Parts[i].Part->Get_Local_Bounding_Sphere());
    }
}

void ShdMeshClass::Get_Local_Bounding_Box(CenterBoxClass& out) const {
    if (Parts.empty()) {
        out = CenterBoxClass(Float3Class(0, 0, 0), Float3Class(1, 1, 1));
        return;
    }
    Float3Class low = Parts.front().Part->Get_Box_Min();
    Float3Class high = Parts.front().Part->Get_Box_Max();
    for (const PartSlot& slot : Parts) {
        const Float3Class& part_low = slot.Part->Get_Box_Min();
        const Float3Class& part_high = slot.Part->Get_Box_Max();
        low = Float3Class(std::min(low.x, part_low.x), std::min(low.y, part_low.y),
                          std::min(low.z, part_low.z));
        high = Float3Class(std::max(high.x, part_high.x), std::max(high.y, part_high.y),
                           std::max(high.z, part_high.z));
    }
    out = CenterBoxClass((low + high) * 0.5f, (high - low) * 0.5f);
}

void ShdMeshClass::Add_Dependencies(DependencyListType& list, bool textures_only) {
    for (const PartSlot& slot : Parts) {
        ShdShaderClass* shader = slot.Part->Peek_Shader();
        if (shader == nullptr) {
            continue;
        }
        for (int i = 0; i < shader->Get_Texture_Count(); ++i) {
            const TextureClass* texture = shader->Peek_Texture(i);
            if (texture == nullptr) {
                continue;
            }
            const char* path = texture->Get_Full_Path();
            // An empty full path falls back to the texture name.
            list.Add(PooledStringClass(
                path != nullptr && path[0] != 0 ? path : texture->Get_Texture_Name()));
        }
    }
    RenderObjectClass::Add_Dependencies(list, textures_only);
}
