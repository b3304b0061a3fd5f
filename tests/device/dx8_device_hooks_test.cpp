// The device layer on its own: with no library above it installed, creation, reset, release and
// the out-of-memory retry run and call only the device layer's own services; the filter mode
// set before creation reaches the texture filters.

#include "device_test_adapters.h"

#include "device/textures/texture_filter.h"

namespace {

using namespace device_test;
using Names = std::vector<std::string>;

// Saves the hooks that the base SetUp installed and swaps in an empty set, so the log shows only
// the device layer's own services. TearDown restores them only after the base TearDown has shut
// the device down, which means the shutdown also runs with the empty set.
class DX8DeviceHooksTest : public DeviceLayerTest {
protected:
    void SetUp() override {
        DeviceLayerTest::SetUp();
        Installed = DX8Wrapper::Get_Resource_Hooks();
        DX8Wrapper::Set_Resource_Hooks(DeviceResourceHooksStruct{});
    }
    void TearDown() override {
        DeviceLayerTest::TearDown();
        DX8Wrapper::Set_Resource_Hooks(Installed);
    }

    DeviceResourceHooksStruct Installed;
};

// Runs the steps in order. Each step's run must return true, and the hooks logged since the
// previous step must equal the step's list exactly, order included.
TEST_F(DX8DeviceHooksTest, WithoutHooksOnlyTheDeviceLayersOwnServicesRun) {
    Start({Standard_Adapter("Card")});
    // Discards anything logged by Start, so the first step sees only what creation fires.
    Take_Hooks();
    struct Step {
        const char* what;
        bool (*run)();
        Names hooks;
    };
    const Step steps[] = {
        {"create",
         [] { return DX8Wrapper::Select_Device(0, 800, 600, 32, 0, false); },
         {"MissingTexture::Init", "Init_Texture_Filters", "TextureLoader::Init"}},
        {"reset",
         [] { return DX8Wrapper::Reset_Device(); },
         {"Release_Dynamic_Vertex_Buffers", "Release_Dynamic_Index_Buffers",
          "TextureRecreateList::Release_Textures", "TextureRecreateList::Recreate_Textures"}},
        {"texture short of video memory",
         [] {
             // Makes the next CreateTexture fail once for lack of video memory. Create_Texture
             // must then release idle textures and retry, and the retry succeeds.
             d3d8core::Fail_Next(d3d8core::FailPoint::CreateTexture, 1, D3DERR_OUTOFVIDEOMEMORY);
             IDirect3DTexture8* texture =
                 DX8Wrapper::Create_Texture(64, 64, TF_A8R8G8B8, 1, D3DPOOL_MANAGED, false);
             // A Release count of 0 shows the caller held the only reference to the created
             // texture.
             return texture != nullptr && texture->Release() == 0;
         },
         {"Release_Idle_Textures"}},
        {"release",
         [] {
             DX8Wrapper::Release_Device();
             return DX8Wrapper::Peek_D3D_Device() == nullptr;
         },
         {"TextureLoader::Deinit", "Release_Dynamic_Vertex_Buffers",
          "Release_Dynamic_Index_Buffers", "MissingTexture::Shutdown"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_TRUE(step.run());
        EXPECT_EQ(Take_Hooks(), step.hooks);
    }
    // Creation ran Init_Texture_Filters, yet the mode stays 0 because nothing set another one
    // first.
    EXPECT_EQ(Get_Texture_Filter_Mode(), 0);
}

TEST_F(DX8DeviceHooksTest, TheFilterModeSetBeforeCreationReachesTheTextureFilters) {
    // The mode is set before the device layer starts, and creation must carry it into the texture
    // filters.
    Init_Texture_Filters(2);
    Start({Standard_Adapter("Card")});
    ASSERT_TRUE(DX8Wrapper::Select_Device(0, 800, 600, 32, 0, false));
    EXPECT_EQ(Get_Texture_Filter_Mode(), 2);
    // Puts the mode back to 0, the value the other test expects after its own creation.
    Init_Texture_Filters(0);
}

} // namespace
