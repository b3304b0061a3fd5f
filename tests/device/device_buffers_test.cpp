/*
 * Tests vertex format information, system and Direct3D vertex and index buffers, and the shared
 * dynamic buffers that hand out ranges per draw. The first group needs no device.
 * DeviceBuffersTest starts a simulated card and clears recorded hooks, and after each test it
 * releases the dynamic buffers. Checks read the recorded Direct3D calls, meaning creation
 * arguments and lock offsets, sizes and flags. These show how reservations run on through a
 * buffer, wrap with a discarding lock and grow.
 */
#include "device_card_fixture.h"

#include "device/buffers/dynamic_buffers.h"
#include "device/buffers/index_buffers.h"
#include "device/buffers/vertex_buffers.h"
#include "device/buffers/vertex_format_info.h"

#include <algorithm>

namespace {

using namespace device_test;

// ---- Formats and copies (no device) ----

TEST(VertexFormatInfoTest, OffsetsAndSizes) {
    struct Row {
        DWORD fvf;
        unsigned size, normal, diffuse, specular, tex0, tex1, tex2, tex3;
    } rows[] = {
        {0x252, 44, 12, 24, 28, 28, 36, 44, 52},    {0xB0312, 52, 12, 24, 24, 24, 28, 44, 52},
        {0x540452, 72, 12, 24, 28, 28, 36, 48, 60}, {0x002, 12, 12, 12, 12, 12, 20, 28, 36},
        {0x142, 24, 12, 12, 16, 16, 24, 32, 40},
    };
    for (const Row& row : rows) {
        // Offsets of parts a format lacks point where the part would go. 0x252 has no specular, so
        // specular shares 28 with tex0, and texture sets past the format keep stepping by 8.
        // Formats with texture sets of other widths step unevenly, as in 24, 28, 44, 52.
        VertexFormatInfoClass info(row.fvf);
        SCOPED_TRACE(row.fvf);
        EXPECT_EQ(info.Get_FVF_Size(), row.size);
        EXPECT_EQ(info.Get_Location_Offset(), 0u);
        EXPECT_EQ(info.Get_Normal_Offset(), row.normal);
        EXPECT_EQ(info.Get_Diffuse_Offset(), row.diffuse);
        EXPECT_EQ(info.Get_Specular_Offset(), row.specular);
        EXPECT_EQ(info.Get_Tex_Offset(0), row.tex0);
        EXPECT_EQ(info.Get_Tex_Offset(1), row.tex1);
        EXPECT_EQ(info.Get_Tex_Offset(2), row.tex2);
        EXPECT_EQ(info.Get_Tex_Offset(3), row.tex3);
    }
    // An explicit size replaces the one worked out from the format, which here is 0.
    EXPECT_EQ(VertexFormatInfoClass(0, 44).Get_FVF_Size(), 44u);
}

TEST(VertexFormatInfoTest, Names) {
    PooledStringClass name;
    // Get_FVF_Name joins the flag names in a fixed order: normal, then texture count, then
    // diffuse. The static FVF_Name returns one string per known combination, with several in
    // parentheses, and "Unknown!" otherwise.
    VertexFormatInfoClass(0x252).Get_FVF_Name(name);
    EXPECT_EQ(name, "D3DFVF_XYZ|D3DFVF_NORMAL|D3DFVF_TEX2|D3DFVF_DIFFUSE");
    EXPECT_STREQ(VertexFormatInfoClass::FVF_Name(0x002), "D3DFVF_XYZ");
    EXPECT_STREQ(VertexFormatInfoClass::FVF_Name(0x052),
                 "(D3DFVF_XYZ|D3DFVF_NORMAL|D3DFVF_DIFFUSE)");
    EXPECT_STREQ(VertexFormatInfoClass::FVF_Name(0x12345), "Unknown!");
}

TEST(BufferCopyTest, ColoursIndicesAndSystemVertices) {
    // Each float maps to a byte as 255 times the value with the fraction dropped, so 0.5 gives
    // 0x7F. The bytes are packed A, R, G, B from high to low.
    EXPECT_EQ(Convert_Color(Float4Class(1.0f, 0.5f, 0.0f, 1.0f)), 0xFFFF7F00u);

    const int buffers = IndexBufferBaseClass::Get_Total_Buffers();
    auto* indices = new SystemIndexBufferClass(4);
    // Each buffer object counts in the total while it lives, and releasing its only reference
    // removes it.
    EXPECT_EQ(IndexBufferBaseClass::Get_Total_Buffers(), buffers + 1);
    const uint32_t wide[] = {0x10001, 0xFFFF0002, 3};
    // Writes from index 1 on, keeping the low 16 bits of each 32-bit value, so 0x10001 becomes 1
    // and 0xFFFF0002 becomes 2.
    indices->Copy_Indices(wide, 1, 3);
    EXPECT_EQ(indices->Get_Index_Array()[1], 1);
    EXPECT_EQ(indices->Get_Index_Array()[2], 2);
    EXPECT_EQ(indices->Get_Index_Array()[3], 3);
    indices->Release_Ref();
    EXPECT_EQ(IndexBufferBaseClass::Get_Total_Buffers(), buffers);

    const int64_t bytes = VertexBufferBaseClass::Get_Total_Bytes();
    auto* vertices = new SystemVertexBufferClass(3);
    EXPECT_EQ(VertexBufferBaseClass::Get_Total_Bytes(), bytes + 3 * 44);
    const Float3Class positions[] = {{1, 2, 3}, {4, 5, 6}};
    const Float2Class uvs[] = {{0.25f, 0.5f}, {0.75f, 1.0f}};
    vertices->Copy_Vertices(positions, nullptr, nullptr, uvs, 1, 2);
    // Written at the member's stride of 20 bytes from vertex 1.
    const float* at = reinterpret_cast<const float*>(vertices->Get_Vertex_Array() + 44);
    // Float 0 is the x of vertex 1, floats 3 and 4 are its texture pair, and float 5 is the x of
    // the next vertex, giving one position and one texture pair per 20 bytes.
    EXPECT_EQ(at[0], 1.0f);
    EXPECT_EQ(at[3], 0.25f);
    EXPECT_EQ(at[5], 4.0f);
    vertices->Release_Ref();
}

// ---- Device buffers and the shared dynamic buffers ----

class DeviceBuffersTest : public DeviceCardTest {
protected:
    void SetUp() override {
        DeviceCardTest::SetUp();
        Start_Card("shader_cards.adapters", "Simulated Full Card");
        // This drops hooks recorded while starting the card, so Idle_Releases counts only those of
        // the test.
        Take_Hooks();
    }
    void TearDown() override {
        // Releasing the shared buffers before the base tear-down means each test starts without
        // them.
        Release_Dynamic_Vertex_Buffers();
        Release_Dynamic_Index_Buffers();
        DeviceCardTest::TearDown();
    }
    static size_t Locks_With(DWORD flags) {
        size_t n = 0;
        for (const d3d8core::CallRecord& call : d3d8core::Calls()) {
            if (call.method == "Lock" && call.args.size() >= 4 && call.args[3] == flags) {
                ++n;
            }
        }
        return n;
    }
    // Lock records are (buffer, offset, size, flags).
    static size_t Locks_At(uint64_t offset, uint64_t size) {
        size_t n = 0;
        for (const d3d8core::CallRecord& call : d3d8core::Calls()) {
            if (call.method == "Lock" && call.args.size() >= 3 && call.args[1] == offset &&
                call.args[2] == size) {
                ++n;
            }
        }
        return n;
    }
    size_t Idle_Releases() {
        const std::vector<std::string> hooks = Take_Hooks();
        // Counts the idle-texture releases since the last take, then takes them.
        return size_t(std::count(hooks.begin(), hooks.end(), "Release_Idle_Textures"));
    }
};

TEST_F(DeviceBuffersTest, UsageAndPoolFollowTheFlags) {
    auto* managed = new DeviceVertexBufferClass(0x112, 10, BUFFER_USAGE_SOFTWARE);
    auto* dynamic = new DeviceIndexBufferClass(10, BUFFER_USAGE_DYNAMIC | BUFFER_USAGE_NPATCHES);
    ASSERT_NE(managed->Get_DX8_Vertex_Buffer(), nullptr);
    ASSERT_NE(dynamic->Get_DX8_Index_Buffer(), nullptr);
    // Every buffer is write-only. The software flag adds software processing in the managed pool.
    // The dynamic flag puts the index buffer in the default pool with dynamic and N-patch usage.
    // Ten vertices of 0x112 take 320 bytes, 32 each, and ten 16-bit indices take 20.
    EXPECT_EQ(d3d8core::Count_Calls(
                  "CreateVertexBuffer",
                  {320, D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING, 0x112, D3DPOOL_MANAGED}),
              1u);
    EXPECT_EQ(d3d8core::Count_Calls("CreateIndexBuffer",
                                    {20, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC | D3DUSAGE_NPATCHES,
                                     D3DFMT_INDEX16, D3DPOOL_DEFAULT}),
              1u);
    // Filled from 32-bit indices through a whole-buffer lock.
    const uint32_t wide[] = {0x10005, 6};
    d3d8core::Clear_Calls();
    dynamic->Copy_Indices(wide, 0, 2);
    // No lock flags are used for this copy.
    EXPECT_EQ(Locks_At(0, 20), 1u);
    EXPECT_EQ(Locks_With(0), 1u);
    managed->Release_Ref();
    dynamic->Release_Ref();
}

TEST_F(DeviceBuffersTest, FillingConstructorsPickTheirFormat) {
    const Float3Class positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Float3Class normals[] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    const Float4Class colours[] = {{1, 1, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}};
    const Float2Class uvs[] = {{0, 0}, {1, 0}, {0, 1}};
    VertexBufferBaseClass* buffers[] = {
        new DeviceVertexBufferClass(positions, normals, uvs, 3, 0),
        new DeviceVertexBufferClass(positions, normals, colours, uvs, 3, 0),
        new DeviceVertexBufferClass(positions, colours, uvs, 3, 0),
        new DeviceVertexBufferClass(positions, uvs, 3, 0),
    };
    // The format follows the arrays given: normals with texture pairs, then colours added, then
    // colours without normals, then texture pairs only. Three vertices take 32, 36, 24 and 20
    // bytes each. A lock size of 0 locks the whole buffer in Direct3D 8.
    const DWORD formats[] = {0x112, 0x152, 0x142, 0x102};
    const uint64_t bytes[] = {96, 108, 72, 60};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buffers[i]->FVF_Info().Get_FVF(), formats[i]);
        EXPECT_EQ(d3d8core::Count_Calls("CreateVertexBuffer", {bytes[i]}), 1u) << i;
        buffers[i]->Release_Ref();
    }
    // Each filled through one lock of the whole buffer.
    EXPECT_EQ(Locks_At(0, 0), 4u);
}

TEST_F(DeviceBuffersTest, DeviceReservationsRunOnThenWrapAndGrow) {
    {
        // The shared device buffer holds 5000 vertices of DYNAMIC_FVF whatever format is asked
        // for, and the first reservation starts at 0.
        DynamicVertexAccessClass first(DYNAMIC_DEVICE, 0x112, 100);
        EXPECT_EQ(first.Get_Start_Vertex(), 0);
        EXPECT_EQ(first.FVF_Info().Get_FVF(), DYNAMIC_FVF);
        EXPECT_EQ(first.Get_Vertex_Buffer()->Get_Vertex_Count(), 5000);
        DynamicVertexWriteLockClass lock(first);
        EXPECT_NE(lock.Get_Formatted_Vertex_Array(), nullptr);
    }
    // The first lock after the buffer is made discards. Later locks that run on from the previous
    // end use no-overwrite, and both use no system lock.
    EXPECT_EQ(Locks_With(D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK), 1u);
    {
        DynamicVertexAccessClass second(DYNAMIC_DEVICE, DYNAMIC_FVF, 4800);
        EXPECT_EQ(second.Get_Start_Vertex(), 100);
        DynamicVertexWriteLockClass lock(second);
    }
    EXPECT_EQ(Locks_With(D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK), 1u);
    {
        // 4900 + 200 passes 5000: back to 0 with a discarding lock.
        DynamicVertexAccessClass wrap(DYNAMIC_DEVICE, DYNAMIC_FVF, 200);
        EXPECT_EQ(wrap.Get_Start_Vertex(), 0);
        DynamicVertexWriteLockClass lock(wrap);
    }
    EXPECT_EQ(Locks_With(D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK), 2u);
    {
        // 7000 exceeds the 5000-vertex buffer, so a 7000-vertex buffer replaces it and the
        // reservation starts at 0. Once that is released, the next buffer is 5000 again.
        DynamicVertexAccessClass big(DYNAMIC_DEVICE, DYNAMIC_FVF, 7000);
        EXPECT_EQ(big.Get_Start_Vertex(), 0);
        EXPECT_EQ(big.Get_Vertex_Buffer()->Get_Vertex_Count(), 7000);
    }
    Release_Dynamic_Vertex_Buffers();
    DynamicVertexAccessClass again(DYNAMIC_DEVICE, DYNAMIC_FVF, 10);
    EXPECT_EQ(again.Get_Vertex_Buffer()->Get_Vertex_Count(), 5000);
    EXPECT_EQ(again.Get_Start_Vertex(), 0);
}

TEST_F(DeviceBuffersTest, DeviceResetReleasesTheSharedBuffers) {
    { DynamicVertexAccessClass before(DYNAMIC_DEVICE, DYNAMIC_FVF, 10); }
    EXPECT_EQ(DynamicVertexAccessClass::Get_Running_Offset(DYNAMIC_DEVICE), 10);
    const int live = d3d8core::Live_Objects();
    ASSERT_TRUE(DX8Wrapper::Reset_Device());
    // The default-pool buffer is gone and the offsets start again.
    EXPECT_EQ(d3d8core::Live_Objects(), live - 1);
    EXPECT_EQ(DynamicVertexAccessClass::Get_Running_Offset(DYNAMIC_DEVICE), 0);
    d3d8core::Clear_Calls();
    DynamicVertexAccessClass after(DYNAMIC_DEVICE, DYNAMIC_FVF, 10);
    EXPECT_EQ(after.Get_Start_Vertex(), 0);
    EXPECT_EQ(d3d8core::Count_Calls("CreateVertexBuffer", {5000 * 44}), 1u);
}

TEST_F(DeviceBuffersTest, DeviceIndexReservationsLockAtTheirRange) {
    {
        DynamicIndexAccessClass first(DYNAMIC_DEVICE, 30);
        DynamicIndexWriteLockClass lock(first);
        ASSERT_NE(lock.Get_Index_Array(), nullptr);
    }
    DynamicIndexAccessClass second(DYNAMIC_DEVICE, 6);
    EXPECT_EQ(second.Get_Start_Index(), 30);
    d3d8core::Clear_Calls();
    { DynamicIndexWriteLockClass lock(second); }
    // Indices are two bytes each. The 30 reserved before put this range at byte 60, and 6 indices
    // are 12 bytes, locked with no-overwrite alone.
    EXPECT_EQ(Locks_At(60, 12), 1u);
    EXPECT_EQ(Locks_With(D3DLOCK_NOOVERWRITE), 1u);
}

TEST_F(DeviceBuffersTest, SystemReservationsGrowAndKeepOlderBuffersAlive) {
    DynamicVertexAccessClass* first = new DynamicVertexAccessClass(DYNAMIC_SYSTEM, 0, 4000);
    VertexBufferBaseClass* old_buffer = first->Get_Vertex_Buffer();
    EXPECT_EQ(old_buffer->Get_Vertex_Count(), 5000);
    DynamicVertexWriteLockClass(*first).Get_Formatted_Vertex_Array()[3999].x = 7.0f;
    // The system buffer also starts at 5000 vertices. This extra reference keeps it alive once the
    // reservation is deleted.
    old_buffer->Add_Ref();
    delete first;
    {
        DynamicVertexAccessClass second(DYNAMIC_SYSTEM, 0, 3000);
        EXPECT_EQ(second.Get_Start_Vertex(), 0);
        // 3000 more does not fit after 4000 in 5000, so a new buffer of 7000 vertices starts at 0
        // while the old one stays untouched.
        EXPECT_EQ(second.Get_Vertex_Buffer()->Get_Vertex_Count(), 7000);
        EXPECT_NE(second.Get_Vertex_Buffer(), old_buffer);
    }
    // The old buffer is still whole for whoever holds it.
    EXPECT_EQ(reinterpret_cast<DynamicVertexStruct*>(old_buffer->Get_Vertex_Array())[3999].x, 7.0f);
    old_buffer->Release_Ref();
    // A frame of more than 65535 entries: the size is capped, the reservation still fits.
    Reset_Dynamic_Vertex_Offsets(false);
    { DynamicVertexAccessClass a(DYNAMIC_SYSTEM, 0, 60000); }
    // After the offsets restart, 60000 and then 10000 together pass 65535, so the second
    // reservation starts at 0 in a buffer of at least 10000.
    DynamicVertexAccessClass b(DYNAMIC_SYSTEM, 0, 10000);
    EXPECT_EQ(b.Get_Start_Vertex(), 0);
    EXPECT_GE(b.Get_Vertex_Buffer()->Get_Vertex_Count(), 10000);
}

TEST_F(DeviceBuffersTest, CreationRetriesOnceAfterOneIdleRelease) {
    d3d8core::Fail_Next(d3d8core::FailPoint::CreateVertexBuffer, 1);
    // One forced creation failure makes the buffer release idle textures once, and the retry
    // succeeds.
    auto* once = new DeviceVertexBufferClass(0x252, 10);
    EXPECT_NE(once->Get_DX8_Vertex_Buffer(), nullptr);
    EXPECT_EQ(Idle_Releases(), 1u);
    once->Release_Ref();

    d3d8core::Fail_Next(d3d8core::FailPoint::CreateIndexBuffer, 2);
    auto* twice = new DeviceIndexBufferClass(10);
    // With two failures the retry also fails, still after a single idle release, leaving no
    // Direct3D buffer.
    EXPECT_EQ(twice->Get_DX8_Index_Buffer(), nullptr);
    EXPECT_EQ(Idle_Releases(), 1u);
    // Writing through a buffer that has no Direct3D buffer gives no memory and no crash.
    IndexBufferWriteLockClass lock(twice);
    EXPECT_EQ(lock.Get_Index_Array(), nullptr);
    twice->Release_Ref();
}

} // namespace
