// Draw calls of the device core: validated like the debug runtime and recorded.

#include "tests/d3d8/d3d8_device_fixture.h"

#include <cstring>

namespace d3d8test {
namespace {

// The 16 bytes are 12 for the position and 4 for the colour, which is why the stream stride below
// is 16.
constexpr DWORD Fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE; // 16 bytes

// Every test gets a windowed device with a 10-vertex buffer and 12 16-bit indices bound at base
// vertex 0, with the FVF set as the vertex shader.
class D3D8Draw : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        Create_Windowed();
        ASSERT_EQ(device->CreateVertexBuffer(16 * 10, D3DUSAGE_WRITEONLY, Fvf, D3DPOOL_MANAGED,
                                             &vertices),
                  D3D_OK);
        ASSERT_EQ(device->CreateIndexBuffer(2 * 12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                            D3DPOOL_MANAGED, &indices),
                  D3D_OK);
        // Indices 0 to 5 span 4..7, which suits two triangles drawn with min 4 and count 4; the 9s
        // lie in the buffer but outside that range.
        const WORD values[12] = {4, 5, 6, 6, 5, 7, 4, 4, 4, 9, 9, 9};
        BYTE* data = nullptr;
        ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, values, sizeof values);
        indices->Unlock();
        ASSERT_EQ(device->SetStreamSource(0, vertices, 16), D3D_OK);
        ASSERT_EQ(device->SetIndices(indices, 0), D3D_OK);
        ASSERT_EQ(device->SetVertexShader(Fvf), D3D_OK);
    }

    // Stream 0 and the indices are unbound before the buffers are released and before the base
    // TearDown counts live objects.
    void TearDown() override {
        if (device) {
            device->SetStreamSource(0, nullptr, 0);
            device->SetIndices(nullptr, 0);
        }
        if (vertices) {
            vertices->Release();
        }
        if (indices) {
            indices->Release();
        }
        DeviceTest::TearDown();
    }

    IDirect3DVertexBuffer8* vertices = nullptr;
    IDirect3DIndexBuffer8* indices = nullptr;
};

TEST_F(D3D8Draw, ValidIndexedDrawIsRecordedWithItsState) {
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 4, 0, 2), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    // A record keeps the call's arguments together with the buffers, shader and state bound at the
    // time.
    std::vector<d3d8core::DrawRecord> draws = d3d8core::Draws(device);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].method, "DrawIndexedPrimitive");
    EXPECT_EQ(draws[0].min_index, 4u);
    EXPECT_EQ(draws[0].num_vertices, 4u);
    EXPECT_EQ(draws[0].primitive_count, 2u);
    EXPECT_EQ(draws[0].stream0, vertices);
    EXPECT_EQ(draws[0].indices, indices);
    EXPECT_EQ(draws[0].vertex_shader, Fvf);
    EXPECT_FALSE(draws[0].lost);
    uint64_t hash = draws[0].state_hash;
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->BeginScene();
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 2, 3);
    device->EndScene();
    // Turning on alpha blending changes the render state, so the second draw's state hash differs
    // from the first.
    EXPECT_NE(d3d8core::Draws(device)[1].state_hash, hash);
    EXPECT_EQ(State().scenes, 2u);
}

TEST_F(D3D8Draw, InvalidDrawsAreRefused) {
    struct Case {
        const char* name;
        bool in_scene;
        DWORD fvf;
        UINT stride;
        UINT base_vertex;
        D3DPRIMITIVETYPE type;
        UINT min, count, start, primitives;
    };
    // Traces: min 4 and count 3 allow 4..6, but index 7 is drawn; start 6 with 3 triangles needs
    // indices 6..14 of 12; min 4 and count 7 reach vertex 10 of 10; base vertex 3 moves 4..7 to
    // 7..10.
    const Case cases[] = {
        {"outside a scene", false, Fvf, 16, 0, D3DPT_TRIANGLELIST, 4, 4, 0, 2},
        {"stride that does not fit the format", true, Fvf, 20, 0, D3DPT_TRIANGLELIST, 4, 4, 0, 2},
        {"no vertex format", true, 0, 16, 0, D3DPT_TRIANGLELIST, 4, 4, 0, 2},
        {"index above the range", true, Fvf, 16, 0, D3DPT_TRIANGLELIST, 4, 3, 0, 2},
        {"index below the range", true, Fvf, 16, 0, D3DPT_TRIANGLELIST, 5, 3, 0, 2},
        {"indices past the buffer", true, Fvf, 16, 0, D3DPT_TRIANGLELIST, 0, 10, 6, 3},
        {"vertices past the buffer", true, Fvf, 16, 0, D3DPT_TRIANGLELIST, 4, 7, 0, 1},
        {"base vertex pushes past the buffer", true, Fvf, 16, 3, D3DPT_TRIANGLELIST, 4, 4, 0, 2},
        {"unknown primitive type", true, Fvf, 16, 0, D3DPRIMITIVETYPE(9), 4, 4, 0, 2},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(device->SetVertexShader(c.fvf), D3D_OK);
        ASSERT_EQ(device->SetStreamSource(0, vertices, c.stride), D3D_OK);
        ASSERT_EQ(device->SetIndices(indices, c.base_vertex), D3D_OK);
        if (c.in_scene) {
            ASSERT_EQ(device->BeginScene(), D3D_OK);
        }
        // Each bad draw must both return D3DERR_INVALIDCALL and raise exactly one violation.
        EXPECT_EQ(Violations_During([&] {
                      EXPECT_EQ(device->DrawIndexedPrimitive(c.type, c.min, c.count, c.start,
                                                             c.primitives),
                                D3DERR_INVALIDCALL)
                          << c.name;
                  }),
                  1u)
            << c.name;
        if (c.in_scene) {
            device->EndScene();
        }
    }
    // No refused draw is recorded.
    EXPECT_TRUE(d3d8core::Draws(device).empty());
}

// A range of indices drawn before is checked against each draw's vertex range, and a lock of
// the buffer has every range checked again.
TEST_F(D3D8Draw, IndicesAreCheckedAgainstEachDrawAndAfterEachLock) {
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // This draw records indices 0..5 as used with the range 4..7; the next draw, with count 3,
    // allows only 4..6 and so finds the 7.
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 4, 0, 2), D3D_OK);
    EXPECT_EQ(Violations_During([&] {
                  EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 3, 0, 2),
                            D3DERR_INVALIDCALL);
              }),
              1u)
        << "the same indices, fewer vertices";
    ASSERT_EQ(device->EndScene(), D3D_OK);
    BYTE* data = nullptr;
    // Offset 2 and size 2 lock exactly the index at position 1; writing 9 there makes the same
    // draw fail with the message checked below.
    ASSERT_EQ(indices->Lock(2, 2, &data, 0), D3D_OK);
    const WORD nine = 9;
    std::memcpy(data, &nine, sizeof nine);
    ASSERT_EQ(indices->Unlock(), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(Violations_During([&] {
                  EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 4, 0, 2),
                            D3DERR_INVALIDCALL);
              }),
              1u);
    EXPECT_NE(d3d8core::Violations().back().find("index 9 at 1 outside 4..7"), std::string::npos)
        << d3d8core::Violations().back();
    ASSERT_EQ(device->EndScene(), D3D_OK);
}

TEST_F(D3D8Draw, DrawWithALockedResourceIsRefused) {
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    // A texture bound on stage 1 counts as well; while it is locked, the indexed draw is a
    // violation.
    ASSERT_EQ(device->SetTexture(1, texture), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    device->BeginScene();
    EXPECT_EQ(
        Violations_During([&] { device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 4, 0, 2); }),
        1u);
    texture->UnlockRect(0);
    BYTE* data = nullptr;
    ASSERT_EQ(vertices->Lock(0, 0, &data, 0), D3D_OK);
    EXPECT_EQ(Violations_During([&] { device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1); }), 1u);
    vertices->Unlock();
    // Once both resources are unlocked, the same draw passes.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    device->EndScene();
    device->SetTexture(1, nullptr);
    texture->Release();
}

TEST_F(D3D8Draw, UserMemoryDrawsCheckTheirIndicesAndUnbindTheStreams) {
    const float vertex_data[4 * 4] = {};
    const WORD good[3] = {1, 2, 3};
    const WORD bad[3] = {1, 2, 4};
    device->BeginScene();
    // With min 1 and count 3, the good indices 1..3 fit; afterwards stream 0 and the index buffer
    // are both unbound.
    EXPECT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 1, 3, 1, good, D3DFMT_INDEX16,
                                             vertex_data, 16),
              D3D_OK);
    EXPECT_EQ(State().streams[0].buffer, nullptr);
    EXPECT_EQ(State().indices, nullptr);
    EXPECT_EQ(Violations_During([&] {
                  // Index 4 lies outside 1..3, so this draw raises one violation and is not
                  // recorded.
                  device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 1, 3, 1, bad, D3DFMT_INDEX16,
                                                 vertex_data, 16);
              }),
              1u);
    // A fan of 2 triangles reads 4 vertices of 16 bytes, the whole vertex_data array.
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, vertex_data, 16), D3D_OK);
    device->EndScene();
    EXPECT_EQ(d3d8core::Draws(device).size(), 2u);
}

} // namespace
} // namespace d3d8test
