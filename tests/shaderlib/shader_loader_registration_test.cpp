/*
 * Checks how the shader mesh loader is registered with the asset manager and how model files reach
 * it. Install_Shader_Library_Hooks adds the loader for chunk 0xB00 to the global prototype loader
 * list, which the manager consults even for loaders listed after it was made. Mesh bytes come from
 * the shared fixture's writer. Flare_And_Shader_Mesh can place a lens flare chunk ahead of them,
 * so the engine's loader and the library's loader both run over one file. The remaining tests
 * cover prototypes, clones that share parts, and meshes that fail to load.
 */
#include "shd_mesh_fixture.h"

#include "engine/assets/asset_manager.h"
#include "engine/assets/prototype_loader_list.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/memory_file.h"
#include "meshes/mesh_hooks.h"
#include "shaderlib/loader/shd_mesh_asset_loader.h"
#include "shaderlib/mesh/shd_mesh.h"
#include "shaderlib/shader_lib_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A model file of a lens flare (0x900: its name, no type) followed by a shader mesh.
std::vector<uint8_t> Flare_And_Shader_Mesh(const char* flare, const shdtest::MeshDesc& mesh) {
    MemoryFileClass out;
    {
        // The writer lives in its own scope, so it is finished with the memory file before
        // Get_Bytes reads it.
        ChunkWriterClass writer(&out);
        writer.Start_Chunk(0x900);
        writer.Start_Chunk(0x901);
        // The size includes the terminating zero, so "Flare01" writes 8 bytes.
        writer.Write(flare, uint32_t(std::string(flare).size() + 1));
        writer.Finish_Chunk();
        writer.Finish_Chunk();
    }
    std::vector<uint8_t> bytes = out.Get_Bytes();
    const std::vector<uint8_t> shader_mesh = shdtest::Write_Mesh(mesh);
    // The shader mesh follows the flare directly, giving one file with two top-level chunks.
    bytes.insert(bytes.end(), shader_mesh.begin(), shader_mesh.end());
    return bytes;
}

TEST(ShaderMeshLoader, RegisteredLastByTheAssetManager) {
    // Installed before the manager is constructed, so the manager sees the loader from the start.
    Install_Shader_Library_Hooks();
    OV3DAssetManager manager;
    EXPECT_EQ(ShdMeshAssetLoaderClass::Chunk_Type(), 0xB00u);
    ASSERT_GT(manager.Get_Loader_Count(), 0);
    // The cast assumes the manager's loaders are list entries; the last one has to be the shader
    // mesh loader.
    const auto* loader = static_cast<const ListedAssetLoaderClass*>(
        manager.Get_Loader(manager.Get_Loader_Count() - 1));
    EXPECT_EQ(loader->Chunk_Id(), 0xB00u);
    EXPECT_EQ(loader->Get_Row().Load, ShdMeshAssetLoaderClass::Load);
    // A lookup by chunk id returns the same object as the last listed loader.
    EXPECT_EQ(manager.Find_Prototype_Loader(0xB00), loader);
}

// A program that makes the asset manager before the libraries above the engine install
// themselves still loads their models.
TEST(ShaderMeshLoader, LoadersInstalledAfterTheManagerReachIt) {
    // Empties the global list so the manager starts with no loaders, which the 0x900 lookup then
    // confirms.
    PrototypeLoaderListClass::Reset();
    OV3DAssetManager manager;
    EXPECT_EQ(manager.Find_Prototype_Loader(0x900), nullptr);
    // Both hooks are installed only after the manager exists, so the load below works only if the
    // manager sees loaders listed after its construction.
    Install_Mesh_Hooks();
    Install_Shader_Library_Hooks();
    shdtest::MeshDesc mesh;
    mesh.Name = "Probe.Hull";
    mesh.Parts = {shdtest::Quad_Part()};
    MemoryFileClass file(Flare_And_Shader_Mesh("Flare01", mesh));
    EXPECT_TRUE(manager.Load_3D_Assets(file));
    // One prototype per chunk: the flare and the hull.
    EXPECT_EQ(manager.Get_Prototype_Count(), 2);
    const AssetPrototypeClass* flare = manager.Find_Prototype("Flare01");
    ASSERT_NE(flare, nullptr);
    EXPECT_EQ(flare->Get_Class_Id(), RenderObjectClass::CLASSID_DAZZLE);
    const AssetPrototypeClass* hull = manager.Find_Prototype("Probe.Hull");
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->Get_Class_Id(), RenderObjectClass::CLASSID_SHDMESH);
}

TEST(ShaderMeshLoader, AShaderMeshBecomesAPrototypeThatMakesClones) {
    shdtest::MeshDesc desc;
    desc.Name = "Probe.Hull";
    // Two quads, the second made with Quad_Part(2.0f); each has 2 polygons, which gives the 4
    // counted below.
    desc.Parts = {shdtest::Quad_Part(), shdtest::Quad_Part(2.0f)};
    Install_Shader_Library_Hooks();
    OV3DAssetManager manager;
    MemoryFileClass file(shdtest::Write_Mesh(desc));
    EXPECT_TRUE(manager.Load_3D_Assets(file));
    ASSERT_EQ(manager.Get_Prototype_Count(), 1);
    AssetPrototypeClass* prototype = manager.Find_Prototype("Probe.Hull");
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->Get_Class_Id(), RenderObjectClass::CLASSID_SHDMESH);
    // Each call makes a separate render object from the prototype; the test owns both and releases
    // them at the end.
    RenderObjectClass* first = manager.Create_Render_Obj("Probe.Hull");
    RenderObjectClass* second = manager.Create_Render_Obj("Probe.Hull");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(first->Get_Class_Id(), RenderObjectClass::CLASSID_SHDMESH);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->Get_Polygon_Count(), 4);
    // Clones share the prototype's parts.
    EXPECT_EQ(static_cast<ShdMeshClass*>(first)->Peek_Part(1),
              static_cast<ShdMeshClass*>(second)->Peek_Part(1));
    first->Release_Ref();
    second->Release_Ref();
}

TEST(ShaderMeshLoader, AMeshThatDoesNotLoadGivesNoPrototype) {
    shdtest::MeshDesc wrong_first;
    // The first inner chunk is written as 0xB02 instead of the id the loader wants first.
    wrong_first.Name_Id = 0xB02;
    shdtest::MeshDesc short_header;
    // Writes a 12-byte header, which the loader does not accept.
    short_header.Header_Bytes = 12;
    for (const shdtest::MeshDesc& desc : {wrong_first, short_header}) {
        // A fresh install and manager for each case keep one case's prototypes out of the other's
        // count.
        Install_Shader_Library_Hooks();
        OV3DAssetManager manager;
        MemoryFileClass file(shdtest::Write_Mesh(desc));
        // The return value is ignored; only the absence of a prototype matters here.
        manager.Load_3D_Assets(file);
        EXPECT_EQ(manager.Get_Prototype_Count(), 0);
    }
}

} // namespace
