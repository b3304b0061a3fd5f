// The generated-coordinate kinds (camera normal and reflection, facing, axis), the flip-book
// grids and the projection mappers: keys and their bounds, matrices at chosen sync times, and
// the coordinate source each programs on its stage.

#include "device/wrapper/dx8_wrapper.h"
#include "mapper_test_support.h"

#include "meshes/mappers/env_mappers.h"
#include "meshes/mappers/projection_mapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace mappertest;

namespace {

// Texture coordinates (u, v) of the vector (x, y, z, 1).
std::pair<float, float> Map(const Mat44Class& m, float x, float y, float z) {
    // Only the first two rows are used, each as a Float4 whose w is added as the translation for
    // the point's implicit 1.
    const auto row = [&](int r) { return m[r].x * x + m[r].y * y + m[r].z * z + m[r].w; };
    return {row(0), row(1)};
}

DWORD Stage_State(int stage, D3DTEXTURESTAGESTATETYPE state) {
    return DX8Wrapper::Get_DX8_Texture_Stage_State(stage, state);
}

class EnvMapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed sync time, cleared state caches and an identity view make every time- and
        // view-dependent matrix below repeatable.
        OV3D::Set_Sync_Time(1000);
        DX8Wrapper::Invalidate_State_Caches();
        DX8Wrapper::Set_View_Identity();
    }
};

TEST_F(EnvMapperTest, EachKindProgramsItsCoordinateSource) {
    // This ini turns the facing mapper built from it to the reflection vector, while the one built
    // without it uses the normal.
    auto ini = Args("UseReflect=1\n");
    std::vector<std::pair<UVMapperClass*, DWORD>> cases = {
        {new CameraNormalMapperClass(0), D3DTSS_TCI_CAMERASPACENORMAL},
        {new CameraReflectionMapperClass(0), D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR},
        {new FacingMapperClass(0), D3DTSS_TCI_CAMERASPACENORMAL},
        {new FacingMapperClass(*ini, "Args", 0), D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR},
        {new AxisNormalMapperClass(*ini, "Args", 0), D3DTSS_TCI_CAMERASPACENORMAL},
        {new AxisReflectionMapperClass(*ini, "Args", 0), D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR},
        {new GridMapperClass(*ini, "Args", 0), 1u},
        {new GridNormalMapperClass(*ini, "Args", 0), D3DTSS_TCI_CAMERASPACENORMAL},
        {new GridReflectionMapperClass(*ini, "Args", 0), D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR},
        {new GridAxisNormalMapperClass(*ini, "Args", 0), D3DTSS_TCI_CAMERASPACENORMAL},
        {new GridAxisReflectionMapperClass(*ini, "Args", 0),
         D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR},
    };
    // Kind IDs run in step with the cases above; kind 9, the plain grid, is the only one expected
    // not to use normals and to program the plain value 1 as its coordinate source.
    const int32_t kinds[] = {2, 3, 19, 19, 14, 15, 9, 16, 17, 21, 22};
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        UVMapperClass* mapper = cases[i].first;
        // The caches are cleared before each Apply so the states read back are the ones this
        // mapper set.
        DX8Wrapper::Invalidate_State_Caches();
        mapper->Apply(1);
        EXPECT_EQ(Stage_State(0, D3DTSS_TEXCOORDINDEX), cases[i].second);
        EXPECT_EQ(Stage_State(0, D3DTSS_TEXTURETRANSFORMFLAGS), static_cast<DWORD>(D3DTTFF_COUNT2));
        EXPECT_EQ(mapper->Get_Kind_ID(), kinds[i]);
        EXPECT_EQ(mapper->Uses_Normals(), kinds[i] != 9);
        // The clone must report the same kind; mapper and clone are both freed with Release_Ref.
        UVMapperClass* clone = mapper->Clone();
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->Get_Kind_ID(), kinds[i]);
        clone->Release_Ref();
        mapper->Release_Ref();
    }
}

TEST_F(EnvMapperTest, SphereAndFacingMatrices) {
    CameraNormalMapperClass normal(0);
    const Mat44Class m = Matrix_At(normal, 2000);
    EXPECT_EQ(Map(m, 1, -1, 0), std::make_pair(1.0f, 0.0f));

    // The mapper is built at sync time 1000, so at 3000 V has run two seconds: 0.75 + 0.5 * 2 =
    // 1.75, which wraps to 0.25.
    FacingMapperClass facing(*Args("VPerSec=0.5\nVStart=0.75\n"), "Args", 0);
    Mat44Class f = Matrix_At(facing, 3000);
    EXPECT_FLOAT_EQ(facing.Get_V(), 0.25f);
    EXPECT_EQ(Map(f, 0, 0, 1), std::make_pair(1.0f, 0.25f));
    // A copy keeps the running V; a restart goes to 0, not to VStart.
    FacingMapperClass copy(facing);
    EXPECT_FLOAT_EQ(copy.Get_V(), 0.25f);
    facing.Restart();
    EXPECT_EQ(facing.Get_V(), 0.0f);
}

TEST_F(EnvMapperTest, AxisLettersAndTheViewRotation) {
    const struct {
        const char* Text;
        int32_t Axis;
    } letters[] = {{"", 2}, {"Axis=x\n", 0}, {"Axis=Yes\n", 1}, {"Axis=q\n", 2}, {"Axis=\n", 2}};
    for (const auto& c : letters) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(AxisNormalMapperClass(*Args(c.Text), "Args", 0).Get_Axis(), c.Axis);
    }
    AxisNormalMapperClass z(*Args(""), "Args", 0);
    Mat44Class m = Matrix_At(z, 1000);
    // With the z axis and an identity view, the axis itself maps to the centre (0.5, 0.5) and
    // world x to the right edge.
    EXPECT_EQ(Map(m, 0, 0, 1), std::make_pair(0.5f, 0.5f));
    EXPECT_EQ(Map(m, 1, 0, 0), std::make_pair(1.0f, 0.5f));
    AxisNormalMapperClass y(*Args("Axis=Y\n"), "Args", 0);
    m = Matrix_At(y, 1000);
    EXPECT_EQ(Map(m, 1, 0, -1), std::make_pair(1.0f, 0.0f));

    // A view turned a quarter about z: the camera's x is the world's -y.
    D3DMATRIX view = {};
    view.m[0][1] = 1;
    view.m[1][0] = -1;
    view.m[2][2] = 1;
    view.m[3][3] = 1;
    DeviceStateBlock& pending = DX8Wrapper::Peek_Pending_State();
    // The view goes straight into the pending state with VIEW_IDENTITY cleared from Dirty; world x
    // then maps to (0.5, 0) instead of (1, 0.5).
    pending.View = view;
    pending.Dirty &= ~DeviceStateBlock::VIEW_IDENTITY;
    m = Matrix_At(z, 1000);
    EXPECT_EQ(Map(m, 1, 0, 0), std::make_pair(0.5f, 0.0f));
    DX8Wrapper::Set_View_Identity();
}

TEST_F(EnvMapperTest, GridCellsRatesAndDirections) {
    // Width 2^2 gives a 4 by 4 grid of 16 cells each 0.25 wide, and 4 frames a second gives a 250
    // ms period.
    GridMapperClass cells(*Args("Log2Width=2\nFPS=4\n"), "Args", 0);
    EXPECT_EQ(cells.Get_Frame_Count(), 16);
    EXPECT_EQ(cells.Get_Cell_Size(), 0.25f);
    EXPECT_EQ(cells.Get_Frame_Period(), 250u);
    Matrix_At(cells, 2000); // four cells
    EXPECT_EQ(cells.Get_Current_Frame(), 4);
    Mat44Class m = Matrix_At(cells, 2600); // two more, 100 ms kept
    EXPECT_EQ(cells.Get_Current_Frame(), 6);
    // Cell 6 in a grid 4 wide sits at column 6 % 4 = 2 and row 6 / 4 = 1, hence offsets 0.5 and
    // 0.25.
    EXPECT_EQ(m[0].z, 0.5f); // cell 6: column 2, row 1
    EXPECT_EQ(m[1].z, 0.25f);
    // The 150 ms added to the 100 ms kept make one full period, so the frame steps to 7.
    Matrix_At(cells, 2750);
    EXPECT_EQ(cells.Get_Current_Frame(), 7);

    // The clock goes back to 1000 before the mapper is built, so its steps are counted from there.
    OV3D::Set_Sync_Time(1000);
    GridMapperClass backwards(*Args("FPS=-4\nLast=10\nLog2Width=2\n"), "Args", 0);
    // Last = 10 limits the cycle to 10 cells; running backwards it starts on 9, steps down one per
    // 250 ms and wraps from 0 to 9.
    EXPECT_EQ(backwards.Get_Current_Frame(), 9);
    std::vector<int32_t> seen;
    for (uint32_t t = 1250; t <= 3750; t += 250) {
        Matrix_At(backwards, t);
        seen.push_back(backwards.Get_Current_Frame());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{8, 7, 6, 5, 4, 3, 2, 1, 0, 9, 8}));

    // With FPS 0 the frame never moves from the Offset, even 89 seconds later.
    GridMapperClass still(*Args("FPS=0\nOffset=3\n"), "Args", 0);
    Matrix_At(still, 90000);
    EXPECT_EQ(still.Get_Current_Frame(), 3);
    // An Offset past Last wraps: 18 in a cycle of 16 gives 2.
    EXPECT_EQ(
        GridMapperClass(*Args("Offset=18\nLast=16\nLog2Width=2\n"), "Args", 0).Get_Current_Frame(),
        2);

    // A 2 by 2 grid has cells 0.5 wide; cell 3 is column 1, row 1, so the sphere coordinates are
    // squeezed into the quarter from (0.5, 0.5) to (1, 1).
    GridNormalMapperClass sphere(*Args("Log2Width=1\nFPS=0\nOffset=3\n"), "Args", 0);
    m = Matrix_At(sphere, 1000);
    EXPECT_EQ(Map(m, 1, 1, 0), std::make_pair(1.0f, 1.0f));
    EXPECT_EQ(Map(m, -1, -1, 0), std::make_pair(0.5f, 0.5f));
}

TEST_F(EnvMapperTest, GridKeysOutsideTheirRangeAreBounded) {
    // Each key is bounded: 5000 FPS gives a 1 ms period, width 2^40 is cut to 2^30 cells, Last =
    // -3 leaves the whole grid, and Offset = -1 wraps to the last cell.
    GridMapperClass fast(*Args("FPS=5000\nLog2Width=40\nLast=-3\nOffset=-1\n"), "Args", 0);
    EXPECT_EQ(fast.Get_Frame_Period(), 1u);
    EXPECT_EQ(fast.Get_Frame_Count(), 1 << 30);
    EXPECT_EQ(fast.Get_Current_Frame(), (1 << 30) - 1);
    Matrix_At(fast, 1010);
    // Ten 1 ms steps from the last cell wrap round to 9.
    EXPECT_EQ(fast.Get_Current_Frame(), 9);
    GridMapperClass restarted(fast);
    // A copy starts over from the starting cell rather than keeping the running frame, unlike the
    // facing mapper's copy, which keeps its V.
    EXPECT_EQ(restarted.Get_Current_Frame(), (1 << 30) - 1);
}

TEST_F(EnvMapperTest, ProjectionMatricesModesAndChaining) {
    ProjectionMapperClass mapper(0);
    const Mat44Class identity(Float4Class(1, 0, 0, 0), Float4Class(0, 1, 0, 0),
                              Float4Class(0, 0, 1, 0), Float4Class(0, 0, 0, 1));
    mapper.Set_Projection(identity, 64);
    Float3Class q;
    // For size 64 the scale is 62 / 128, so x and y in -1..1 map to 0..62/64 with v flipped: (-1,
    // 1) goes to (0, 0) and (1, -1) to 0.96875 on both.
    mapper.Transform_Point(Float3Class(-1, 1, 5), q);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    mapper.Transform_Point(Float3Class(1, -1, 5), q);
    EXPECT_FLOAT_EQ(q.x, 0.96875f);
    EXPECT_FLOAT_EQ(q.y, 0.96875f);
    EXPECT_EQ(mapper.Peek_Texture_Matrix()[2].z, 0.5f);
    EXPECT_EQ(mapper.Peek_Texture_Matrix()[2].w, 0.5f);
    mapper.Set_Flags(ProjectionMapperClass::FLAG_NEGATE_DEPTH);
    Mat44Class deep = identity;
    deep[2] = Float4Class(0, 0, 2, 0);
    mapper.Set_Projection(deep, 2);
    // With depth negated, a depth scale of 2 becomes -0.5 * 2 = -1 in the texture matrix.
    EXPECT_EQ(mapper.Peek_Texture_Matrix()[2].z, -1.0f);
    EXPECT_NEAR(mapper.Get_Gradient_Direction().z, -1.0f, 1e-6f);
    // For size 2 the scale comes to 0, so every x lands on 0.
    mapper.Set_Projection(identity, 2);
    mapper.Transform_Point(Float3Class(1, 2, 3), q);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.z, 1.0f);
    // The plain projection mapper gives no clone.
    EXPECT_EQ(mapper.Clone(), nullptr);
    mapper.Set_Projection(identity, 0); // bounded: b = 0
    EXPECT_EQ(mapper.Peek_Texture_Matrix()[0].x, 0.0f);

    const struct {
        int32_t Mode;
        DWORD Source;
        DWORD Flags;
    } modes[] = {{0, D3DTSS_TCI_CAMERASPACEPOSITION, D3DTTFF_COUNT2},
                 {1, D3DTSS_TCI_CAMERASPACEPOSITION, 0x103},
                 {2, D3DTSS_TCI_CAMERASPACEPOSITION, D3DTTFF_COUNT2},
                 {3, D3DTSS_TCI_CAMERASPACENORMAL, D3DTTFF_COUNT2}};
    // Modes 0 to 2 take camera-space position and mode 3 the camera-space normal; only mode 1 sets
    // different transform flags.
    for (const auto& c : modes) {
        SCOPED_TRACE(c.Mode);
        DX8Wrapper::Invalidate_State_Caches();
        mapper.Set_Mode(c.Mode);
        mapper.Apply(0);
        EXPECT_EQ(Stage_State(0, D3DTSS_TEXCOORDINDEX), c.Source);
        EXPECT_EQ(Stage_State(0, D3DTSS_TEXTURETRANSFORMFLAGS), c.Flags);
    }
    DX8Wrapper::Invalidate_State_Caches();
    const DWORD before = Stage_State(0, D3DTSS_TEXCOORDINDEX);
    // A mode outside 0..3 programs nothing, so the coordinate source stays as it was.
    mapper.Set_Mode(7);
    mapper.Apply(0);
    EXPECT_EQ(Stage_State(0, D3DTSS_TEXCOORDINDEX), before);

    auto* scale = new ScaleMapperClass(2, 1, 0);
    ChainedProjectionMapperClass chained(scale, 0);
    // The chained mapper must hold its own reference to the scale mapper, since it is still used
    // after the test drops its own.
    scale->Release_Ref();
    chained.Set_Projection(identity, 64);
    const Mat44Class t = chained.Peek_Texture_Matrix();
    Mat44Class product;
    // The product applies the scale after the projection: row 0 is doubled and row 1 kept,
    // matching the scale factors 2 and 1.
    chained.Compute_UV_Matrix(product);
    EXPECT_FLOAT_EQ(product[0].x, 2 * t[0].x);
    EXPECT_FLOAT_EQ(product[0].w, 2 * t[0].w);
    EXPECT_FLOAT_EQ(product[1].y, t[1].y);
    EXPECT_EQ(product[2].w, t[3].w);
    chained.Apply(0);
    // Apply leaves the stored texture matrix exactly as Set_Projection left it.
    EXPECT_EQ(0, std::memcmp(&chained.Peek_Texture_Matrix(), &t, sizeof(t)));
    UVMapperClass* copy = chained.Clone();
    ASSERT_NE(copy, nullptr);
    // A clone wraps a mapper of its own, not the same scale mapper.
    EXPECT_NE(static_cast<ChainedProjectionMapperClass*>(copy)->Peek_Wrapped(), scale);
    copy->Release_Ref();
}

} // namespace
