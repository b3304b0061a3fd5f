// The prototype loader list: the engine's rows from the start, the rows the libraries above it
// append when they install themselves, consulted by the asset manager whether it was built before
// or after them.

#include "../model_file_builder.h"

#include "engine/assets/asset_manager.h"
#include "engine/assets/prototype_loader_list.h"
#include "engine/objects/box_null_loaders.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/diagnostics/debug_hooks.h"
#include "foundation/files/memory_file.h"
#include "meshes/loading/mesh_prototype.h"
#include "support/render_hooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t PROBE_CHUNK = 0x5100;

// A prototype named by its chunk's bytes.
class ProbePrototype : public AssetPrototypeClass {
public:
    // Holds its own copy of the name, so the text read from the chunk stays valid after the reader
    // moves on.
    explicit ProbePrototype(std::string name) : Name(std::move(name)) {}
    const char* Get_Name() const override { return Name.c_str(); }

private:
    std::string Name;
};

// Reads the chunk's whole payload as the name, so a chunk holding {'R','o','c','k'} gives a
// prototype named "Rock"; the caller owns the returned prototype.
AssetPrototypeClass* Load_Probe(ChunkReaderClass& reader) {
    std::string name(reader.Get_Chunk_Length(), '\0');
    reader.Read(name.data(), static_cast<uint32_t>(name.size()));
    return new ProbePrototype(name);
}

// Loads exactly as Load_Probe but is a separate function, so a row naming it counts as a different
// loader for the same chunk.
AssetPrototypeClass* Load_Other_Probe(ChunkReaderClass& reader) {
    return Load_Probe(reader);
}

// Collects only warning-level debug messages, cleared before each case, so tests can compare the
// exact warning text.
std::vector<std::string> Warnings;
int Record_Warning(int level, const char* text) {
    if (level == DEBUG_LEVEL_WARNING) {
        Warnings.emplace_back(text);
    }
    return 0;
}

class PrototypeLoaderListTest : public ::testing::Test {
protected:
    // Reset comes first, so each test starts from the engine's own rows without rows appended by
    // earlier tests.
    void SetUp() override {
        PrototypeLoaderListClass::Reset();
        Warnings.clear();
        Previous_Hook = Set_Debug_Message_Hook(Record_Warning);
    }
    void TearDown() override {
        Set_Debug_Message_Hook(Previous_Hook);
        PrototypeLoaderListClass::Reset();
        // After the second Reset, the render hooks are installed again, so the list once more
        // holds the rows they add for whatever runs next.
        test_support::Install_Render_Hooks();
    }

    static std::vector<uint32_t> Listed_Chunk_Ids() {
        std::vector<uint32_t> ids;
        for (int i = 0; i < PrototypeLoaderListClass::Get_Count(); ++i) {
            ids.push_back(PrototypeLoaderListClass::Get_Loader(i).Chunk_Id());
        }
        return ids;
    }

    DebugMessageHookType Previous_Hook = nullptr;
};

// The list right after Reset, in its stored order: 0x000 is the mesh row and 0x740 the box row, as
// the warnings below name them.
const std::vector<uint32_t> ENGINE_IDS = {0x000, 0x300, 0x420, 0x740, 0x700, 0x400, 0x600, 0x750};

TEST_F(PrototypeLoaderListTest, ARowAppendedByALibraryReachesTheManagerWhicheverComesFirst) {
    const std::vector<uint8_t> file_bytes =
        model_file::Builder()
            .Chunk(PROBE_CHUNK, {'R', 'o', 'c', 'k'})
            .Chunk(0x740, {1, 2, 3})   // a box record of the wrong size
            .Chunk(0x5300, {'M', 'u'}) // no loader
            .Bytes();
    // Both orders are run to show that the manager sees rows appended after it was built.
    for (const bool manager_first : {false, true}) {
        SCOPED_TRACE(manager_first ? "manager first" : "row first");
        PrototypeLoaderListClass::Reset();
        Warnings.clear();
        std::unique_ptr<OV3DAssetManager> manager;
        if (manager_first) {
            manager = std::make_unique<OV3DAssetManager>();
        }
        ASSERT_TRUE(PrototypeLoaderListClass::Append({PROBE_CHUNK, "probe", Load_Probe}));
        if (!manager_first) {
            manager = std::make_unique<OV3DAssetManager>();
        }
        // Nine is the eight engine rows plus the probe, with the probe last, at index 8.
        ASSERT_EQ(manager->Get_Loader_Count(), 9);
        EXPECT_EQ(manager->Get_Loader(8)->Chunk_Id(), PROBE_CHUNK);
        // The same row again registers nothing more.
        ASSERT_TRUE(PrototypeLoaderListClass::Append({PROBE_CHUNK, "probe", Load_Probe}));
        EXPECT_EQ(manager->Get_Loader_Count(), 9);

        MemoryFileClass file(file_bytes);
        // The load still reports success although one chunk has no loader and the box chunk has
        // the wrong size; only the probe chunk becomes a prototype.
        EXPECT_TRUE(manager->Load_3D_Assets(file));
        ASSERT_EQ(manager->Get_Prototype_Count(), 1);
        EXPECT_STREQ(manager->Get_Prototype(0)->Get_Name(), "Rock");
        // The undersized box chunk gives no prototype and no warning: the only warning is for the
        // chunk without a loader.
        EXPECT_EQ(Warnings, std::vector<std::string>{"Model chunk 0x5300: no loader; skipped.\n"});
    }
}

// Both the hooks' rows and the probe row go in twice without adding duplicates or warnings; the
// order is engine rows, then 0x900 and 0xB00, then the probe.
TEST_F(PrototypeLoaderListTest, InstallingTwiceAddsNoRow) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        test_support::Install_Render_Hooks();
        EXPECT_TRUE(PrototypeLoaderListClass::Append({PROBE_CHUNK, "probe", Load_Probe}));
        std::vector<uint32_t> expected = ENGINE_IDS;
        expected.insert(expected.end(), {0x900, 0xB00, PROBE_CHUNK});
        EXPECT_EQ(Listed_Chunk_Ids(), expected);
        OV3DAssetManager manager;
        EXPECT_EQ(manager.Get_Loader_Count(), static_cast<int>(expected.size()));
    }
    EXPECT_TRUE(Warnings.empty());
}

TEST_F(PrototypeLoaderListTest, TheMeshRowKeepsItsPlaceAndSkipsMeshesUntilTheMeshesFillIt) {
    EXPECT_EQ(Listed_Chunk_Ids(), ENGINE_IDS);
    const std::vector<uint8_t> file_bytes = model_file::Builder().Chunk(0x000, {0}).Bytes();
    {
        OV3DAssetManager manager;
        MemoryFileClass file(file_bytes);
        // Before the hooks run, row 0 exists but has no loader yet, so the mesh chunk is skipped
        // with a warning.
        manager.Load_3D_Assets(file);
        EXPECT_EQ(manager.Get_Prototype_Count(), 0);
        ASSERT_EQ(Warnings.size(), 1u);
        EXPECT_EQ(Warnings[0], "Model chunk 0x000 (mesh): not supported yet; skipped.\n");
    }
    test_support::Install_Render_Hooks();
    // Installing fills row 0 in place: row 1 still holds 0x300, so no row was inserted or moved.
    EXPECT_EQ(PrototypeLoaderListClass::Get_Loader(0).Get_Row().Load, Load_Mesh_Prototype);
    EXPECT_EQ(PrototypeLoaderListClass::Get_Loader(1).Chunk_Id(), 0x300u);
}

TEST_F(PrototypeLoaderListTest, ASecondLoaderForAListedChunkIsRefused) {
    ASSERT_TRUE(PrototypeLoaderListClass::Append({PROBE_CHUNK, "probe", Load_Probe}));
    struct Case {
        PrototypeLoaderRowStruct row;
        const char* warning;
    };
    // One refusal hits an engine row and one hits an appended row. The warning names the loader
    // that already holds the chunk.
    const Case cases[] = {
        {{0x740, "probe", Load_Probe},
         "Prototype loader for chunk 0x740 (probe) refused: the box loader has it.\n"},
        {{PROBE_CHUNK, "other probe", Load_Other_Probe},
         "Prototype loader for chunk 0x5100 (other probe) refused: the probe loader has it.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.Name);
        Warnings.clear();
        EXPECT_FALSE(PrototypeLoaderListClass::Append(c.row));
        ASSERT_EQ(Warnings.size(), 1u);
        EXPECT_EQ(Warnings[0], c.warning);
    }
    // Both refusals leave the count at nine, and rows 3 and 8 keep their first loaders.
    EXPECT_EQ(PrototypeLoaderListClass::Get_Count(), 9);
    EXPECT_EQ(PrototypeLoaderListClass::Get_Loader(3).Get_Row().Load, Load_Box_Prototype);
    EXPECT_EQ(PrototypeLoaderListClass::Get_Loader(8).Get_Row().Load, Load_Probe);
}

} // namespace
