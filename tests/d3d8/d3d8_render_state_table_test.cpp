// The render-state table: every state once, under its own name, and what a new device holds.

#include "d3d8/d3d8_render_state_table.h"

#include "tests/d3d8/d3d8_device_fixture.h"

#include <set>
#include <string>

namespace d3d8test {
namespace {

TEST(D3D8RenderStateTable, EveryRowIsFoundByItsStateAndNamedOnce) {
    std::set<std::string> names;
    DWORD previous = 0;
    for (const D3D8RenderStateRow& row : D3D8_RENDER_STATES) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(D3D8_Render_State(row.state), &row);
        EXPECT_GT(DWORD(row.state), previous) << "rows in enumerator order";
        previous = row.state;
        EXPECT_EQ(std::string(row.name).rfind("D3DRS_", 0), 0u);
        EXPECT_TRUE(names.insert(row.name).second);
    }
    EXPECT_EQ(D3D8_Render_State(3), nullptr);
    EXPECT_EQ(D3D8_Render_State(D3DRS_FORCE_DWORD), nullptr);
}

class D3D8RenderStateDefaults : public DeviceTest {};

TEST_F(D3D8RenderStateDefaults, ANewDeviceHoldsEveryInitialValue) {
    Create_Windowed();
    for (const D3D8RenderStateRow& row : D3D8_RENDER_STATES) {
        DWORD value = 0xDEAD;
        ASSERT_EQ(device->GetRenderState(row.state, &value), D3D_OK) << row.name;
        // The depth test follows the automatic depth buffer the fixture asks for.
        const DWORD expected = row.state == D3DRS_ZENABLE ? DWORD(D3DZB_TRUE) : row.initial;
        EXPECT_EQ(value, expected) << row.name;
    }
}

} // namespace
} // namespace d3d8test
