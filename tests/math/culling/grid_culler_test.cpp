// The grid: cell layout from bounds, placement of objects, re-filing and the cell range a gather
// visits.

#include "culling_test_support.h"

#include "math/culling/grid_culler.h"

#include <gtest/gtest.h>

using namespace culltest;

namespace {

// Expected layout per axis for one set of bounds; OriginX is the grid's low x corner after any
// widening.
struct LayoutCase {
    const char* Name;
    Float3Class Min;
    Float3Class Max;
    int32_t Counts[3];
    float CellSize[3];
    float OriginX;
};

class GridLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// In the ±500 row, 16 cells of 62.5 per axis make 4096. Halving x and then y gives 32 * 32 * 16 =
// 16384, the default maximum, so z keeps 62.5 although that exceeds 15. The flat row widens x from
// 0.5 to 20.5, starting at -10, for two cells of 10.25.
TEST_P(GridLayoutTest, HalvesTheWidestCellsUntilSmallEnough) {
    const LayoutCase& c = GetParam();
    GridCullerClass grid;
    grid.Set_Grid_Bounds(c.Min, c.Max, 15.0f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(c.Counts[k], grid.Get_Cell_Count(k)) << "axis " << k;
        EXPECT_FLOAT_EQ(c.CellSize[k], grid.Get_Cell_Size()[k]) << "axis " << k;
    }
    EXPECT_FLOAT_EQ(c.OriginX, grid.Get_Origin().x);
}

INSTANTIATE_TEST_SUITE_P(Bounds, GridLayoutTest,
                         ::testing::Values(LayoutCase{"default",
                                                      Float3Class(-100, -100, -100),
                                                      Float3Class(100, 100, 100),
                                                      {16, 16, 16},
                                                      {12.5f, 12.5f, 12.5f},
                                                      -100},
                                           LayoutCase{"plus_minus_500",
                                                      Float3Class(-500, -500, -500),
                                                      Float3Class(500, 500, 500),
                                                      {32, 32, 16},
                                                      {31.25f, 31.25f, 62.5f},
                                                      -500},
                                           LayoutCase{"flat_x_widened",
                                                      Float3Class(0, 0, 0),
                                                      Float3Class(0.5f, 100, 30),
                                                      {2, 8, 2},
                                                      {10.25f, 12.5f, 15.0f},
                                                      -10},
                                           LayoutCase{"smaller_than_a_cell",
                                                      Float3Class(0, 0, 0),
                                                      Float3Class(5, 5, 5),
                                                      {1, 1, 1},
                                                      {5, 5, 5},
                                                      0}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             // The param's Name becomes the test-name suffix, so each must be
                             // unique and made only of letters, digits and underscores.
                             return info.param.Name;
                         });

TEST(GridCullerTest, NewGridHasTheDefaults) {
    GridCullerClass grid;
    EXPECT_EQ(16, grid.Get_Cell_Count(0));
    EXPECT_FLOAT_EQ(15.0f, grid.Get_Largest_Extent());
    EXPECT_EQ(16384, grid.Get_Max_Cell_Count());
    // 8191 is 2 * 4096 - 1 for the 16 * 16 * 16 cells of the default grid.
    EXPECT_EQ(8191, grid.Get_Statistics().NodeCount);
    EXPECT_EQ(0, grid.Get_Object_Count());
    // Later bounds leave the statistics alone until they are reset.
    grid.Set_Grid_Bounds(Float3Class(-500, -500, -500), Float3Class(500, 500, 500), 100);
    EXPECT_EQ(8191, grid.Get_Statistics().NodeCount);
    grid.Reset_Statistics();
    // After the ±500 bounds the grid has 32 * 32 * 16 = 16384 cells, and only the reset brings the
    // count to 2 * 16384 - 1 = 32767.
    EXPECT_EQ(2 * 16384 - 1, grid.Get_Statistics().NodeCount);
}

class GridPlacementTest : public ::testing::Test {
protected:
    // Unlinks every object before the members are destroyed; objects_ is declared after grid_ and
    // so is freed first, and the grid must not be left holding those pointers.
    ~GridPlacementTest() override {
        for (auto& obj : objects_) {
            grid_.Unlink_Object(obj.get());
        }
    }
    // Sets the cull box before linking so Link_Object files the object by it; Id is the object's
    // index in objects_.
    Cullable* Add(const CenterBoxClass& box) {
        objects_.push_back(std::make_unique<TestObject>(static_cast<int>(objects_.size())));
        objects_.back()->Set_Cull_Box(box);
        grid_.Link_Object(objects_.back().get());
        return objects_.back().get();
    }
    GridCullerClass grid_; // -100 .. 100, 16 cells of 12.5, largest extent 15
    std::vector<std::unique_ptr<TestObject>> objects_;
};

TEST_F(GridPlacementTest, ObjectsGoToTheCellOfTheirCentreOrToTheOverflowList) {
    struct Case {
        CenterBoxClass Box;
        int32_t Cell;
    } cases[] = {
        {Box(-100, -100, -100, 1, 1, 1), 0},                  // at the origin
        {Box(-87.5f, -100, -100, 1, 1, 1), 1},                // the next cell's edge
        {Box(-100, -87.4f, -75, 1, 1, 1), 16 * (1 + 16 * 2)}, // j 1, k 2
        {Box(0, 0, 0, 15, 15, 15), 8 + 16 * (8 + 16 * 8)},    // extent equal to the limit
        {Box(0, 0, 0, 15.01f, 1, 1), -1},                     // too large
        {Box(-100.01f, 0, 0, 1, 1, 1), -1},                   // below the origin
        {Box(0, 100, 0, 1, 1, 1), -1},                        // on the far side
        {Box(0, 0, std::nanf(""), 1, 1, 1), -1},              // no centre at all
        {Box(0, 3e38f, 0, 1, 1, 1), -1},                      // beyond any cell number
    };
    // Cell numbers are i + 16 * (j + 16 * k), with i = floor((x + 100) / 12.5). A y of -87.4 gives
    // j = floor(12.6 / 12.5) = 1 and a z of -75 gives k = 2, so the cell is 528. A centre at 100
    // gives 16, one past the last cell, hence overflow.
    for (const Case& c : cases) {
        Cullable* obj = Add(c.Box);
        EXPECT_EQ(c.Cell, grid_.Get_Object_Cell(obj))
            << c.Box.Center.x << ", " << c.Box.Center.y << ", " << c.Box.Center.z;
    }
}

TEST_F(GridPlacementTest, ObjectMovedRefilesOnlyOnAChangeOfCell) {
    Cullable* a = Add(Box(1, 1, 1, 1, 1, 1));
    Cullable* b = Add(Box(2, 2, 2, 1, 1, 1));
    const int32_t cell = grid_.Get_Object_Cell(a);
    ASSERT_EQ(cell, grid_.Get_Object_Cell(b));
    EXPECT_EQ(b, grid_.Peek_Cell(cell));    // newest first
    a->Set_Cull_Box(Box(3, 3, 3, 2, 2, 2)); // same cell: the list keeps its order
    EXPECT_EQ(b, grid_.Peek_Cell(cell));
    EXPECT_EQ(a, GridCullerClass::Next_In_Cell(b));
    a->Set_Cull_Box(Box(3, 3, 3, 16, 2, 2)); // grows past the limit
    EXPECT_EQ(-1, grid_.Get_Object_Cell(a));
    EXPECT_EQ(a, grid_.Peek_Overflow());
    // With a gone, b is alone in the cell list.
    EXPECT_EQ(nullptr, GridCullerClass::Next_In_Cell(b));
    // Moving back within the grid takes a off the overflow list and puts it in the cell of its new
    // centre.
    a->Set_Cull_Box(Box(50, 50, 50, 1, 1, 1));
    EXPECT_EQ(grid_.Cell_Index_Of(Float3Class(50, 50, 50)), grid_.Get_Object_Cell(a));
    EXPECT_EQ(nullptr, grid_.Peek_Overflow());
    EXPECT_EQ(2, grid_.Get_Object_Count());
}

TEST_F(GridPlacementTest, APointFarOutsideFindsOnlyBoxesThatHoldIt) {
    Add(Box(99, 99, 99, 1, 1, 1));                        // border cell
    Cullable* huge = Add(Box(0, 0, 0, 1000, 1000, 1000)); // overflow, holds the point
    Add(Box(500, 0, 0, 1, 1, 1));                         // overflow, misses it
    // Empties the collection list so the count and First_Collected reflect this gather alone.
    grid_.Clear_Collected();
    // The point is beyond the grid, so only overflow objects can hold it; the border-cell box is
    // not returned.
    EXPECT_EQ(1, grid_.Gather_At_Point(Float3Class(900, 900, 900)));
    EXPECT_EQ(huge, grid_.First_Collected());
}

TEST_F(GridPlacementTest, NewBoundsRefileEveryObjectAndLeaveThemCollected) {
    std::mt19937 rng(3);
    for (int i = 0; i < 100; ++i) {
        Add(Random_Box(rng, 150));
    }
    // With a limit of 40 every object is checked again; the extent test below is inclusive, as the
    // case with extent 15 showed.
    grid_.Set_Grid_Bounds(Float3Class(-200, -200, -200), Float3Class(200, 200, 200), 40);
    EXPECT_EQ(100u, Collected(grid_).size());
    EXPECT_EQ(100, grid_.Get_Object_Count());
    for (auto& obj : objects_) {
        const CenterBoxClass& b = obj->Get_Cull_Box();
        const bool fits = b.Extent.x <= 40 && b.Extent.y <= 40 && b.Extent.z <= 40;
        EXPECT_EQ(fits ? grid_.Cell_Index_Of(b.Center) : -1, grid_.Get_Object_Cell(obj.get()));
    }
}

TEST_F(GridPlacementTest, UnlinkingFromTheMiddleOfAListKeepsTheRest) {
    Cullable* a = Add(Box(1, 1, 1, 1, 1, 1));
    Cullable* b = Add(Box(1, 1, 1, 1, 1, 1));
    Cullable* c = Add(Box(1, 1, 1, 1, 1, 1));
    const int32_t cell = grid_.Get_Object_Cell(a);
    // Unlinking b joins c directly to a.
    grid_.Unlink_Object(b);
    EXPECT_EQ(c, grid_.Peek_Cell(cell));
    EXPECT_EQ(a, GridCullerClass::Next_In_Cell(c));
    // -2 marks an object linked to no list, distinct from -1 for the overflow list.
    EXPECT_EQ(-2, grid_.Get_Object_Cell(b));
    grid_.Clear_Collected();
    // a and c share the cell and both hold the point; b is no longer found.
    EXPECT_EQ(2, grid_.Gather_At_Point(Float3Class(1, 1, 1)));
}

} // namespace
