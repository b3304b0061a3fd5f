#pragma once
// The loader and model-data tests' fixture: an asset manager that hands out named textures and
// loads meshes through the meshes library's hook, with the engine's switches put back after.

#include "engine/assets/asset_manager.h"
#include "engine/ov3d.h"
#include "mesh_model_writer.h"
#include "meshes/loading/mesh_prototype.h"
#include "meshes/mesh_hooks.h"

#include <gtest/gtest.h>

#include <memory>

namespace meshmodel {

class MeshModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Install_Mesh_Hooks();
        Manager = std::make_unique<OV3DAssetManager>();
    }
    void TearDown() override {
        Manager.reset();
        OV3D::Set_Prelit_Mode(1);
        OV3D::Set_Automatic_Sort_Levels(false);
        OV3D::Set_Modulate_2X_Lighting(false);
        OV3D::Set_NPatches_Level(1);
        OV3D::Set_NPatches_Gap_Filling(1);
    }

    std::unique_ptr<OV3DAssetManager> Manager;
};

} // namespace meshmodel
