// The texture-stage state table: every state once, under its own name, and what a new device
// holds on each stage.

#include "d3d8/d3d8_stage_state_table.h"

#include "tests/d3d8/d3d8_device_fixture.h"

#include <set>
#include <string>

namespace d3d8test {
namespace {

TEST(D3D8StageStateTable, EveryRowIsFoundByItsStateAndNamedOnce) {
    std::set<std::string> names;
    for (const D3D8StageStateRow& row : D3D8_STAGE_STATES) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(D3D8_Stage_State(row.state), &row);
        EXPECT_EQ(std::string(row.name).rfind("D3DTSS_", 0), 0u);
        EXPECT_TRUE(names.insert(row.name).second);
    }
    for (DWORD gap : {DWORD(0), DWORD(12), D3DTSS_RESULTARG + 1, D3D8_STAGE_STATE_LIMIT}) {
        EXPECT_EQ(D3D8_Stage_State(gap), nullptr) << gap;
    }
}

class D3D8StageStateDefaults : public DeviceTest {};

TEST_F(D3D8StageStateDefaults, ANewDeviceHoldsEveryInitialValueOnEveryStage) {
    Create_Windowed();
    for (DWORD stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage) {
        for (const D3D8StageStateRow& row : D3D8_STAGE_STATES) {
            DWORD value = 0xDEAD;
            ASSERT_EQ(device->GetTextureStageState(stage, row.state, &value), D3D_OK) << row.name;
            EXPECT_EQ(value, D3D8_Stage_State_Initial(row, stage)) << row.name << " " << stage;
        }
    }
    // The first stage modulates the texture; the others are off and read their own coordinates.
    DWORD op = 0;
    DWORD coordinates = 0;
    device->GetTextureStageState(0, D3DTSS_COLOROP, &op);
    EXPECT_EQ(op, DWORD(D3DTOP_MODULATE));
    device->GetTextureStageState(3, D3DTSS_COLOROP, &op);
    device->GetTextureStageState(3, D3DTSS_TEXCOORDINDEX, &coordinates);
    EXPECT_EQ(op, DWORD(D3DTOP_DISABLE));
    EXPECT_EQ(coordinates, 3u);
}

} // namespace
} // namespace d3d8test
