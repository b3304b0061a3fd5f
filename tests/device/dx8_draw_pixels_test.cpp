/*
 * Renders real pixels on a simulated full card to check that indexed draws reach the right
 * vertices. It covers device and system buffers as well as the shared dynamic buffers. Each draw
 * should paint only the red quad on the left half of the view, while the green quad at the start
 * of the vertex array stays undrawn. Presenting and then sampling one pixel in each half tells
 * which vertices were used.
 */
#include "device_card_fixture.h"
#include "support/pixel_requirement.h"

#include "device/buffers/dynamic_buffers.h"
#include "device/buffers/index_buffers.h"
#include "device/buffers/vertex_buffers.h"
#include "device/state/shader_bits.h"
#include "math/matrix/mat44.h"

#include <cstdlib>
#include <vector>

namespace {

using namespace device_test;

// RGB only: Vertex adds the opaque alpha, and Left_Then_Right masks it off the screen pixels.
constexpr uint32_t RED = 0xFF0000;
constexpr uint32_t GREEN = 0x00FF00;

DynamicVertexStruct Vertex(float x, float y, uint32_t colour) {
    return DynamicVertexStruct{x, y, 0.5f, 0, 0, -1, 0xFF000000u | colour, 0, 0, 0, 0};
}

// Vertices 0..3: a green quad over the right half of the view; 10..13: a red quad over the left
// half; the rest unused. Corners in the order bottom-left, bottom-right, top-left, top-right.
std::vector<DynamicVertexStruct> Scene_Vertices() {
    // The unused vertices are blue, so a draw reaching them shows as neither red nor black.
    std::vector<DynamicVertexStruct> vertices(14, Vertex(0, 0, 0x0000FF));
    const float corners[4][2] = {{0, -1}, {1, -1}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        vertices[i] = Vertex(corners[i][0], corners[i][1], GREEN);
        vertices[10 + i] = Vertex(corners[i][0] - 1.0f, corners[i][1], RED);
    }
    return vertices;
}

enum class Memory { Device, System };

struct DrawCase {
    const char* name;
    Memory memory;
    D3DPRIMITIVETYPE type;
    std::vector<uint16_t> indices; // of one quad
    int base_vertex_index;
    int min_vertex_index;
};

// Adds the same amount to every index, wrapping at 16 bits.
std::vector<uint16_t> Offset(std::vector<uint16_t> indices, uint16_t by) {
    for (uint16_t& index : indices) {
        index = uint16_t(index + by);
    }
    return indices;
}

// One quad as a list, a strip and a fan, over the corner order of Scene_Vertices.
const std::vector<uint16_t> LIST = {0, 1, 2, 2, 1, 3};
const std::vector<uint16_t> STRIP = {0, 1, 2, 3};
const std::vector<uint16_t> FAN = {0, 1, 3, 2};

class DX8DrawPixelsTest : public DeviceCardTest {
protected:
    void SetUp() override {
        DeviceCardTest::SetUp();
        REQUIRE_PIXELS();
        Start_Card("shader_cards.adapters", "Simulated Full Card");
        ShaderBitsClass::Reset_Applier();
        // Vertex colour only.
        Begin_Clip_Space_Frame(ShaderBitsClass::Preset_Opaque_Solid, Float3Class(0, 0, 0));
    }
    void TearDown() override {
        Release_Dynamic_Vertex_Buffers();
        Release_Dynamic_Index_Buffers();
        ShaderBitsClass::Reset_Applier();
        DeviceCardTest::TearDown();
    }

    // Presents and reads the window's pixels (RGB) from the screen.
    uint32_t Left_Then_Right(uint32_t& right) {
        DX8Wrapper::End_Scene(true);
        EXPECT_TRUE(d3d8core::Pixel_Stats(DX8Wrapper::Peek_D3D_Device()).drawing);
        const d3d8core::ScreenImage* screen = d3d8core::Screen(DX8Wrapper::Peek_D3D_Device());
        if (screen == nullptr || screen->width < 800) {
            ADD_FAILURE() << "no screen";
            return 0;
        }
        // On an 800-pixel-wide screen, (600, 300) lies in the right half and (200, 300) in the
        // left.
        right = screen->At(600, 300) & 0xFFFFFF;
        return screen->At(200, 300) & 0xFFFFFF;
    }
};

TEST_F(DX8DrawPixelsTest, ListsStripsAndFansFromEveryKindOfBuffer) {
    // Every case must draw the red quad at vertices 10 to 13 and never the green one at 0 to 3.
    // Either the base vertex index adds 10 to indices 0 to 3, or the indices already carry the 10
    // and the minimum vertex index is 10. A black right half shows that vertices 0 to 3 went
    // unused.
    const DrawCase cases[] = {
        {"device list, base vertex", Memory::Device, D3DPT_TRIANGLELIST, LIST, 10, 0},
        {"device strip, base vertex", Memory::Device, D3DPT_TRIANGLESTRIP, STRIP, 10, 0},
        {"device fan, base vertex", Memory::Device, D3DPT_TRIANGLEFAN, FAN, 10, 0},
        {"device list, minimum index", Memory::Device, D3DPT_TRIANGLELIST, Offset(LIST, 10), 0, 10},
        {"system list, rebased", Memory::System, D3DPT_TRIANGLELIST, Offset(LIST, 10), 0, 10},
        {"system strip, base vertex", Memory::System, D3DPT_TRIANGLESTRIP, STRIP, 10, 0},
        {"system fan, rebased", Memory::System, D3DPT_TRIANGLEFAN, Offset(FAN, 10), 0, 10},
    };
    const std::vector<DynamicVertexStruct> vertices = Scene_Vertices();
    bool first = true;
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp began the first frame; every later case opens and clears its own.
        if (!first) {
            DX8Wrapper::Begin_Scene();
            DX8Wrapper::Clear(true, true, Float3Class(0, 0, 0));
        }
        first = false;
        VertexBufferBaseClass* vb = nullptr;
        IndexBufferBaseClass* ib = nullptr;
        if (c.memory == Memory::Device) {
            vb = new DeviceVertexBufferClass(DYNAMIC_FVF, uint16_t(vertices.size()));
            // Two extra slots for the leading pair of indices.
            ib = new DeviceIndexBufferClass(uint16_t(c.indices.size() + 2));
        } else {
            vb = new SystemVertexBufferClass(uint16_t(vertices.size()));
            ib = new SystemIndexBufferClass(uint16_t(c.indices.size() + 2));
        }
        {
            VertexBufferWriteLockClass lock(vb);
            ASSERT_NE(lock.Get_Vertex_Array(), nullptr);
            std::memcpy(lock.Get_Vertex_Array(), vertices.data(),
                        vertices.size() * sizeof(DynamicVertexStruct));
        }
        // Two leading indices that no draw may use.
        std::vector<uint16_t> indices = {1, 1};
        indices.insert(indices.end(), c.indices.begin(), c.indices.end());
        ib->Copy_Indices(indices.data(), 0, int(indices.size()));

        DX8Wrapper::Set_Vertex_Buffer(vb);
        DX8Wrapper::Set_Index_Buffer(ib, c.base_vertex_index);
        // The draw starts past the leading pair and covers the two triangles of one quad over four
        // vertices.
        DX8Wrapper::Draw(c.type, 2, 2, c.min_vertex_index, 4);
        vb->Release_Ref();
        ib->Release_Ref();

        uint32_t right = 0;
        EXPECT_EQ(Left_Then_Right(right), RED);
        EXPECT_EQ(right, 0u);
    }
}

TEST_F(DX8DrawPixelsTest, SharedDynamicBuffersDrawFromTheirReservation) {
    // Earlier reservations move the running offsets off 0.
    { DynamicVertexAccessClass earlier(DYNAMIC_DEVICE, DYNAMIC_FVF, 7); }
    { DynamicIndexAccessClass earlier(DYNAMIC_DEVICE, 5); }
    const std::vector<DynamicVertexStruct> vertices = Scene_Vertices();
    DynamicVertexAccessClass quad(DYNAMIC_DEVICE, DYNAMIC_FVF, 4);
    // The quad lands right after the seven vertices reserved before it.
    EXPECT_EQ(quad.Get_Start_Vertex(), 7);
    {
        DynamicVertexWriteLockClass lock(quad);
        std::memcpy(lock.Get_Formatted_Vertex_Array(), &vertices[10],
                    4 * sizeof(DynamicVertexStruct));
    }
    DynamicIndexAccessClass list(DYNAMIC_DEVICE, 6);
    {
        DynamicIndexWriteLockClass lock(list);
        // 12 bytes are the six 16-bit indices of LIST.
        std::memcpy(lock.Get_Index_Array(), LIST.data(), 12);
    }
    DX8Wrapper::Set_Dynamic_Vertex_Buffer(quad);
    DX8Wrapper::Set_Dynamic_Index_Buffer(list, 0);
    // Start index and indices are relative to the reservations. The recorded draw therefore starts
    // at index 5, and index 0 reaches vertex 7, the first red corner.
    DX8Wrapper::Draw_Triangles(0, 2, 0, 4);
    const std::vector<d3d8core::DrawRecord> draws = d3d8core::Draws(DX8Wrapper::Peek_D3D_Device());
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].start_index, 5u);
    uint32_t right = 0;
    EXPECT_EQ(Left_Then_Right(right), RED);
    EXPECT_EQ(right, 0u);
}

} // namespace
