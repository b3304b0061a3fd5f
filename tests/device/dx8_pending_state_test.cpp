/*
 * Exercises the wrapper's state cache and pending state against a simulated D3D8 device. Direct
 * setters compare against a cached copy and call the device only on change. Transforms, textures,
 * materials and lights wait in a pending block until Apply_Pending_State or a draw flushes them.
 * Each test starts a card and begins a scene, then reads the fake device through d3d8core call
 * counts and its recorded DeviceState. Reference counts on buffers, textures and materials show
 * what the pending block holds.
 */
#include "device_card_fixture.h"

#include "device/buffers/dynamic_buffers.h"
#include "device/buffers/index_buffers.h"
#include "device/buffers/vertex_buffers.h"
#include "device/state/vertex_material.h"
#include "device/textures/texture.h"
#include "device/wrapper/triangle_sorter.h"
#include "foundation/refcount/ref_counted.h"
#include "math/matrix/mat44.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace device_test;
using Block = DeviceStateBlock;

class DX8PendingStateTest : public DeviceCardTest {
protected:
    void SetUp() override {
        DeviceCardTest::SetUp();
        // The scene is begun only after the card is up, so draws inside the tests land in a scene;
        // TearDown ends it.
        Start_Card("shader_cards.adapters", "Simulated Full Card");
        DX8Wrapper::Begin_Scene();
    }
    void TearDown() override {
        DX8Wrapper::End_Scene(false);
        // The dynamic buffers are given back before the base teardown runs.
        Release_Dynamic_Vertex_Buffers();
        Release_Dynamic_Index_Buffers();
        DeviceCardTest::TearDown();
    }

    // A device vertex buffer of `count` vertices of format 0x252 and a device index buffer.
    void Bind_Device_Buffers(uint16_t count, int base_vertex_index, DWORD fvf = DYNAMIC_FVF) {
        auto* vertices = new DeviceVertexBufferClass(fvf, count);
        auto* indices = new DeviceIndexBufferClass(6);
        // Two triangles over four vertices; the second one is indices 3 to 5.
        const uint16_t list[] = {0, 1, 2, 2, 1, 3};
        indices->Copy_Indices(list, 0, 6);
        DX8Wrapper::Set_Vertex_Buffer(vertices);
        DX8Wrapper::Set_Index_Buffer(indices, base_vertex_index);
        // The wrapper keeps its own references once the buffers are bound, so the helper drops the
        // ones it got from new. The buffers then live as long as they stay bound.
        vertices->Release_Ref();
        indices->Release_Ref();
    }

    static std::vector<d3d8core::DrawRecord> Draws() {
        // Returns the draw records logged by the fake device since it was last cleared.
        return d3d8core::Draws(DX8Wrapper::Peek_D3D_Device());
    }
};

TEST_F(DX8PendingStateTest, CachedStatesReachTheDeviceOnceUntilInvalidated) {
    DX8Wrapper::Set_DX8_Render_State(D3DRS_TEXTUREFACTOR, 0x1234);
    // The repeated value matches the cache, so each of the two setters reaches the device once.
    DX8Wrapper::Set_DX8_Render_State(D3DRS_TEXTUREFACTOR, 0x1234);
    DX8Wrapper::Set_DX8_Texture_Stage_State(3, D3DTSS_TEXCOORDINDEX, 2);
    DX8Wrapper::Set_DX8_Texture_Stage_State(3, D3DTSS_TEXCOORDINDEX, 2);
    EXPECT_EQ(d3d8core::Count_Calls("SetRenderState", {D3DRS_TEXTUREFACTOR}), 1u);
    EXPECT_EQ(d3d8core::Count_Calls("SetTextureStageState", {3, D3DTSS_TEXCOORDINDEX}), 1u);
    // Invalidating forgets the cached values, so the same values are sent again and the counts
    // rise to 2.
    DX8Wrapper::Invalidate_State_Caches();
    DX8Wrapper::Set_DX8_Render_State(D3DRS_TEXTUREFACTOR, 0x1234);
    DX8Wrapper::Set_DX8_Texture_Stage_State(3, D3DTSS_TEXCOORDINDEX, 2);
    EXPECT_EQ(d3d8core::Count_Calls("SetRenderState", {D3DRS_TEXTUREFACTOR}), 2u);
    EXPECT_EQ(d3d8core::Count_Calls("SetTextureStageState", {3, D3DTSS_TEXCOORDINDEX}), 2u);
    // After a reset too.
    DX8Wrapper::End_Scene(false);
    ASSERT_TRUE(DX8Wrapper::Reset_Device());
    DX8Wrapper::Begin_Scene();
    DX8Wrapper::Set_DX8_Render_State(D3DRS_TEXTUREFACTOR, 0x1234);
    EXPECT_EQ(d3d8core::Count_Calls("SetRenderState", {D3DRS_TEXTUREFACTOR}), 3u);
    EXPECT_EQ(Device_State().render_states[D3DRS_TEXTUREFACTOR], 0x1234u);
}

TEST_F(DX8PendingStateTest, TransformsCompareBitForBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    D3DMATRIX m{};
    m._11 = nan;
    // Comparison is bitwise. A NaN with the same bits counts as equal to itself, and -0.0 counts
    // as different from 0.0, so only the first and third sets are sent.
    DX8Wrapper::Set_DX8_Transform(D3DTS_TEXTURE0, m);
    DX8Wrapper::Set_DX8_Transform(D3DTS_TEXTURE0, m); // the same NaN: equal
    m._12 = -0.0f;                                    // differs from 0.0
    DX8Wrapper::Set_DX8_Transform(D3DTS_TEXTURE0, m);
    EXPECT_EQ(d3d8core::Count_Calls("SetTransform", {D3DTS_TEXTURE0}), 2u);

    // The world transform is deferred. The second identical identity is dropped when flushed,
    // leaving one SetTransform.
    DX8Wrapper::Set_World_Identity();
    DX8Wrapper::Apply_Pending_State();
    DX8Wrapper::Set_World_Identity();
    DX8Wrapper::Apply_Pending_State();
    EXPECT_EQ(d3d8core::Count_Calls("SetTransform", {D3DTS_WORLD}), 1u);
    Mat44Class moved = Mat44Class::IDENTITY;
    // Row 0, column 3 in engine layout. The device receives the transpose, so the value lands at
    // _41.
    moved[0][3] = 5.0f;
    DX8Wrapper::Set_Transform(D3DTS_WORLD, moved);
    DX8Wrapper::Apply_Pending_State();
    // Stored transposed: the translation lands in the fourth row.
    EXPECT_EQ(Device_State().transforms.at(D3DTS_WORLD)._41, 5.0f);
    Mat44Class back;
    DX8Wrapper::Get_Transform(D3DTS_WORLD, back);
    // Get_Transform hands back the engine layout, bit for bit the matrix that was set.
    EXPECT_FALSE(Mat44Class::Bits_Differ(back, moved));
    DX8Wrapper::Set_World_Identity();
    DX8Wrapper::Apply_Pending_State();
    // The move and the return to identity both differ from the cache, so the count reaches 3.
    EXPECT_EQ(d3d8core::Count_Calls("SetTransform", {D3DTS_WORLD}), 3u);
    // The projection goes to the device at once and reads back.
    DX8Wrapper::Set_Projection_Transform(moved);
    DX8Wrapper::Get_Projection_Transform(back);
    EXPECT_FALSE(Mat44Class::Bits_Differ(back, moved));
}

// A triangle sorter that keeps the ranges it is handed.
class RecordingSorter final : public TriangleSorterClass {
public:
    void Insert_Triangles_Unbounded(int start_index, int polygon_count, int min_vertex_index,
                                    int vertex_count) override {
        // Stores the four arguments as one array so a whole call can be compared at once.
        Ranges.push_back({start_index, polygon_count, min_vertex_index, vertex_count});
    }
    std::vector<std::array<int, 4>> Ranges;
};

TEST_F(DX8PendingStateTest, DrawOrQueueSendsKindsOneAndThreeToTheSorterAndDrawsTheRest) {
    // The sorter is global wrapper state, so the one already registered is saved and restored at
    // the end.
    TriangleSorterClass* registered = DX8Wrapper::Peek_Triangle_Sorter();
    RecordingSorter sorter;
    Bind_Device_Buffers(4, 0);
    // Kinds 1 and 3 are queued only while a sorter is set; every other case draws at once.
    const struct {
        int kind;
        bool with_sorter;
        bool queued;
    } cases[] = {
        {0, true, false}, {1, true, true},   {2, true, false},
        {3, true, true},  {1, false, false}, {3, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " sorter " << c.with_sorter);
        DX8Wrapper::Set_Triangle_Sorter(c.with_sorter ? &sorter : nullptr);
        sorter.Ranges.clear();
        // Cleared each case, so only this case's draw is counted.
        d3d8core::Clear_Draws(DX8Wrapper::Peek_D3D_Device());
        // The second triangle of the buffers: indices 3 to 5 over vertices 1 to 3.
        DX8Wrapper::Draw_Or_Queue_Triangles(c.kind, 3, 1, 1, 3);
        const std::vector<d3d8core::DrawRecord> draws = Draws();
        if (c.queued) {
            // A queued range reaches the sorter with its arguments unchanged, and nothing is
            // drawn.
            EXPECT_EQ(sorter.Ranges, (std::vector<std::array<int, 4>>{{3, 1, 1, 3}}));
            EXPECT_TRUE(draws.empty());
            continue;
        }
        EXPECT_TRUE(sorter.Ranges.empty());
        ASSERT_EQ(draws.size(), 1u);
        // A direct draw is a triangle list carrying the same start index, primitive count, minimum
        // index and vertex count.
        EXPECT_EQ(draws[0].type, D3DPT_TRIANGLELIST);
        EXPECT_EQ(draws[0].start_index, 3u);
        EXPECT_EQ(draws[0].primitive_count, 1u);
        EXPECT_EQ(draws[0].min_index, 1u);
        EXPECT_EQ(draws[0].num_vertices, 3u);
    }
    DX8Wrapper::Set_Triangle_Sorter(registered);
}

TEST_F(DX8PendingStateTest, SameTextureTwiceBindsOnceAtTheNextDraw) {
    IDirect3DTexture8* d3d = nullptr;
    ASSERT_EQ(DX8Wrapper::Peek_D3D_Device()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8,
                                                           D3DPOOL_MANAGED, &d3d),
              D3D_OK);
    // After d3d->Release the test holds no D3D reference of its own.
    auto* texture = new TextureClass(d3d);
    d3d->Release();
    DX8Wrapper::Set_Texture(0, texture);
    // Binding takes one engine reference (2 in all). Binding the same texture again adds none.
    EXPECT_EQ(texture->Num_Refs(), 2);
    DX8Wrapper::Set_Texture(0, texture);
    EXPECT_EQ(texture->Num_Refs(), 2);
    // Textures are bound lazily, so nothing reaches the device before a draw.
    EXPECT_EQ(d3d8core::Count_Calls("SetTexture"), 0u);
    Bind_Device_Buffers(4, 0);
    DX8Wrapper::Draw_Triangles(0, 2, 0, 4);
    DX8Wrapper::Set_Texture(0, texture);
    DX8Wrapper::Draw_Triangles(0, 2, 0, 4);
    // The second bind of the same texture matched the stage, so the second draw did not rebind it.
    EXPECT_EQ(d3d8core::Count_Calls("SetTexture", {0}), 1u);
    EXPECT_EQ(Device_State().textures[0], d3d);
    // Clearing the stage drops the wrapper's reference, leaving only the test's own.
    DX8Wrapper::Set_Texture(0, nullptr);
    EXPECT_EQ(texture->Num_Refs(), 1);
    texture->Release_Ref();
}

TEST_F(DX8PendingStateTest, DrawNeedsMatchingBufferKinds) {
    auto* device_vertices = new DeviceVertexBufferClass(DYNAMIC_FVF, 4);
    auto* system_indices = new SystemIndexBufferClass(6);
    DX8Wrapper::Set_Vertex_Buffer(device_vertices);
    DX8Wrapper::Set_Index_Buffer(system_indices, 0);
    // A device vertex buffer with a system index buffer draws nothing, and neither does a draw
    // with no vertex buffer.
    DX8Wrapper::Draw_Triangles(0, 2, 0, 4);
    DX8Wrapper::Set_Vertex_Buffer(nullptr);
    DX8Wrapper::Draw_Triangles(0, 2, 0, 4);
    EXPECT_TRUE(Draws().empty());
    // Engine refs count bindings: the vertex buffer was unbound (0), while the index buffer is
    // still bound (1).
    EXPECT_EQ(device_vertices->Get_Engine_Refs(), 0);
    EXPECT_EQ(system_indices->Get_Engine_Refs(), 1);
    DX8Wrapper::Set_Index_Buffer(nullptr, 0);
    EXPECT_EQ(system_indices->Get_Engine_Refs(), 0);
    device_vertices->Release_Ref();
    system_indices->Release_Ref();
}

TEST_F(DX8PendingStateTest, ShortVertexCountTakesTheBoundRange) {
    Bind_Device_Buffers(100, 10);
    // A vertex count of 0 makes the draw cover the bound range. The minimum index becomes 0 and
    // the vertex count becomes 100 vertices less the base index 10, which is 90; the 5 passed in
    // is dropped.
    DX8Wrapper::Draw_Triangles(0, 2, 5, 0);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].min_index, 0u);
    EXPECT_EQ(Draws()[0].num_vertices, 90u);
    EXPECT_EQ(d3d8core::Count_Calls("SetIndices", {0, 10}), 0u); // a buffer, not null
    // The base vertex index from Set_Index_Buffer reaches the device.
    EXPECT_EQ(Device_State().base_vertex_index, 10u);
}

TEST_F(DX8PendingStateTest, BufferFormatKeepsTheVertexShaderCacheTrue) {
    DX8Wrapper::Set_Vertex_Shader(DYNAMIC_FVF);
    Bind_Device_Buffers(4, 0, 0x112);
    // At draw time the bound buffer's format replaces the one set explicitly, and the cache
    // records the buffer's format.
    DX8Wrapper::Draw_Triangles(0, 2, 0, 4);
    EXPECT_EQ(Device_State().vertex_shader, 0x112u);
    // Because the cache holds the buffer's format, DYNAMIC_FVF differs again and is sent.
    DX8Wrapper::Set_Vertex_Shader(DYNAMIC_FVF);
    EXPECT_EQ(Device_State().vertex_shader, DYNAMIC_FVF);
}

TEST_F(DX8PendingStateTest, ClearFlagsAndColour) {
    // 32-bit mode: the depth search settles on a stencil format on this card.
    const D3DFORMAT depth = DX8Wrapper::Get_Present_Parameters().AutoDepthStencilFormat;
    // Stencil is cleared only when the chosen depth format has stencil bits.
    const bool stencil = depth == D3DFMT_D24S8 || depth == D3DFMT_D15S1 || depth == D3DFMT_D24X4S4;
    DX8Wrapper::Clear(true, true, Float3Class(1.0f, 0.5f, 0.0f), 1.0f, 0);
    const DWORD flags =
        D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | (stencil ? DWORD(D3DCLEAR_STENCIL) : 0);
    // Colour (1, 0.5, 0) packs as red 0xFF, green 0.5*255 = 127.5 truncated to 0x7F and blue 0,
    // with alpha 0, giving 0x00FF7F00.
    EXPECT_EQ(d3d8core::Count_Calls("Clear", {0, 0, flags, 0x00FF7F00}), 1u);
    // Clearing neither colour nor depth issues no Clear call, so the count stays at 1.
    DX8Wrapper::Clear(false, false, Float3Class(0, 0, 0));
    EXPECT_EQ(d3d8core::Count_Calls("Clear"), 1u);

    // A target without depth: colour alone is cleared.
    IDirect3DSurface8* target = nullptr;
    ASSERT_EQ(DX8Wrapper::Peek_D3D_Device()->CreateRenderTarget(
                  64, 64, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, FALSE, &target),
              D3D_OK);
    // Bound with false, this target clears colour only, and blue 1.0 packs to 0xFF.
    DX8Wrapper::Set_Render_Target(target, false);
    DX8Wrapper::Clear(true, true, Float3Class(0, 0, 1.0f));
    EXPECT_EQ(d3d8core::Count_Calls("Clear", {0, 0, D3DCLEAR_TARGET, 0xFF}), 1u);
    // The default target is restored before the test's surface is released.
    DX8Wrapper::Set_Render_Target(nullptr);
    target->Release();
}

TEST_F(DX8PendingStateTest, LightingEnvironmentAndSnapshots) {
    LightEnvironmentStruct environment;
    environment.Count = 2;
    environment.Lights[0].Direction = Float3Class(0, 0, 1);
    environment.Lights[0].Colour = Float3Class(1, 0, 0);
    environment.Lights[1].Direction = Float3Class(1, 0, 0);
    environment.Ambient = Float3Class(1.0f, 0.5f, 0.0f);
    DX8Wrapper::Set_Lighting(&environment, true);
    DX8Wrapper::Apply_Pending_State();
    const d3d8core::DeviceState& state = Device_State();
    // The ambient colour packs exactly like the clear colour: 0x00FF7F00.
    EXPECT_EQ(state.render_states[D3DRS_AMBIENT], 0x00FF7F00u);
    EXPECT_TRUE(state.light_enabled.at(0));
    EXPECT_TRUE(state.light_enabled.at(1));
    EXPECT_EQ(state.lights.at(0).Type, D3DLIGHT_DIRECTIONAL);
    // The light's direction is sent negated, so +z becomes -1, and diffuse alpha is 0.
    EXPECT_EQ(state.lights.at(0).Direction.z, -1.0f);
    EXPECT_EQ(state.lights.at(0).Diffuse.a, 0.0f);
    // Light 2, past Count, is either never set or disabled.
    EXPECT_EQ(state.lights.count(2) ? state.light_enabled.at(2) : false, false);

    // A snapshot with light 0 off switches light 0 off and leaves light 1 alone.
    DeviceStateBlock snapshot;
    // A default-constructed block holds every light off.
    DX8Wrapper::Apply_Render_State(snapshot);
    EXPECT_FALSE(Device_State().light_enabled.at(0));
    EXPECT_TRUE(Device_State().light_enabled.at(1));

    // Enabled lights are sent again whenever marked, changed or not.
    d3d8core::Clear_Calls();
    DX8Wrapper::Set_Lighting(&environment, true);
    DX8Wrapper::Apply_Pending_State();
    // Light 1 is sent again even though its values are unchanged.
    EXPECT_EQ(d3d8core::Count_Calls("SetLight", {1}), 1u);
}

TEST_F(DX8PendingStateTest, SnapshotCopyHoldsReferencesAndCopiesLightsToTheFirstOff) {
    auto* vertices = new SystemVertexBufferClass(4);
    DX8Wrapper::Set_Vertex_Buffer(vertices);
    // A reference to the live pending block, so these writes go straight into it.
    Block& pending = DX8Wrapper::Peek_Pending_State();
    pending.Light_Enabled[0] = 1;
    pending.Lights[0].Range = 7.0f;
    pending.Light_Enabled[1] = 0;
    pending.Lights[1].Range = 9.0f;
    pending.Light_Enabled[2] = 1;
    pending.Lights[2].Range = 11.0f;
    {
        // Copying takes a reference and an engine reference on the bound buffer: test 1 + pending
        // 1 + copy 1 = 3 refs, 2 engine refs. Light data is copied only up to the first disabled
        // light, so lights 1 and 2 keep Range 0, but every enabled flag is still copied.
        Block copy(pending);
        EXPECT_EQ(vertices->Num_Refs(), 3);
        EXPECT_EQ(vertices->Get_Engine_Refs(), 2);
        EXPECT_EQ(copy.Lights[0].Range, 7.0f);
        EXPECT_EQ(copy.Lights[1].Range, 0.0f);
        EXPECT_EQ(copy.Lights[2].Range, 0.0f);
        EXPECT_EQ(copy.Light_Enabled[2], 1);
    }
    // Destroying the copy returns its reference.
    EXPECT_EQ(vertices->Num_Refs(), 2);
    // Releasing the render state drops the pending block's reference and engine reference.
    DX8Wrapper::Release_Render_State();
    EXPECT_EQ(vertices->Num_Refs(), 1);
    EXPECT_EQ(vertices->Get_Engine_Refs(), 0);
    vertices->Release_Ref();
}

// A vertex material that turns the lighting on and counts its applies.
class CountingMaterial : public VertexMaterialClass {
public:
    void Apply() override {
        ++Applies;
        // Writes through the cached setters so its effect shows on the fake device.
        DX8Wrapper::Set_DX8_Render_State(D3DRS_LIGHTING, TRUE);
        DX8Wrapper::Set_DX8_Texture_Stage_State(1, D3DTSS_TEXCOORDINDEX, 0);
    }
    int Applies = 0;
};

// The pending material is held by reference and applied by the next draw after it changed; none
// sends the state of no material.
TEST_F(DX8PendingStateTest, VertexMaterialAppliesOnceAfterAChangeAndNoneSendsTheNoMaterialState) {
    auto* material = new CountingMaterial;
    DX8Wrapper::Set_Material(material);
    // The pending block holds one reference to the material.
    EXPECT_EQ(material->Num_Refs(), 2);
    DX8Wrapper::Apply_Pending_State();
    DX8Wrapper::Set_Material(material);
    // Setting the same material again is not a change, so it is applied only once.
    DX8Wrapper::Apply_Pending_State();
    EXPECT_EQ(material->Applies, 1);
    EXPECT_EQ(Device_State().render_states[D3DRS_LIGHTING], DWORD(TRUE));
    EXPECT_EQ(Device_State().stage_states[1][D3DTSS_TEXCOORDINDEX], 0u);

    d3d8core::Clear_Calls();
    // Clearing the material releases the reference. The next flush sends the no-material state:
    // lighting off, material colour sources, stage 1 coordinate index 1, stage 3 transforms
    // disabled, and one default material.
    DX8Wrapper::Set_Material(nullptr);
    EXPECT_EQ(material->Num_Refs(), 1);
    DX8Wrapper::Apply_Pending_State();
    const d3d8core::DeviceState& state = Device_State();
    EXPECT_EQ(state.render_states[D3DRS_LIGHTING], DWORD(FALSE));
    EXPECT_EQ(state.render_states[D3DRS_DIFFUSEMATERIALSOURCE], DWORD(D3DMCS_MATERIAL));
    EXPECT_EQ(state.stage_states[1][D3DTSS_TEXCOORDINDEX], 1u);
    EXPECT_EQ(state.stage_states[3][D3DTSS_TEXTURETRANSFORMFLAGS], DWORD(D3DTTFF_DISABLE));
    EXPECT_EQ(state.material.Diffuse.r, 1.0f);
    EXPECT_EQ(state.material.Power, 1.0f);
    EXPECT_EQ(d3d8core::Count_Calls("SetMaterial"), 1u);
    material->Release_Ref();
}

TEST_F(DX8PendingStateTest, ResetAllDeviceStatesSendsTheBaseList) {
    DX8Wrapper::Set_DX8_Render_State(D3DRS_LIGHTING, TRUE);
    DX8Wrapper::Set_DX8_Texture_Stage_State(1, D3DTSS_TEXCOORDINDEX, 5);
    // Sends the base values without consulting the cache, overwriting the lighting and stage 1
    // values set above.
    DX8Wrapper::Reset_All_Device_States();
    const d3d8core::DeviceState& state = Device_State();
    EXPECT_EQ(state.render_states[D3DRS_LIGHTING], DWORD(FALSE));
    EXPECT_EQ(state.render_states[D3DRS_ZENABLE], DWORD(D3DZB_TRUE));
    EXPECT_EQ(state.render_states[D3DRS_STENCILMASK], 0xFFFFFFFFu);
    // 15 enables all four colour channels.
    EXPECT_EQ(state.render_states[D3DRS_COLORWRITEENABLE], 15u);
    EXPECT_EQ(state.stage_states[1][D3DTSS_TEXCOORDINDEX], 1u);
    EXPECT_EQ(state.stage_states[0][D3DTSS_COLOROP], DWORD(D3DTOP_DISABLE));
    EXPECT_EQ(state.vertex_shader, DYNAMIC_FVF);
    EXPECT_EQ(state.pixel_shader, 0u);
}

TEST_F(DX8PendingStateTest, LastFrameStatistics) {
    DX8Wrapper::Begin_Statistics_Frame();
    for (int i = 0; i < 3; ++i) {
        DX8Wrapper::Count_Texture_Change();
    }
    DX8Wrapper::End_Statistics_Frame();
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Textures(), 3);
    DX8Wrapper::Begin_Statistics_Frame();
    DX8Wrapper::Count_Texture_Change();
    // The last-frame count shows the previous completed frame until End_Statistics_Frame closes
    // the current one.
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Textures(), 3);
    DX8Wrapper::End_Statistics_Frame();
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Textures(), 1);
}

TEST_F(DX8PendingStateTest, TextureChangesCountWhereAStageReallyChanges) {
    IDirect3DTexture8* d3d[2] = {};
    for (IDirect3DTexture8*& made : d3d) {
        ASSERT_EQ(DX8Wrapper::Peek_D3D_Device()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8,
                                                               D3DPOOL_MANAGED, &made),
                  D3D_OK);
    }
    auto* first = new TextureClass(d3d[0]);
    auto* second = new TextureClass(d3d[1]);
    d3d[0]->Release();
    d3d[1]->Release();
    // Cleared so the SetTexture count covers only this sequence.
    d3d8core::Clear_Calls();
    DX8Wrapper::Begin_Statistics_Frame();
    first->Apply(0);
    first->Apply(0); // the stage holds it already
    second->Apply(0);
    first->Apply(1);
    TextureClass::Clear_Stage_Texture(1);
    TextureClass::Clear_Stage_Texture(1); // nothing bound any more
    DX8Wrapper::End_Statistics_Frame();
    // Four real changes: first on 0, second on 0, first on 1, and clearing 1. The repeated apply
    // and the second clear change nothing.
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Textures(), 4);
    EXPECT_EQ(d3d8core::Count_Calls("SetTexture"), 4u);
    // Every stage is unbound before the textures are released.
    DX8Wrapper::Clear_Stage_Textures();
    first->Release_Ref();
    second->Release_Ref();
}

} // namespace
