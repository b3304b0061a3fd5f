#pragma once
// Fixture for the mesh renderer's tests: OV3D on the stand-in's software card (see the scene
// fixture) and an asset manager that makes textures by name and loads model files.

#include "engine/assets/asset_manager.h"
#include "engine/scene/render_context.h"
#include "foundation/files/memory_file.h"
#include "meshes/mesh/mesh.h"
#include "meshes/model/mesh_data.h"
#include "meshes/renderer/mesh_renderer.h"
#include "renderer_models.h"
#include "tests/engine/scene_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace renderertest {

class RendererTest : public scenetest::SceneTest {
protected:
    // With strict, every call the device refuses fails the test.
    void Begin(bool need_pixels, bool strict = false) {
        Start(need_pixels);
        if (strict) {
            d3d8core::Set_Strict(true);
            d3d8core::Set_Violation_Handler(
                [](const std::string& message) { ADD_FAILURE() << "device refused: " << message; });
        }
        Manager = std::make_unique<OV3DAssetManager>();
    }

    void TearDown() override {
        if (Scene != nullptr) {
            Scene->Remove_All_Render_Objects();
        }
        Manager.reset();
        scenetest::SceneTest::TearDown();
    }

    // Loads a file of the given meshes through the asset manager.
    void Load(const std::vector<ModelDesc>& model_descs) {
        ModelWriter w;
        for (const ModelDesc& model_desc : model_descs) {
            Write_Mesh(w, model_desc);
        }
        MemoryFileClass file(w.Bytes_Written());
        ASSERT_TRUE(Manager->Load_3D_Assets(file));
    }

    // A new mesh of the loaded prototype (one reference for the caller).
    Mesh* Create(const char* name) {
        RenderObjectClass* object = Manager->Create_Render_Obj(name);
        EXPECT_NE(object, nullptr) << name;
        if (object == nullptr) {
            return nullptr;
        }
        EXPECT_EQ(object->Get_Class_Id(), RenderObjectClass::CLASSID_MESH);
        return static_cast<Mesh*>(object);
    }

    // Loads one mesh and places a mesh of it in the scene.
    Mesh* Place(const ModelDesc& model_desc, const Mat34Class& where = scenetest::At(0, 0, 0)) {
        Load({model_desc});
        Mesh* mesh = Create(model_desc.Name.c_str());
        return mesh != nullptr ? Add(mesh, where) : nullptr;
    }

    // Renders the mesh into this frame's queues without flushing.
    void Queue(Mesh* mesh) {
        RenderContextClass context(*Camera);
        mesh->Render(context);
    }

    // Flushes the queues in a scene as the frame's end does; the draws made.
    static int Flush_Counting_Draws() {
        DX8Wrapper::Begin_Scene();
        DX8Wrapper::Begin_Statistics_Frame();
        DX8MeshRenderer::Flush();
        DX8Wrapper::End_Statistics_Frame();
        DX8Wrapper::End_Scene(false);
        DX8MeshRenderer::Free_Empty_Batches();
        return DX8Wrapper::Get_Last_Frame_Draw_Calls();
    }

    // The batches of the model's links, in link order.
    static std::vector<MeshBatchClass*> Batches_Of(MeshDataClass* model) {
        std::vector<MeshBatchClass*> batches;
        for (TypedObjectListIteratorClass<MeshRenderLinkClass> it(model->Peek_Render_Links());
             !it.Is_Done(); it.Next()) {
            batches.push_back(it.Peek_Obj()->Batch);
        }
        return batches;
    }

    std::unique_ptr<OV3DAssetManager> Manager;
};

} // namespace renderertest
