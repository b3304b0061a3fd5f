// The mappers over a vertex coordinate set and the camera-position and bump kinds: argument text
// with defaults and unreadable values, texture matrices at chosen sync times worked out by hand,
// copies and restarts, and the stage states Apply leaves in the device layer's cache.

#include "device/wrapper/dx8_wrapper.h"
#include "mapper_test_support.h"

#include "math/mathlib/math_lib.h"
#include "meshes/mappers/uv_mapper_animated.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace mappertest;

namespace {

// Kept as a float so the expected angles in the rotate, sine and bump checks match the mappers'
// float maths; every use compares within a tolerance.
constexpr float PI = 3.1415927f;

// Holds one reference to a mapper made with new and drops it with Release_Ref when the scope ends,
// so a heap mapper is released even when an assertion leaves the test early.
template <typename Mapper> struct Released {
    Mapper* Object;
    explicit Released(Mapper* object) : Object(object) {}
    ~Released() { Object->Release_Ref(); }
    // Lets calls read like a pointer's; Matrix_At takes the mapper itself, so those calls pass
    // Object dereferenced.
    Mapper* operator->() const { return Object; }
};

// Each failing column reports the row through SCOPED_TRACE, so a mismatch names the row as well as
// the value.
void Expect_Row(const Mat44Class& m, int row, float c0, float c1, float c2, float c3) {
    SCOPED_TRACE(row);
    EXPECT_NEAR(m[row].x, c0, 1e-5f);
    EXPECT_NEAR(m[row].y, c1, 1e-5f);
    EXPECT_NEAR(m[row].z, c2, 1e-5f);
    EXPECT_NEAR(m[row].w, c3, 1e-5f);
}

// Pins the sync clock at 1000 ms before every test, so mappers start there and a time such as 1400
// passed to Matrix_At means 400 ms elapsed.
class UVMapperTest : public ::testing::Test {
protected:
    void SetUp() override { OV3D::Set_Sync_Time(1000); }
};

// Empty text keeps both scales at 1, an unreadable value keeps its default, a trailing "; comment"
// is ignored, and a percent reads as a fraction, so 50% gives 0.5.
TEST_F(UVMapperTest, ScaleKeysDefaultsAndUnreadableValues) {
    const struct {
        const char* Text;
        float U;
        float V;
    } cases[] = {
        {"", 1.0f, 1.0f},
        {"UScale=2\nVScale=0.5\n", 2.0f, 0.5f},
        {"UScale=abc\r\nVScale=-3 ; comment\r\n", 1.0f, -3.0f},
        {"UScale=50%\n", 0.5f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        auto ini = Args(c.Text);
        ScaleMapperClass mapper(*ini, "Args", 0);
        // Sampled late at 5000 ms to show the scale does not move with time.
        const Mat44Class m = Matrix_At(mapper, 5000);
        Expect_Row(m, 0, c.U, 0, 0, 0);
        Expect_Row(m, 1, 0, c.V, 0, 0);
        Expect_Row(m, 2, 0, 0, 1, 0);
        Expect_Row(m, 3, 0, 0, 0, 1);
        EXPECT_FALSE(mapper.Is_Animated());
    }
    // The third argument is the stage: 0 stays 0, and 1 and 7 both read back as 1.
    EXPECT_EQ(ScaleMapperClass(1, 1, 0).Get_Stage(), 0u);
    EXPECT_EQ(ScaleMapperClass(1, 1, 1).Get_Stage(), 1u);
    EXPECT_EQ(ScaleMapperClass(1, 1, 7).Get_Stage(), 1u);
    UVMapperClass base(0);
    EXPECT_EQ(base.Clone(), nullptr);
    EXPECT_EQ(base.Get_Kind_ID(), 0);
}

TEST_F(UVMapperTest, LinearOffsetScrollsAgainstItsRateAndWrapsOrClamps) {
    auto ini = Args("UPerSec=0.5\nVPerSec=-0.25\nUOffset=0.1\nUScale=2\n");
    // Made on the heap because Clone and Restart are exercised on it.
    Released<LinearOffsetMapperClass> mapper(new LinearOffsetMapperClass(*ini, "Args", 0));
    EXPECT_EQ(mapper->Get_Kind_ID(), UVMapperClass::KIND_LINEAR_OFFSET);
    // 400 ms: u = 0.1 - 0.2 = -0.1, wrapped to 0.9; v = 0 + 0.1.
    Mat44Class m = Matrix_At(*mapper.Object, 1400);
    Expect_Row(m, 0, 2, 0, 0.9f, 0);
    Expect_Row(m, 1, 0, 1, 0.1f, 0);

    // A clone starts at the initial offsets; Restart goes to 0, not to them.
    Released<UVMapperClass> clone(mapper->Clone());
    m = Matrix_At(*clone.Object, 1400);
    Expect_Row(m, 0, 2, 0, 0.1f, 0);
    mapper->Restart();
    m = Matrix_At(*mapper.Object, 1400);
    Expect_Row(m, 0, 2, 0, 0.0f, 0);

    // With ClampFix set, offsets stop at limits instead of wrapping.
    auto clamped = Args("UPerSec=-2\nVPerSec=2\nUOffset=0.1\nUScale=0.5\nClampFix=yes\n");
    // Brings the clock back to 1000, so the clamp mapper starts there and 1400 again means 400 ms.
    OV3D::Set_Sync_Time(1000);
    LinearOffsetMapperClass clamp(*clamped, "Args", 0);
    EXPECT_TRUE(clamp.Get_Clamp());
    m = Matrix_At(clamp, 1400);
    Expect_Row(m, 0, 0.5f, 0, 0.5f, 0); // 0.1 + 0.8 limited to the U scale
    Expect_Row(m, 1, 0, 1, -0.8f, 0);   // within [-1, 1]
    // After 1400 ms V would reach -2.8; it stops at the -1 limit.
    m = Matrix_At(clamp, 2400);
    Expect_Row(m, 1, 0, 1, -1.0f, 0);
}

// At a quarter turn the rotation rows are [0, -1] and [1, 0]; the translation keeps the centre
// fixed: row 0 gives 0 * 0.5 - 1 * 0.5 + 1 = 0.5, row 1 gives 1 * 0.5 = 0.5.
TEST_F(UVMapperTest, RotateTurnsAboutItsCentre) {
    auto ini = Args("Speed=0.25\nUCenter=0.5\nVCenter=0.5\n");
    RotateMapperClass mapper(*ini, "Args", 0);
    // A quarter turn after one second.
    const Mat44Class m = Matrix_At(mapper, 2000);
    Expect_Row(m, 0, 0, -1, 1, 0);
    Expect_Row(m, 1, 1, 0, 0, 0);
    EXPECT_NEAR(mapper.Get_Angle(), PI / 2, 1e-5f);

    // The default speed is a tenth of a turn per second; a negative angle wraps to positive.
    RotateMapperClass slow(*Args(""), "Args", 0);
    EXPECT_NEAR(slow.Get_Rate(), 0.1f * 0.0062831854f, 1e-9f);
    RotateMapperClass backwards(*Args("Speed=-0.25\n"), "Args", 0);
    // Matrix_At left the clock at 2000, so this mapper starts there and 3000 is one second in.
    Matrix_At(backwards, 3000); // made at 2000: minus a quarter turn
    EXPECT_NEAR(backwards.Get_Angle(), 3 * PI / 2, 1e-5f);
    // Two seconds in: minus half a turn, which wraps to pi.
    Matrix_At(backwards, 4000);
    EXPECT_NEAR(backwards.Get_Angle(), PI, 1e-5f);
    backwards.Restart();
    EXPECT_EQ(backwards.Get_Angle(), 0.0f);
}

TEST_F(UVMapperTest, SineWavesWithFrequencyAndHalfTurnPhase) {
    SineMapperClass mapper(*Args("UAmp=2\nUFreq=0.5\nUPhase=0.5\n"), "Args", 0);
    // One second: phase time 2 pi; u = 2 sin(pi + pi/2) = -2; v = sin(2 pi) = 0.
    Mat44Class m = Matrix_At(mapper, 2000);
    Expect_Row(m, 0, 1, 0, -2, 0);
    Expect_Row(m, 1, 0, 1, 0, 0);
    // Restart starts the wave again from the current clock, 2000, so 2250 is a quarter second in;
    // V keeps amplitude 1 and frequency 1, giving sin(pi/2) = 1.
    mapper.Restart();
    m = Matrix_At(mapper, 2250); // quarter second: u = 2 sin(pi/4 + pi/2), v = sin(pi/2)
    Expect_Row(m, 0, 1, 0, 2 * std::sin(PI / 4 + PI / 2), 0);
    Expect_Row(m, 1, 0, 1, 1, 0);
}

TEST_F(UVMapperTest, StepJumpsWholeStepsAndKeepsTheRemainder) {
    StepMapperClass mapper(*Args("UStep=0.25\nVStep=0.5\nSPS=2\n"), "Args", 0);
    Mat44Class m = Matrix_At(mapper, 2200); // 2.4 steps: 2 taken, 200 ms kept
    Expect_Row(m, 0, 1, 0, 0.5f, 0);
    Expect_Row(m, 1, 0, 1, 0.0f, 0); // 1.0 wrapped
    m = Matrix_At(mapper, 2500);     // 700 ms: one more
    Expect_Row(m, 0, 1, 0, 0.75f, 0);
    m = Matrix_At(mapper, 2600); // 200 ms kept + 100: none
    Expect_Row(m, 0, 1, 0, 0.75f, 0);
    // Without SPS no step is taken however long it runs, so U stays 0 at 9000 ms.
    StepMapperClass still(*Args("UStep=0.25\n"), "Args", 0);
    m = Matrix_At(still, 9000);
    Expect_Row(m, 0, 1, 0, 0, 0);
}

// The negative period reads as its magnitude, 2000 ms; U rises at 1 per second for 1000 ms, then
// falls: 1500 ms elapsed is 1 - 0.5 = 0.5, 2300 ms is 300 into the next period, 0.3, and 2900 ms
// is 0.9; V moves at -2, twice U with its sign flipped.
TEST_F(UVMapperTest, ZigZagRunsUpAndBackOncePerPeriod) {
    ZigZagMapperClass mapper(*Args("UPerSec=1\nVPerSec=-2\nPeriod=-2\n"), "Args", 0);
    EXPECT_EQ(mapper.Get_Period(), 2000.0f);
    const struct {
        uint32_t Now;
        float U;
    } steps[] = {{1500, 0.5f}, {2500, 0.5f}, {3300, 0.3f}, {3900, 0.9f}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Now);
        const Mat44Class m = Matrix_At(mapper, s.Now);
        Expect_Row(m, 0, 1, 0, s.U, 0);
        Expect_Row(m, 1, 0, 1, -2 * s.U, 0);
    }
    // Without a period U stays 0 at 5000 ms.
    ZigZagMapperClass flat(*Args("UPerSec=1\n"), "Args", 0);
    Expect_Row(Matrix_At(flat, 5000), 0, 1, 0, 0, 0);
}

// At FPS=1 a new draw is due each second: at 1999 ms, 999 ms in, the angle is kept and U has
// scrolled 0.0005 per ms from its drawn start; at 2000 a draw is due.
TEST_F(UVMapperTest, RandomKeepsItsDrawsUntilAChangeIsDue) {
    RandomMapperClass mapper(*Args("FPS=1\nUPerSec=0.5\n"), "Args", 0);
    const float angle = mapper.Get_Angle();
    const float u = mapper.Get_U_Offset();
    EXPECT_GE(angle, 0.0f);
    EXPECT_LT(angle, 2 * PI);
    Mat44Class m = Matrix_At(mapper, 1999);
    EXPECT_EQ(mapper.Get_Angle(), angle);
    EXPECT_NEAR(m[0].x, std::cos(angle), 1e-6f);
    EXPECT_NEAR(m[0].z, std::fmod(0.0005f * 999 + u, 1.0f), 1e-5f);
    Matrix_At(mapper, 2000);
    EXPECT_NE(mapper.Get_Angle(), angle);

    // With no FPS the angle is kept even at 90000 ms.
    RandomMapperClass still(*Args(""), "Args", 0);
    const float kept = still.Get_Angle();
    Matrix_At(still, 90000);
    EXPECT_EQ(still.Get_Angle(), kept);
}

// Clears the cache first so the read-back states come from these Apply calls; Apply's argument
// sets the coordinate index, here 1.
TEST_F(UVMapperTest, ApplyProgramsTheStageThroughTheCache) {
    DX8Wrapper::Invalidate_State_Caches();
    ScaleMapperClass scale(2, 2, 1);
    scale.Apply(1);
    EXPECT_EQ(DX8Wrapper::Get_DX8_Texture_Stage_State(1, D3DTSS_TEXCOORDINDEX), 1u);
    EXPECT_EQ(DX8Wrapper::Get_DX8_Texture_Stage_State(1, D3DTSS_TEXTURETRANSFORMFLAGS),
              static_cast<DWORD>(D3DTTFF_COUNT2));

    // The camera mapper was built for stage 0, so its states land on stage 0 although Apply is
    // given 1.
    CameraPositionMapperClass camera(*Args(""), "Args", 0);
    camera.Apply(1);
    EXPECT_EQ(DX8Wrapper::Get_DX8_Texture_Stage_State(0, D3DTSS_TEXCOORDINDEX),
              D3DTSS_TCI_CAMERASPACEPOSITION);
    EXPECT_EQ(DX8Wrapper::Get_DX8_Texture_Stage_State(0, D3DTSS_TEXTURETRANSFORMFLAGS), 0x103u);
    EXPECT_EQ(camera.Get_Kind_ID(), UVMapperClass::KIND_CAMERA_POSITION);
}

// Init sets up the math tables that Table_Sine reads; Shutdown at the end pairs with it.
TEST_F(UVMapperTest, BumpEnvironmentTurnsItsMatrixWithTheTableSine) {
    MathLibClass::Init();
    BumpEnvMapperClass bump(*Args("BumpRotation=0.25\nBumpScale=2\nUPerSec=1\n"), "Args", 1);
    // 0.25 turns per second is pi/2 per second.
    EXPECT_NEAR(bump.Get_Bump_Rate(), PI / 2, 1e-5f);
    DX8Wrapper::Invalidate_State_Caches();
    OV3D::Set_Sync_Time(2000);
    // One second past the mapper's start, the angle is pi/2, so the matrix is 2 times [[cos,
    // -sin], [sin, cos]], that is [[0, -2], [2, 0]], written to the mapper's stage 1.
    bump.Apply(0);
    EXPECT_NEAR(bump.Get_Bump_Angle(), PI / 2, 1e-5f);
    const auto state = [](D3DTEXTURESTAGESTATETYPE s) {
        // The bump matrix states are stored as float bits; Float_From_Bits reads them back as
        // floats.
        return ByteOrder::Float_From_Bits(DX8Wrapper::Get_DX8_Texture_Stage_State(1, s));
    };
    EXPECT_NEAR(state(D3DTSS_BUMPENVMAT00), 0.0f, 1e-3f);
    EXPECT_NEAR(state(D3DTSS_BUMPENVMAT01), -2.0f, 1e-3f);
    EXPECT_NEAR(state(D3DTSS_BUMPENVMAT10), 2.0f, 1e-3f);
    EXPECT_NEAR(state(D3DTSS_BUMPENVMAT11), 0.0f, 1e-3f);
    EXPECT_EQ(DX8Wrapper::Get_DX8_Texture_Stage_State(1, D3DTSS_TEXCOORDINDEX), 0u);
    // The offset half moved with the same second: u = 0 - 1, wrapped.
    EXPECT_NEAR(bump.Get_U_Offset(), 0.0f, 1e-5f);
    // The table sine matches the true sine of pi/6 to 1e-4.
    EXPECT_NEAR(BumpEnvMapperClass::Table_Sine(PI / 6), 0.5f, 1e-4f);
    MathLibClass::Shutdown();
}

} // namespace
