#pragma once
// A fixture that starts the device layer on the simulated cards of a description file, creates
// a windowed device on one of them by name and records the Direct3D calls made after Start.

#include "device_test_adapters.h"

#include "device/state/shader_bits.h"
#include "math/matrix/mat44.h"

#include <string>

namespace device_test {

class DeviceCardTest : public DeviceLayerTest {
protected:
    void Start_Card(const char* file, const char* card_name) {
        D3D8AdapterSources sources;
        sources.description_file = std::string(VN_TEST_DATA_DIR) + "/" + file;
        ASSERT_FALSE(D3D8_Reload_Adapters(sources).empty());
        DX8Wrapper::Init_Format_Tables();
        ASSERT_TRUE(DX8Wrapper::Init(Test_Window()));
        ASSERT_TRUE(DX8Wrapper::Select_Device_By_Name(card_name, 800, 600, 32, 1, false));
        ASSERT_NE(DX8Wrapper::Peek_D3D_Device(), nullptr);
        d3d8core::Set_Recording(true);
        d3d8core::Clear_Calls();
    }

    // Begins a cleared frame drawn with the word, both faces, no depth test, no lighting and
    // identity transforms, so that clip space is model space.
    static void Begin_Clip_Space_Frame(ShaderBitsClass word, const Float3Class& clear) {
        DX8Wrapper::Begin_Scene();
        DX8Wrapper::Clear(true, true, clear);
        word.Set_Cull_Mode(0);
        word.Set_Depth_Compare(7);
        DX8Wrapper::Set_Shader(word);
        DX8Wrapper::Set_DX8_Render_State(D3DRS_LIGHTING, FALSE);
        DX8Wrapper::Set_World_Identity();
        DX8Wrapper::Set_View_Identity();
        DX8Wrapper::Set_Transform(D3DTS_PROJECTION, Mat44Class::IDENTITY);
    }

    static const d3d8core::DeviceState& Device_State() {
        return *d3d8core::State(DX8Wrapper::Peek_D3D_Device());
    }
};

} // namespace device_test
