#include "engine/asset_manager.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/diagnostics/debug_hooks.h"
#include "foundation/files/memory_file.h"
#include "shaderlib/loader/shd_mesh_asset_loader.h"
#include "shaderlib/shader_lib_hooks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Last_Warning;
int Record(int level, const char* text) {
    if (level == DEBUG_LEVEL_WARNING) {
        Last_Warning = text;
    }
    return 0;
}

TEST(ShaderMeshLoader, RegisteredLastByTheAssetManager) {
    Install_Shader_Library_Hooks();
    OV3DAssetManager manager;
    ShdMeshAssetLoaderClass& loader = ShdMeshAssetLoaderClass::Get_Static_Loader();
    EXPECT_EQ(loader.Chunk_Id(), 0xB00u);
    EXPECT_EQ(loader.Chunk_Type(), 0xB00u);
    ASSERT_GT(manager.Get_Loader_Count(), 0);
    EXPECT_EQ(manager.Get_Loader(manager.Get_Loader_Count() - 1), &loader);
    EXPECT_EQ(manager.Find_Prototype_Loader(0xB00), &loader);
    ShdMeshAssetLoaderClass::Register_Loader(nullptr);
}

TEST(ShaderMeshLoader, ShaderMeshChunksAreRefusedCleanly) {
    MemoryFileClass out;
    {
        ChunkWriterClass writer(&out);
        writer.Start_Chunk(0xB00);
        writer.Start_Chunk(0xB01);
        writer.Write(uint32_t{7});
        writer.Finish_Chunk();
        writer.Finish_Chunk();
    }
    Install_Shader_Library_Hooks();
    DebugMessageHookType previous = Set_Debug_Message_Hook(Record);
    OV3DAssetManager manager;
    MemoryFileClass file(out.Get_Bytes());
    EXPECT_TRUE(manager.Load_3D_Assets(file));
    Set_Debug_Message_Hook(previous);
    EXPECT_EQ(manager.Get_Prototype_Count(), 0);
    EXPECT_NE(Last_Warning.find("0xB00"), std::string::npos) << Last_Warning;
    EXPECT_NE(Last_Warning.find("not supported yet"), std::string::npos) << Last_Warning;
}

} // namespace
