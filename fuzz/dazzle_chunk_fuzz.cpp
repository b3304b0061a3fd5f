// Reads outside bytes as a run of chunks: each 0x900 chunk through the dazzle loader (a
// prototype, then a dazzle made from it), each 0x10002 chunk as dazzle save data through its
// persist factory. Every dazzle made is bounded, cloned, scaled and drawn into an occlusion
// raster. Every read must stay inside the data.
#include "engine/objects/camera.h"
#include "engine/occlusion/occlusion_raster.h"
#include "engine/scene/render_context.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/files/memory_file.h"
#include "foundation/saveload/save_load_mgr.h"
#include "fuzz_dazzle_types.h"
#include "fuzz_quiet.h"
#include "meshes/dazzle/dazzle.h"
#include "meshes/dazzle/dazzle_loader.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

constexpr uint32_t DAZZLE_FACTORY_CHUNK = 0x10002;
const char* const TYPES =
    "[Dazzles_List]\n1=Lamp\n2=Star\n[Lamp]\nHaloScaleX=0\n[Star]\nRadius=3\n";

void Exercise(RenderObjectClass* object, OcclusionRasterClass& raster, CameraObjClass& camera) {
    if (object == nullptr) {
        return;
    }
    if (object->Get_Class_Id() != Dazzle::CLASSID_DAZZLE) {
        object->Release_Ref();
        return;
    }
    Dazzle& dazzle = *static_cast<Dazzle*>(object);
    if (dazzle.Get_Dazzle_Type() < static_cast<uint32_t>(Dazzle::Get_Type_Count()) &&
        Dazzle::Get_Type(dazzle.Get_Dazzle_Type()) == nullptr) {
        __builtin_trap();
    }
    BallClass sphere;
    dazzle.Get_Local_Bounding_Sphere(sphere);
    dazzle.Scale(2.0f);
    RenderContextClass context(camera, RenderContextClass::VISIBILITY_OCCLUSION_RASTER);
    context.Occlusion_Raster = &raster;
    dazzle.Render_Visibility(context);
    if (RenderObjectClass* copy = dazzle.Clone()) {
        copy->Release_Ref();
    }
    object->Release_Ref();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Quiet();
    if (size > (1u << 22)) {
        return 0;
    }
    static const bool types = (Fuzz_Dazzle_Types(TYPES), true);
    (void)types;
    static CameraObjClass camera;
    camera.Set_Position(Float3Class(0.0f, 0.0f, 10.0f));
    OcclusionRasterClass raster;
    raster.Set_Camera(&camera);
    raster.Set_Resolution(16, 16);
    raster.Get_Buffer().Clear();

    MemoryFileClass file(data, size);
    ChunkReaderClass reader(&file);
    while (reader.Enter_Chunk()) {
        if (reader.Get_Chunk_Id() == DazzleAssetLoaderClass::CHUNK_ID) {
            std::unique_ptr<AssetPrototypeClass> prototype(DazzleAssetLoaderClass::Load(reader));
            if (prototype == nullptr || prototype->Get_Name() == nullptr) {
                __builtin_trap();
            }
            Exercise(prototype->Create(), raster, camera);
        } else if (reader.Get_Chunk_Id() == DAZZLE_FACTORY_CHUNK) {
            PersistObjectClass* loaded = SaveLoadMgrClass::Load_Object(reader);
            Exercise(dynamic_cast<RenderObjectClass*>(loaded), raster, camera);
        }
        reader.Leave_Chunk();
    }
    // Drops the addresses the loads recorded.
    MemoryFileClass empty;
    ChunkReaderClass none(&empty);
    SaveLoadMgrClass::Load(none, false);
    return 0;
}
