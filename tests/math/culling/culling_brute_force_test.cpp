// Every gather of both culling systems against a scan over all objects, on random scenes: after
// filing, after a rebuild, after objects moved through Set_Cull_Box and after removals.

#include "culling_test_support.h"

#include "math/culling/box_tree_culler.h"
#include "math/culling/culler_links.h"
#include "math/culling/grid_culler.h"
#include "win32/runtime/crt.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace culltest;

namespace {

// The grid below spans -RANGE to RANGE on each axis. Boxes, oriented boxes, balls and view volumes
// are all drawn from this scale.
constexpr float RANGE = 300.0f;

// Seed drives both the test's generator and crt::Srand. Objects may be 0 or 3 so that empty and
// tiny scenes are covered, and Rebuild chooses whether the tree is rebuilt halfway through filing.
struct SceneCase {
    unsigned Seed;
    int Objects;
    bool Rebuild; // rebuild the tree once half of the objects are in
};

const SceneCase SCENES[] = {
    {1, 50, true},       {7, 400, true},      {42, 800, true},  {1234, 800, false},
    {99991, 1500, true}, {0xC0FFEE, 3, true}, {31337, 0, true}, {2024, 1000, true},
};

// Both systems hold copies of the same boxes.
struct Scene {
    // Index i in both vectors holds objects created with the same box, so brute force over either
    // vector gives the matching expected set for its system.
    std::vector<Cullable*> TreeObjects;
    std::vector<Cullable*> GridObjects;
    BoxTreeCullerClass Tree;
    GridCullerClass Grid;
};

// Objects found per kind of query, so that a scene whose queries all miss shows up.
struct Tally {
    // Counts brute-force hits over the tree objects. They are checked at the end only for scenes
    // with 400 or more objects.
    size_t Point = 0, Box = 0, Oriented = 0, Ball = 0, Volume = 0;
};

::testing::AssertionResult Same(CullerClass& culler, int32_t pushed,
                                const std::vector<Cullable*>& expected, const char* what) {
    // Checks in order that no object was pushed twice, that the gather's returned count equals the
    // list length, and that the sorted list equals the brute-force set. The count check relies on
    // the list having been cleared just before the gather.
    const std::vector<Cullable*> got = Collected(culler);
    const std::set<Cullable*> unique(got.begin(), got.end());
    if (unique.size() != got.size()) {
        return ::testing::AssertionFailure() << what << ": an object was pushed twice";
    }
    if (pushed != static_cast<int32_t>(got.size())) {
        return ::testing::AssertionFailure()
               << what << ": count " << pushed << " for " << got.size() << " objects";
    }
    if (Sorted(got) != expected) {
        return ::testing::AssertionFailure()
               << what << ": gathered " << got.size() << ", brute force " << expected.size();
    }
    return ::testing::AssertionSuccess();
}

// Each round runs point, box, oriented-box, ball and view-volume queries. Before every gather the
// list is cleared so that only that gather's pushes are compared. Balls are checked on the tree
// only.
void Check_Queries(Scene& scene, std::mt19937& rng, int rounds, Tally& tally) {
    BoxTreeCullerClass& tree = scene.Tree;
    GridCullerClass& grid = scene.Grid;
    for (int r = 0; r < rounds; ++r) {
        // Points: random, and the corners and centres of objects (boundaries are inclusive).
        Float3Class point = Random_Point(rng, RANGE * 1.2f);
        // On odd rounds the point comes from a random object. When r % 4 == 1 (r = 1, 5, ...) it
        // is the object's max corner, Center + Extent. When r % 4 == 3 it is the centre. This
        // exercises the inclusive boundary.
        if (!scene.TreeObjects.empty() && r % 2 == 1) {
            const CenterBoxClass& b =
                scene.TreeObjects[rng() % scene.TreeObjects.size()]->Get_Cull_Box();
            point = r % 4 == 1 ? b.Center + b.Extent : b.Center;
        }
        auto at_point = [&](const CenterBoxClass& b) { return Point_Hits(b, point); };
        // The tally uses the tree objects alone; the grid objects hold the same boxes.
        tally.Point += Brute_Force(scene.TreeObjects, at_point).size();
        tree.Clear_Collected();
        EXPECT_TRUE(Same(tree, tree.Gather_At_Point(point),
                         Brute_Force(scene.TreeObjects, at_point), "tree point"));
        grid.Clear_Collected();
        EXPECT_TRUE(Same(grid, grid.Gather_At_Point(point),
                         Brute_Force(scene.GridObjects, at_point), "grid point"));

        CenterBoxClass box(
            Random_Point(rng, RANGE * 1.2f),
            Float3Class(Uniform(rng, 0, 90), Uniform(rng, 0, 90), Uniform(rng, 0, 90)));
        auto in_box = [&](const CenterBoxClass& b) { return Box_Hits(b, box); };
        tally.Box += Brute_Force(scene.TreeObjects, in_box).size();
        tree.Clear_Collected();
        EXPECT_TRUE(Same(tree, tree.Gather_In_Box(box), Brute_Force(scene.TreeObjects, in_box),
                         "tree box"));
        grid.Clear_Collected();
        EXPECT_TRUE(Same(grid, grid.Gather_In_Box(box), Brute_Force(scene.GridObjects, in_box),
                         "grid box"));

        const OrientedBoxClass obox = Random_Oriented_Box(rng, RANGE);
        auto in_obox = [&](const CenterBoxClass& b) { return Oriented_Box_Hits(b, obox); };
        tally.Oriented += Brute_Force(scene.TreeObjects, in_obox).size();
        tree.Clear_Collected();
        EXPECT_TRUE(Same(tree, tree.Gather_In_Oriented_Box(obox),
                         Brute_Force(scene.TreeObjects, in_obox), "tree oriented box"));
        grid.Clear_Collected();
        EXPECT_TRUE(Same(grid, grid.Gather_In_Oriented_Box(obox),
                         Brute_Force(scene.GridObjects, in_obox), "grid oriented box"));

        // Only the tree is checked against balls in this loop.
        const BallClass ball(Random_Point(rng, RANGE), Uniform(rng, 0, 100));
        auto in_ball = [&](const CenterBoxClass& b) { return Ball_Hits(b, ball); };
        tally.Ball += Brute_Force(scene.TreeObjects, in_ball).size();
        tree.Clear_Collected();
        EXPECT_TRUE(Same(tree, tree.Gather_In_Ball(ball), Brute_Force(scene.TreeObjects, in_ball),
                         "tree ball"));

        const ViewVolumeClass volume = Random_View_Volume(rng, RANGE);
        auto in_volume = [&](const CenterBoxClass& b) { return View_Volume_Hits(b, volume); };
        tally.Volume += Brute_Force(scene.TreeObjects, in_volume).size();
        tree.Clear_Collected();
        EXPECT_TRUE(Same(tree, tree.Gather_In_View_Volume(volume),
                         Brute_Force(scene.TreeObjects, in_volume), "tree view volume"));
        grid.Clear_Collected();
        EXPECT_TRUE(Same(grid, grid.Gather_In_View_Volume(volume),
                         Brute_Force(scene.GridObjects, in_volume), "grid view volume"));
    }
}

class CullingBruteForceTest : public ::testing::TestWithParam<SceneCase> {};

// The scene is checked after filing, after moves, after a rebuild and after removals. The test
// then checks that every object was deleted and that the link and node pools are back to the
// counts they had before the scene existed.
TEST_P(CullingBruteForceTest, GathersMatchAScanOverAllObjects) {
    const SceneCase& c = GetParam();
    std::mt19937 rng(c.Seed);
    crt::Srand(c.Seed);
    // Entries in use: total - free.
    auto tree_links = [] {
        return TreeNodeEntryClass::Get_Pool_Total_Count() -
               TreeNodeEntryClass::Get_Pool_Free_Count();
    };
    auto grid_links = [] {
        return GridCellEntryClass::Get_Pool_Total_Count() -
               GridCellEntryClass::Get_Pool_Free_Count();
    };
    auto nodes = [] {
        return BoxTreeNodeStruct::Get_Pool_Total_Count() - BoxTreeNodeStruct::Get_Pool_Free_Count();
    };
    // The baselines are taken before anything is linked, so the end compares against whatever
    // earlier tests left in use.
    const int32_t tree_links_used = tree_links();
    const int32_t grid_links_used = grid_links();
    const int32_t nodes_used = nodes();
    int deleted = 0;
    Tally tally;
    {
        auto scene = std::make_unique<Scene>();
        // Per the grid file test, an object with any extent above the third argument (20 here)
        // goes to the overflow list instead of a cell.
        scene->Grid.Set_Grid_Bounds(Float3Class(-RANGE, -RANGE, -RANGE),
                                    Float3Class(RANGE, RANGE, RANGE), 20.0f);
        for (int i = 0; i < c.Objects; ++i) {
            const CenterBoxClass box = Random_Box(rng, RANGE);
            Cullable* t = new TestObject(i, &deleted);
            Cullable* g = new TestObject(i, &deleted);
            t->Set_Cull_Box(box);
            g->Set_Cull_Box(box);
            // Success returns 2: the test's reference plus the one the system takes.
            EXPECT_EQ(2, scene->Tree.Link_Object(t));
            EXPECT_EQ(2, scene->Grid.Link_Object(g));
            scene->TreeObjects.push_back(t);
            scene->GridObjects.push_back(g);
            // With Rebuild set, the tree is rebuilt right after object Objects / 2 is linked. For
            // 800 objects that is object 400, and the rest are filed into the rebuilt tree. With 0
            // objects the loop never runs.
            if (c.Rebuild && i == c.Objects / 2) {
                scene->Tree.Rebalance_Tree();
            }
        }
        EXPECT_EQ(c.Objects, scene->Tree.Get_Object_Count());
        EXPECT_EQ(c.Objects, scene->Grid.Get_Object_Count());
        {
            SCOPED_TRACE("filed");
            Check_Queries(*scene, rng, 25, tally);
        }

        // Moves re-file through the holding system.
        for (int i = 0; i < c.Objects; i += 2) {
            // Every even index gets a new box in both systems. Set_Cull_Box re-files each one
            // through the system holding it.
            const CenterBoxClass box = Random_Box(rng, RANGE);
            scene->TreeObjects[i]->Set_Cull_Box(box);
            scene->GridObjects[i]->Set_Cull_Box(box);
        }
        {
            SCOPED_TRACE("moved");
            Check_Queries(*scene, rng, 25, tally);
        }

        // The rebuild here covers a tree whose boxes were changed by the moves.
        scene->Tree.Rebalance_Tree();
        {
            SCOPED_TRACE("rebuilt");
            Check_Queries(*scene, rng, 10, tally);
        }

        // Removals: the systems keep their reference until unlinked.
        for (int i = 0; i < c.Objects; i += 3) {
            // Indexes 0, 3, 6, ... are removed, (Objects + 2) / 3 of them, for example 17 out of
            // 50. After the unlink the test's reference is the only one left, so the release that
            // follows deletes both copies.
            scene->Tree.Unlink_Object(scene->TreeObjects[i]);
            scene->Grid.Unlink_Object(scene->GridObjects[i]);
            EXPECT_EQ(1, scene->TreeObjects[i]->Num_Refs());
            scene->TreeObjects[i]->Release_Ref();
            scene->GridObjects[i]->Release_Ref();
            // Both vectors are nulled at the same indexes and then compacted, so index i still
            // pairs objects with the same box.
            scene->TreeObjects[i] = nullptr;
            scene->GridObjects[i] = nullptr;
        }
        std::erase(scene->TreeObjects, nullptr);
        std::erase(scene->GridObjects, nullptr);
        {
            SCOPED_TRACE("removed");
            Check_Queries(*scene, rng, 10, tally);
        }

        // The systems now hold the only references.
        for (Cullable* obj : scene->TreeObjects) {
            // Dropping the test's references leaves the systems as sole owners, so nothing new is
            // deleted yet. The count stays at the removed pairs: 2 * 17 = 34 for 50 objects.
            obj->Release_Ref();
        }
        for (Cullable* obj : scene->GridObjects) {
            obj->Release_Ref();
        }
        EXPECT_EQ(2 * ((c.Objects + 2) / 3), deleted);
    }
    // Destroying the scene released every remaining object, so each of the 2 * Objects copies has
    // been deleted.
    EXPECT_EQ(2 * c.Objects, deleted);
    // For large scenes, each query kind must have hit something, so the comparisons above were not
    // all between empty sets.
    if (c.Objects >= 400) {
        EXPECT_GT(tally.Point, 5u);
        EXPECT_GT(tally.Box, 20u);
        EXPECT_GT(tally.Oriented, 20u);
        EXPECT_GT(tally.Ball, 20u);
        EXPECT_GT(tally.Volume, 20u);
    }
    // Every link entry and tree node taken by the scene must be back in its pool.
    EXPECT_EQ(tree_links_used, tree_links());
    EXPECT_EQ(grid_links_used, grid_links());
    EXPECT_EQ(nodes_used, nodes());
}

// Test names carry the seed, so a failure can be rerun alone.
INSTANTIATE_TEST_SUITE_P(Seeds, CullingBruteForceTest, ::testing::ValuesIn(SCENES),
                         [](const ::testing::TestParamInfo<SceneCase>& info) {
                             return "seed_" + std::to_string(info.param.Seed);
                         });

} // namespace
