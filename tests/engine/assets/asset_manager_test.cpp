/*
 * Checks the asset manager: its loader registry and single instance, the name look-up it registers
 * for the engine, and loading model files chunk by chunk into prototypes. It also covers the
 * built-in NULL object, the case-insensitive prototype, tree, animation and texture tables, load
 * on demand with usage statistics, and the reference counts each table keeps. ModelFile writes
 * chunk streams into memory, NamingLoader is a test loader that counts its loads and live
 * prototypes, and a debug hook records warnings for the tests to inspect. Texture tests run on a
 * scene fixture with a temporary working folder and count textures against a baseline taken at
 * set-up.
 */
#include "../scene_fixture.h"
#include "device/textures/live_textures.h"
#include "device/textures/texture.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/animation/hanim.h"
#include "engine/assets/asset_loader.h"
#include "engine/assets/asset_manager.h"
#include "engine/assets/asset_usage_stats.h"
#include "engine/assets/prototype_loader_list.h"
#include "engine/base/asset_lookup.h"
#include "engine/hierarchy/htree.h"
#include "engine/objects/render_object_base.h"
#include "engine/ov3d.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/diagnostics/debug_hooks.h"
#include "foundation/files/memory_file.h"
#include "meshes/dazzle/dazzle_loader.h"
#include "meshes/loading/mesh_prototype.h"
#include "meshes/mesh_hooks.h"
#include "shaderlib/loader/shd_mesh_asset_loader.h"
#include "shaderlib/shader_lib_hooks.h"
#include "support/render_hooks.h"
#include "support/targa_writer.h"
#include "support/temp_working_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---- Model-file fixtures ----

class ModelFile {
public:
    // File is declared before Writer, so it is built first, before the writer that is handed its
    // address.
    ModelFile() : Writer(&File) {}
    // A chunk holding raw bytes.
    ModelFile& Raw(uint32_t id, const std::string& bytes) {
        // Start and Finish bracket each chunk; an empty payload skips Write and leaves the chunk
        // with no data.
        Writer.Start_Chunk(id);
        if (!bytes.empty()) {
            Writer.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        }
        Writer.Finish_Chunk();
        return *this;
    }
    // A dazzle prototype chunk (0x900) with its name and type.
    ModelFile& Dazzle(const char* name, const char* type = "") {
        Writer.Start_Chunk(0x900);
        // The name and the type each end with a NUL byte; the type defaults to empty.
        Raw(0x901, std::string(name) + '\0');
        Raw(0x902, std::string(type) + '\0');
        Writer.Finish_Chunk();
        return *this;
    }
    // Returns the bytes written so far; chunks added afterwards are not in the returned vector.
    std::vector<uint8_t> Bytes() const { return File.Get_Bytes(); }

private:
    MemoryFileClass File;
    ChunkWriterClass Writer;
};

// A prototype loader for a test chunk id: the chunk's bytes are the prototype's name (empty
// bytes: a prototype without a name).
class NamingLoader : public AssetLoaderClass {
public:
    class Prototype : public AssetPrototypeClass {
    public:
        // Counts itself into the loader's Live on creation and out again on destruction, so tests
        // can see when the manager frees it.
        explicit Prototype(std::string name, int* live) : Name(std::move(name)), Live(live) {
            ++*Live;
        }
        ~Prototype() override { --*Live; }
        // An empty name is reported as null, which the manager treats as a prototype without a
        // name.
        const char* Get_Name() const override { return Name.empty() ? nullptr : Name.c_str(); }
        int Get_Class_Id() const override { return 77; }

    private:
        std::string Name;
        int* Live;
    };

    explicit NamingLoader(uint32_t id) : Id(id) {}
    uint32_t Chunk_Id() const override { return Id; }
    AssetPrototypeClass* Load(ChunkReaderClass& reader) override {
        // Sizes the name to the whole chunk; a zero-length chunk skips the read, and a failed read
        // returns null without counting a load.
        std::string name(reader.Get_Chunk_Length(), '\0');
        if (!name.empty() && reader.Read(name.data(), reader.Get_Chunk_Length()) == 0) {
            return nullptr;
        }
        ++Loads;
        // Building the string from c_str stops at the first NUL byte, so a chunk of zero bytes
        // gives an unnamed prototype.
        return new Prototype(name.c_str(), &Live);
    }
    // Successful loads, including unnamed prototypes that the manager then drops.
    int Loads = 0;
    // Prototypes of this loader that are still alive.
    int Live = 0;

private:
    uint32_t Id;
};

class NamedAnim : public HAnimClass {
public:
    explicit NamedAnim(const char* name) : Name(name) {}
    const char* Get_Name() const override { return Name.c_str(); }

private:
    std::string Name;
};

// Warning-level messages collected by the hook; messages at other levels are ignored.
std::vector<std::string> Warnings;
int Record_Warning(int level, const char* text) {
    if (level == DEBUG_LEVEL_WARNING) {
        Warnings.emplace_back(text);
    }
    return 0;
}

class AssetManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears warnings left by earlier tests and routes debug messages into Record_Warning,
        // keeping the previous hook for TearDown.
        test_support::Install_Render_Hooks();
        Warnings.clear();
        Previous_Hook = Set_Debug_Message_Hook(Record_Warning);
    }
    void TearDown() override { Set_Debug_Message_Hook(Previous_Hook); }

    DebugMessageHookType Previous_Hook = nullptr;
};

// ---- Construction ----

TEST_F(AssetManagerTest, RegistersEveryLoaderInOrder) {
    // No manager exists before construction; the constructor sets the instance pointer and the
    // destructor clears it.
    EXPECT_EQ(OV3DAssetManager::Get_Instance(), nullptr);
    auto manager = std::make_unique<OV3DAssetManager>();
    EXPECT_EQ(OV3DAssetManager::Get_Instance(), manager.get());
    // Built-in chunk ids in registration order; Find_Prototype_Loader must return the loader at
    // the same index.
    const uint32_t expected[] = {0x000, 0x300, 0x420, 0x740, 0x700,
                                 0x400, 0x600, 0x750, 0x900, 0xB00};
    ASSERT_EQ(manager->Get_Loader_Count(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(manager->Get_Loader(i)->Chunk_Id(), expected[i]) << i;
        EXPECT_EQ(manager->Find_Prototype_Loader(expected[i]), manager->Get_Loader(i));
    }
    // The rows of the libraries above: the meshes' own row filled in place, theirs appended.
    const std::pair<uint32_t, PrototypeLoadFunction> libraries[] = {
        {0x000, Load_Mesh_Prototype},
        {0x900, DazzleAssetLoaderClass::Load},
        {0xB00, ShdMeshAssetLoaderClass::Load}};
    // Loaders from the mesh, dazzle and shader libraries are list-backed, and each row's load
    // function must be that library's own entry point.
    for (const auto& [chunk_id, load] : libraries) {
        const auto* loader =
            static_cast<const ListedAssetLoaderClass*>(manager->Find_Prototype_Loader(chunk_id));
        ASSERT_NE(loader, nullptr) << chunk_id;
        EXPECT_EQ(loader->Get_Row().Load, load) << chunk_id;
    }
    // An unregistered id has no loader, and a new manager holds no prototypes.
    EXPECT_EQ(manager->Find_Prototype_Loader(0x123), nullptr);
    EXPECT_EQ(manager->Get_Prototype_Count(), 0);
    manager.reset();
    EXPECT_EQ(OV3DAssetManager::Get_Instance(), nullptr);
}

// The engine's rooms look names up through the manager that exists, the latest one built; a
// manager deleted before it leaves it registered.
TEST_F(AssetManagerTest, RegistersItsLookUpByNameWhileItExists) {
    EXPECT_EQ(AssetLookupClass::Get(), nullptr);
    auto first = std::make_unique<OV3DAssetManager>();
    AssetLookupClass* lookup = AssetLookupClass::Get();
    ASSERT_NE(lookup, nullptr);
    // The tree table takes the new tree, and the look-up finds it under a different case.
    first->Peek_Tree_Table().Add_Tree(new HTree("Tank"));
    EXPECT_EQ(lookup->Get_HTree("tank"), first->Get_HTree("Tank"));
    // NULL also resolves through the look-up; the test expects class id 22 and owns the returned
    // reference.
    RenderObjectClass* object = lookup->Create_Render_Obj("NULL");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->Get_Class_Id(), 22);
    object->Release_Ref();

    auto second = std::make_unique<OV3DAssetManager>();
    AssetLookupClass* second_lookup = AssetLookupClass::Get();
    // The newest manager replaces the registered look-up, and that look-up does not see the first
    // manager's trees.
    EXPECT_NE(second_lookup, lookup);
    EXPECT_EQ(second_lookup->Get_HTree("Tank"), nullptr);
    // Destroying the older manager leaves the newer look-up registered; only the last manager
    // clears it.
    first.reset();
    EXPECT_EQ(AssetLookupClass::Get(), second_lookup);
    second.reset();
    EXPECT_EQ(AssetLookupClass::Get(), nullptr);
}

TEST_F(AssetManagerTest, FirstRegisteredLoaderOfAnIdWins) {
    // The loader outlives the manager, which frees the prototypes it made.
    NamingLoader late_box(0x740);
    OV3DAssetManager manager;
    NamingLoader extra(0x5000);
    manager.Register_Prototype_Loader(&late_box);
    manager.Register_Prototype_Loader(&extra);
    // The null loader is ignored: two real registrations take the count from 10 to 12.
    manager.Register_Prototype_Loader(nullptr);
    EXPECT_EQ(manager.Get_Loader_Count(), 12);
    // The duplicate 0x740 loader stays in the list, but look-ups return the built-in at index 3.
    EXPECT_EQ(manager.Find_Prototype_Loader(0x740), manager.Get_Loader(3));
    EXPECT_EQ(manager.Find_Prototype_Loader(0x5000), &extra);
}

TEST_F(AssetManagerTest, LoaderListGrowsPastItsFirstCapacity) {
    OV3DAssetManager manager;
    std::vector<std::unique_ptr<NamingLoader>> loaders;
    for (uint32_t i = 0; i < 40; ++i) {
        loaders.push_back(std::make_unique<NamingLoader>(0x6000 + i));
        manager.Register_Prototype_Loader(loaders.back().get());
    }
    // 40 loaders added to the 10 built-ins; the last one added must still be found.
    EXPECT_EQ(manager.Get_Loader_Count(), 50);
    EXPECT_EQ(manager.Find_Prototype_Loader(0x6000 + 39), loaders.back().get());
}

// ---- The built-in "NULL" prototype ----

TEST_F(AssetManagerTest, NullNameAlwaysExists) {
    OV3DAssetManager manager;
    for (const char* name : {"NULL", "null", "Null"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(manager.Render_Obj_Exists(name));
        RenderObjectClass* object = manager.Create_Render_Obj(name);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->Get_Class_Id(), 22);
        object->Release_Ref();
    }
    // Deleting NULL has no effect, and NULL is never counted among the prototypes.
    manager.Delete_Prototype("NULL");
    EXPECT_TRUE(manager.Render_Obj_Exists("NULL"));
    EXPECT_FALSE(manager.Render_Obj_Exists("Rock"));
    EXPECT_EQ(manager.Create_Render_Obj("Rock"), nullptr);
    // A null name creates nothing.
    EXPECT_EQ(manager.Create_Render_Obj(nullptr), nullptr);
    EXPECT_EQ(manager.Get_Prototype_Count(), 0);
}

// ---- Model files ----

TEST_F(AssetManagerTest, MixedChunksLoadWhatIsSupportedAndSkipTheRest) {
    // The loader outlives the manager, which frees the prototypes it made.
    NamingLoader test_loader(0x5000);
    OV3DAssetManager manager;
    manager.Register_Prototype_Loader(&test_loader);

    ModelFile model;
    // A mixed stream: an unknown id, three named dazzles, malformed built-in chunks, an unnamed
    // box, an unnamed test prototype, a repeat of Rock in lower case and a named test prototype.
    model.Raw(0x12345, "unknown chunk")
        .Dazzle("Rock")
        .Raw(0x740, std::string(68, '\0')) // a box without a name is dropped
        .Raw(0x100, std::string(36, '\0'))
        .Raw(0x200, std::string(44, '\0'))
        .Raw(0x280, "")
        .Raw(0x2C0, "")
        .Raw(0xB00, "shader mesh")
        .Raw(0x000, "mesh")
        .Raw(0x5000, "") // a prototype without a name is dropped
        .Dazzle("rock")  // the first definition of a name wins
        .Raw(0x5000, "Gun")
        .Dazzle("Star");
    std::vector<uint8_t> bytes = model.Bytes();
    // A last chunk whose declared size runs past the end of the file.
    const uint8_t truncated[] = {0x00, 0x09, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x01};
    // Appends a chunk header whose declared size runs past the end; loading still returns true.
    bytes.insert(bytes.end(), truncated, truncated + sizeof truncated);
    MemoryFileClass file(bytes);

    EXPECT_TRUE(manager.Load_3D_Assets(file));
    // Rock, Gun and Star remain: the repeat, the unnamed box and the unnamed test prototype are
    // refused.
    EXPECT_EQ(manager.Get_Prototype_Count(), 3);
    EXPECT_TRUE(manager.Render_Obj_Exists("ROCK"));
    EXPECT_TRUE(manager.Render_Obj_Exists("Gun"));
    EXPECT_TRUE(manager.Render_Obj_Exists("Star"));
    // The test loader built two prototypes, but only Gun survives, because the unnamed one was
    // freed right away.
    EXPECT_EQ(test_loader.Loads, 2);
    EXPECT_EQ(test_loader.Live, 1);
    EXPECT_EQ(manager.Peek_Tree_Table().Get_Tree_Count(), 0);

    // Every kind not in the build said so.
    std::set<std::string> refused;
    for (const std::string& text : Warnings) {
        if (text.find("not supported yet") != std::string::npos) {
            // Keeps each refusal warning's leading words, cut at the first space after the twelfth
            // character, so that repeats of one kind merge.
            refused.insert(text.substr(0, text.find(' ', 12)));
        }
    }
    // Trees, animations, boxes, meshes and shader meshes load (these malformed ones fail
    // quietly).
    EXPECT_TRUE(refused.empty()) << ::testing::PrintToString(Warnings);

    RenderObjectClass* star = manager.Create_Render_Obj("star");
    ASSERT_NE(star, nullptr);
    // A dazzle prototype creates objects of class id 32.
    EXPECT_EQ(star->Get_Class_Id(), 32);
    star->Release_Ref();

    // Freeing assets deletes the test loader's prototypes but keeps the loaders, so the same bytes
    // load the same three prototypes again.
    manager.Free_Assets();
    EXPECT_EQ(test_loader.Live, 0);
    EXPECT_EQ(manager.Get_Prototype_Count(), 0);
    EXPECT_FALSE(manager.Render_Obj_Exists("Rock"));
    // Loaders stay; the manager loads again.
    MemoryFileClass again(model.Bytes());
    EXPECT_TRUE(manager.Load_3D_Assets(again));
    EXPECT_EQ(manager.Get_Prototype_Count(), 3);
}

TEST_F(AssetManagerTest, PrototypeRemovalAndIteration) {
    OV3DAssetManager manager;
    // An empty table's iterator is done at once and reports a null name and class id -1.
    RenderObjIteratorClass* empty = manager.Create_Render_Obj_Iterator();
    empty->First();
    EXPECT_TRUE(empty->Is_Done());
    EXPECT_EQ(empty->Current_Item_Name(), nullptr);
    EXPECT_EQ(empty->Current_Item_Class_Id(), -1);
    manager.Release_Iterator(empty);
    // Releasing a null iterator is allowed.
    manager.Release_Iterator(nullptr);

    MemoryFileClass file(ModelFile().Dazzle("A").Dazzle("B").Dazzle("C").Bytes());
    ASSERT_TRUE(manager.Load_3D_Assets(file));
    // Deletion ignores case, and unknown or null names do nothing.
    manager.Delete_Prototype("b");
    manager.Delete_Prototype("Nothing");
    manager.Delete_Prototype(nullptr);
    std::vector<std::string> names;
    RenderObjIteratorClass* walk = manager.Create_Render_Obj_Iterator();
    for (walk->First(); !walk->Is_Done(); walk->Next()) {
        names.emplace_back(walk->Current_Item_Name());
        EXPECT_EQ(walk->Current_Item_Class_Id(), 32);
    }
    manager.Release_Iterator(walk);
    // Iteration keeps load order across the removal.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C"}));
}

// Enough names that chains hold several: each is found in either case, a repeat in other case
// is refused and removed ones are gone while the rest of their chains stay.
TEST_F(AssetManagerTest, NamesSharingAChainResolveApart) {
    constexpr int NAMES = 6000;
    std::vector<std::string> names;
    ModelFile model;
    for (int i = 0; i < NAMES; ++i) {
        names.push_back("Proto_" + std::to_string(i));
        model.Dazzle(names.back().c_str());
    }
    OV3DAssetManager manager;
    MemoryFileClass file(model.Bytes());
    ASSERT_TRUE(manager.Load_3D_Assets(file));
    ASSERT_EQ(manager.Get_Prototype_Count(), NAMES);
    // PROTO_17 repeats Proto_17 in another case and is refused; proto_6000 is new, so the count
    // grows by one.
    MemoryFileClass again(
        ModelFile().Dazzle("PROTO_17").Dazzle(("proto_" + std::to_string(NAMES)).c_str()).Bytes());
    manager.Load_3D_Assets(again);
    EXPECT_EQ(manager.Get_Prototype_Count(), NAMES + 1);
    // Every seventh name leaves, proto_500 among them.
    const auto removed = [](int i) { return i % 7 == 3; };
    // 500 % 7 = 3, so Proto_500 is one of the removed names.
    for (int i = 0; i < NAMES; ++i) {
        if (removed(i)) {
            std::string lower = names[i];
            // Deletes through a spelling that starts in lower case, to check that removal ignores
            // case too.
            lower[0] = 'p';
            manager.Delete_Prototype(lower.c_str());
        }
    }
    for (int i = 0; i < NAMES; ++i) {
        std::string upper = names[i];
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(manager.Render_Obj_Exists(names[i].c_str()), !removed(i));
        EXPECT_EQ(manager.Render_Obj_Exists(upper.c_str()), !removed(i));
    }
    EXPECT_FALSE(manager.Render_Obj_Exists("Proto_500"));
    EXPECT_TRUE(manager.Render_Obj_Exists(("Proto_" + std::to_string(NAMES)).c_str()));
    EXPECT_FALSE(manager.Render_Obj_Exists(("Proto_" + std::to_string(NAMES + 1)).c_str()));
    // A removed name loads again.
    MemoryFileClass back(ModelFile().Dazzle("Proto_500").Bytes());
    ASSERT_TRUE(manager.Load_3D_Assets(back));
    EXPECT_TRUE(manager.Render_Obj_Exists("PROTO_500"));
}

TEST_F(AssetManagerTest, LoadByNameAndOnDemand) {
    OV3DAssetManager manager;
    // A missing file and a null path both fail.
    EXPECT_FALSE(manager.Load_3D_Assets("no_such_model.ovm"));
    EXPECT_FALSE(manager.Load_3D_Assets(static_cast<const char*>(nullptr)));

    const std::vector<uint8_t> bytes = ModelFile().Dazzle("Tank.Body").Bytes();
    // Written to the working folder under the part of the object name before the dot, which the
    // on-demand load then reads.
    FILE* out = std::fopen("Tank.ovm", "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);

    AssetUsageStatsClass& stats = AssetUsageStatsClass::Instance();
    stats.Set_Recording(true);
    // Without load on demand nothing is read.
    EXPECT_EQ(manager.Create_Render_Obj("Tank.Body"), nullptr);
    // Statistics keys ignore case: the miss for Tank.Body is counted here as tank.body and below
    // as TANK.BODY.
    EXPECT_EQ(stats.Get_Count(AssetUsageStatsClass::MISSING_ROBJ, "tank.body"), 1);
    manager.Set_Load_On_Demand(true);
    // With load on demand, the same request reads the file and creates the object.
    RenderObjectClass* body = manager.Create_Render_Obj("Tank.Body");
    ASSERT_NE(body, nullptr);
    body->Release_Ref();
    EXPECT_EQ(stats.Get_Count(AssetUsageStatsClass::LOAD_ON_DEMAND_ROBJ, "TANK.BODY"), 1);

    // An animation name without a dot never loads; a missing one is remembered.
    EXPECT_EQ(manager.Get_HAnim("nodot"), nullptr);
    EXPECT_EQ(manager.Get_HAnim("tree.nomotion"), nullptr);
    EXPECT_TRUE(manager.Peek_Anim_Table().Is_Missing("TREE.NOMOTION"));
    // The second request finds the name in the missing list and tries no load, so the on-demand
    // count stays 1.
    EXPECT_EQ(manager.Get_HAnim("tree.nomotion"), nullptr);
    EXPECT_EQ(stats.Get_Count(AssetUsageStatsClass::LOAD_ON_DEMAND_HANIM, "tree.nomotion"), 1);
    EXPECT_EQ(stats.Get_Count(AssetUsageStatsClass::MISSING_HANIM, "tree.nomotion"), 1);
    EXPECT_EQ(manager.Get_HTree("NoTree"), nullptr);
    EXPECT_EQ(stats.Get_Count(AssetUsageStatsClass::MISSING_HTREE, "notree"), 1);
    stats.Set_Recording(false);
    // With recording off, the miss is not counted and the count stays 1.
    manager.Get_HTree("NoTree");
    EXPECT_EQ(stats.Get_Count(AssetUsageStatsClass::MISSING_HTREE, "notree"), 1);
    std::remove("Tank.ovm");
}

// ---- Trees and animations ----

TEST_F(AssetManagerTest, TreeTable) {
    OV3DAssetManager manager;
    HTreeTableClass& trees = manager.Peek_Tree_Table();
    // Add_Tree returns 0 on success and 1 when the name is already present in any case.
    EXPECT_EQ(trees.Add_Tree(new HTree("Tank")), 0);
    EXPECT_EQ(trees.Add_Tree(new HTree("TANK")), 1);
    EXPECT_EQ(trees.Add_Tree(new HTree("Ship")), 0);
    EXPECT_EQ(trees.Get_Tree_Count(), 2);
    EXPECT_EQ(trees.Get_Tree_Index("ship"), 1);
    EXPECT_EQ(trees.Get_Tree_Index("boat"), -1);
    // The manager's Get_HTree searches this table and ignores case.
    EXPECT_EQ(manager.Get_HTree("tank"), trees.Get_Tree(0));
    // Indexes outside 0 to count − 1 give null.
    EXPECT_EQ(trees.Get_Tree(-1), nullptr);
    EXPECT_EQ(trees.Get_Tree(2), nullptr);

    AssetIteratorClass* walk = manager.Create_HTree_Iterator();
    std::vector<std::string> names;
    for (walk->First(); !walk->Is_Done(); walk->Next()) {
        names.emplace_back(walk->Current_Item_Name());
    }
    manager.Release_Iterator(walk);
    // The iterator walks trees in insertion order.
    EXPECT_EQ(names, (std::vector<std::string>{"Tank", "Ship"}));

    manager.Free_Assets();
    // Free_Assets empties the table, while the reference to it stays usable.
    EXPECT_EQ(trees.Get_Tree_Count(), 0);
    EXPECT_EQ(manager.Get_HTree("Tank"), nullptr);
}

TEST_F(AssetManagerTest, TreeTableRefusesTreesPastItsRoom) {
    HTreeTableClass trees;
    char name[16];
    for (int i = 0; i < HTreeTableClass::MAX_TREES; ++i) {
        std::snprintf(name, sizeof name, "t%d", i);
        // Each tree is new to the table, so every add succeeds until the table is full.
        ASSERT_EQ(trees.Add_Tree(new HTree(name)), 0);
    }
    // Past MAX_TREES the table refuses with 1 and keeps its count.
    EXPECT_EQ(trees.Add_Tree(new HTree("one_more")), 1);
    EXPECT_EQ(trees.Get_Tree_Count(), HTreeTableClass::MAX_TREES);
    // Names added earlier stay indexed by insertion order.
    EXPECT_EQ(trees.Get_Tree_Index("t4095"), 4095);
}

TEST_F(AssetManagerTest, AnimationTable) {
    OV3DAssetManager manager;
    NamedAnim* walk = new NamedAnim("Tree.Walk");
    NamedAnim* run = new NamedAnim("Tree.Run");
    EXPECT_TRUE(manager.Add_HAnim(walk));
    EXPECT_TRUE(manager.Add_HAnim(run));
    // The table holds its own reference alongside the creator's.
    EXPECT_EQ(walk->Num_Refs(), 2);

    HAnimClass* found = manager.Get_HAnim("TREE.WALK");
    EXPECT_EQ(found, walk);
    // Get_HAnim hands out a new reference, which the caller releases; Peek_Anim adds none.
    EXPECT_EQ(walk->Num_Refs(), 3);
    found->Release_Ref();
    EXPECT_EQ(manager.Peek_Anim_Table().Peek_Anim("tree.run"), run);

    AssetIteratorClass* iterator = manager.Create_HAnim_Iterator();
    // A set is used because the test does not check iteration order.
    std::set<std::string> names;
    for (iterator->First(); !iterator->Is_Done(); iterator->Next()) {
        names.insert(iterator->Current_Item_Name());
    }
    manager.Release_Iterator(iterator);
    EXPECT_EQ(names, (std::set<std::string>{"Tree.Walk", "Tree.Run"}));

    manager.Peek_Anim_Table().Register_Missing("Tree.Jump");
    manager.Free_Assets();
    // Freeing assets drops the table's reference and leaves only the test's.
    EXPECT_EQ(walk->Num_Refs(), 1);
    EXPECT_EQ(manager.Get_HAnim("Tree.Walk"), nullptr);
    // The missing names stay until the manager goes.
    EXPECT_TRUE(manager.Peek_Anim_Table().Is_Missing("tree.jump"));
    walk->Release_Ref();
    run->Release_Ref();
}

// ---- Textures, made by the real class on the software card ----

class TextureTableTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        // Starts the scene and records how many textures already live, so the counts below cover
        // only this test's textures.
        Start(false);
        Live_Before = LiveTextures::Count();
        // Files load from the working folder.
        working_dir_ = std::make_unique<vn::test::TempWorkingDir>();
        // A real 2×2 image, so that kept.tga can later load in full.
        test_support::Write_Targa("kept.tga", 2, 2, std::vector<uint32_t>(4, 0xFF808080u));
    }
    void TearDown() override {
        // The working folder goes first, before the scene shuts down.
        working_dir_.reset();
        SceneTest::TearDown();
    }
    // Textures alive that the test made.
    int Live_Textures() const { return LiveTextures::Count() - Live_Before; }

    int Live_Before = 0;
    std::unique_ptr<vn::test::TempWorkingDir> working_dir_;
};

TEST_F(TextureTableTest, NamesFoldToLowerCase) {
    OV3DAssetManager manager;
    TextureClass* a = manager.Get_Texture("Stone.TGA");
    // Both spellings give the same texture, stored under the lower-case name.
    TextureClass* b = manager.Get_Texture("stone.tga");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_STREQ(a->Get_Texture_Name(), "stone.tga");
    // Three references: the table's plus one for each Get_Texture call.
    EXPECT_EQ(a->Num_Refs(), 3);
    EXPECT_EQ(manager.Get_Texture(""), nullptr);
    EXPECT_EQ(manager.Get_Texture(nullptr), nullptr);
    EXPECT_EQ(manager.Get_Texture_Count(), 1);

    // Extra arguments still give a texture; the test expects one mip level.
    TextureClass* bump = manager.Get_Texture("bump.dds", 5, TF_U8V8);
    EXPECT_EQ(bump->Get_Mip_Count(), 1);
    bump->Release_Ref();
    a->Release_Ref();
    b->Release_Ref();
    // Once the test drops its references, releasing the table frees every texture.
    manager.Release_All_Textures();
    EXPECT_EQ(manager.Get_Texture_Count(), 0);
    EXPECT_EQ(Live_Textures(), 0);
}

TEST_F(TextureTableTest, UnusedTexturesGoInBatches) {
    OV3DAssetManager manager;
    char name[32];
    for (int i = 0; i < 600; ++i) {
        std::snprintf(name, sizeof name, "t%03d.tga", i);
        // Each texture keeps only the table's reference.
        manager.Get_Texture(name)->Release_Ref();
    }
    TextureClass* kept = manager.Get_Texture("kept.tga");
    EXPECT_EQ(manager.Get_Texture_Count(), 601);
    // Only kept.tga, still held by the test, survives; the 600 unheld textures go in a single
    // call.
    manager.Release_Unused_Textures();
    EXPECT_EQ(manager.Get_Texture_Count(), 1);
    EXPECT_EQ(Live_Textures(), 1);

    // First use: a preview, the full image still to come. The invalidation finishes that load,
    // then unloads the texture.
    kept->Init();
    // Init leaves a load task pending, with the full image not yet in.
    ASSERT_NE(kept->Peek_Load_Task(), nullptr);
    // Invalidating finishes that task and then unloads the texture, so it is no longer initialized
    // and has no device texture.
    manager.Invalidate_Textures();
    EXPECT_EQ(kept->Peek_Load_Task(), nullptr);
    EXPECT_FALSE(kept->Is_Initialized());
    EXPECT_EQ(kept->Peek_D3D_Texture(), nullptr);

    // Removal drops only the table's reference; the texture lives until the test releases it.
    manager.Remove_Texture(kept);
    EXPECT_EQ(manager.Get_Texture_Count(), 0);
    EXPECT_EQ(Live_Textures(), 1);
    kept->Release_Ref();
    EXPECT_EQ(Live_Textures(), 0);
}

TEST_F(TextureTableTest, FreeAssetsAndDestructionReleaseTheTable) {
    TextureClass* held = nullptr;
    {
        OV3DAssetManager manager;
        held = manager.Get_Texture("a.tga");
        // Held only by the table, so Free_Assets frees it.
        manager.Get_Texture("b.tga")->Release_Ref();
        manager.Free_Assets();
        EXPECT_EQ(Live_Textures(), 1); // the caller still holds a.tga
        // Added after Free_Assets; the manager's destructor releases it at the end of the scope,
        // leaving only a.tga alive.
        manager.Get_Texture("c.tga")->Release_Ref();
    }
    EXPECT_EQ(Live_Textures(), 1);
    held->Release_Ref();
    EXPECT_EQ(Live_Textures(), 0);
}

// A texture that leaves the table is never handed out again by name, however recently that name
// was resolved: the next request makes a new texture, which the table holds.
struct TextureExitCase {
    const char* Label;
    bool Test_Holds; // the test keeps a reference through the exit
    // Takes the texture out of the table, and is given null when the test has already dropped it.
    void (*Take_Out)(OV3DAssetManager& manager, TextureClass* texture);
};

// Where Test_Holds is false, the test releases before the exit, because Release_Unused_Textures
// keeps textures that someone besides the table still holds.
const TextureExitCase TEXTURE_EXIT_CASES[] = {
    {"removed", true, [](OV3DAssetManager& m, TextureClass* t) { m.Remove_Texture(t); }},
    {"released as unused", false,
     [](OV3DAssetManager& m, TextureClass*) { m.Release_Unused_Textures(); }},
    {"all released", true, [](OV3DAssetManager& m, TextureClass*) { m.Release_All_Textures(); }},
    {"assets freed", true, [](OV3DAssetManager& m, TextureClass*) { m.Free_Assets(); }},
};

TEST_F(TextureTableTest, ANameResolvesAfreshOnceItsTextureLeftTheTable) {
    for (const TextureExitCase& exit_case : TEXTURE_EXIT_CASES) {
        SCOPED_TRACE(exit_case.Label);
        OV3DAssetManager manager;
        TextureClass* first = manager.Get_Texture("Rock.tga");
        // A second request in another case adds a reference and drops it, so the table resolves
        // the name twice before the exit.
        manager.Get_Texture("rock.tga")->Release_Ref();
        if (!exit_case.Test_Holds) {
            first->Release_Ref();
            first = nullptr;
        }
        exit_case.Take_Out(manager, first);
        EXPECT_EQ(manager.Get_Texture_Count(), 0);
        // After the exit, only a texture the test still holds is alive.
        EXPECT_EQ(Live_Textures(), first != nullptr ? 1 : 0);
        TextureClass* again = manager.Get_Texture("ROCK.tga");
        ASSERT_NE(again, nullptr);
        // The request makes a new texture with two references: the table's and the test's.
        EXPECT_NE(again, first);
        EXPECT_EQ(again->Num_Refs(), 2);
        EXPECT_EQ(manager.Get_Texture_Count(), 1);
        again->Release_Ref();
        if (first != nullptr) {
            // The old texture keeps only the test's reference, since the table no longer points to
            // it.
            EXPECT_EQ(first->Num_Refs(), 1);
            first->Release_Ref();
        }
    }
    EXPECT_EQ(Live_Textures(), 0);
}

// Names resolved before the table grew resolve to the same textures after.
TEST_F(TextureTableTest, NamesResolveAlikeAcrossTheTableGrowing) {
    OV3DAssetManager manager;
    std::vector<TextureClass*> textures;
    char name[32];
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 300; ++i) {
            // Round 0 asks in lower case and keeps each texture; round 1 asks in upper case after
            // the table has grown and must get the same pointers back.
            std::snprintf(name, sizeof name, round == 0 ? "t%03d.tga" : "T%03d.TGA", i);
            TextureClass* texture = manager.Get_Texture(name);
            if (round == 0) {
                textures.push_back(texture);
            } else {
                EXPECT_EQ(texture, textures[size_t(i)]) << name;
                texture->Release_Ref();
            }
        }
    }
    EXPECT_EQ(manager.Get_Texture_Count(), 300);
    const std::string long_name = std::string(300, 'L') + ".tga";
    TextureClass* long_texture = manager.Get_Texture(long_name.c_str());
    // A 300-character name is folded to lower case in full.
    EXPECT_EQ(long_texture->Get_Texture_Name(), std::string(300, 'l') + ".tga");
    TextureClass* long_again = manager.Get_Texture(std::string(300, 'l').append(".TGA").c_str());
    EXPECT_EQ(long_again, long_texture);
    long_again->Release_Ref();
    long_texture->Release_Ref();
    for (TextureClass* texture : textures) {
        // Each texture holds the table's reference plus the one kept from round 0.
        EXPECT_EQ(texture->Num_Refs(), 2) << texture->Get_Texture_Name();
        texture->Release_Ref();
    }
}

// Names alike but for one byte, at lengths about the eight-byte words a look-up compares, each
// resolve to a texture of their own, however they alternate and in whichever case.
TEST_F(TextureTableTest, NamesAlikeButForOneByteResolveApart) {
    OV3DAssetManager manager;
    std::map<std::string, TextureClass*> textures; // by lower-cased name
    std::vector<std::string> names;
    for (size_t length = 1; length <= 60; ++length) {
        names.emplace_back(length, 'q');
        // For length 1 all three positions are 0, so the same name is added three times.
        for (size_t at : {size_t(0), length / 2, length - 1}) {
            std::string name(length, 'q');
            name[at] = 'R';
            names.push_back(name);
        }
    }
    for (int round = 0; round < 3; ++round) {
        for (const std::string& name : names) {
            std::string spelled = name;
            std::string lower = name;
            for (char& c : spelled) {
                // Round 1 asks in upper case; rounds 0 and 2 repeat the names as built, mixing q
                // and R.
                c = round == 1 ? char(std::toupper(c)) : c;
            }
            for (char& c : lower) {
                c = char(std::tolower(c));
            }
            TextureClass* texture = manager.Get_Texture(spelled.c_str());
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->Get_Texture_Name(), lower);
            // The first texture seen for a lower-case name is kept, and every later request for
            // that name must return it.
            auto [known, added] = textures.emplace(lower, texture);
            EXPECT_EQ(known->second, texture) << spelled;
            texture->Release_Ref();
        }
    }
    // One texture per distinct lower-case name, each held only by the table.
    EXPECT_EQ(manager.Get_Texture_Count(), int(textures.size()));
    for (const auto& [name, texture] : textures) {
        EXPECT_EQ(texture->Num_Refs(), 1) << name;
    }
}

// A program that starts the engine as it is meant to (its libraries' entries, the asset
// manager, OV3D::Init) and nothing else gets textures by name, found by the device layer too.
TEST(AssetManagerPlainStartUp, MakesTexturesTheDeviceLayerFinds) {
    // Empty hook sets first, then the mesh and shader-library entries, as a plain program installs
    // them.
    DX8Wrapper::Set_Resource_Hooks(DeviceResourceHooksStruct{});
    OV3D::Set_Hooks(EngineHooksStruct{});
    Install_Mesh_Hooks();
    Install_Shader_Library_Hooks();
    {
        OV3DAssetManager manager;
        ASSERT_EQ(OV3D::Init(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7E57))), 0);
        TextureClass* stone = manager.Get_Texture("Stone.TGA");
        ASSERT_NE(stone, nullptr);
        EXPECT_STREQ(stone->Get_Texture_Name(), "stone.tga");
        EXPECT_EQ(manager.Get_Texture_Count(), 1);
        bool found = false;
        // The texture must appear in the device layer's list of live textures.
        for (int i = 0; i < LiveTextures::Count(); ++i) {
            found = found || LiveTextures::Get(i) == stone;
        }
        EXPECT_TRUE(found);
        stone->Release_Ref();
        manager.Free_Assets();
        EXPECT_EQ(manager.Get_Texture_Count(), 0);
        // Shutdown returns 0 once the table is empty.
        EXPECT_EQ(OV3D::Shutdown(), 0);
    }
    // Restores the render hooks that the other tests in this file install.
    test_support::Install_Render_Hooks();
}

} // namespace
