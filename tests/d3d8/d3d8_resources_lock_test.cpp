// Resources of the device core: memory layout, lock rules, budgets and injected failures.

#include "tests/d3d8/d3d8_device_fixture.h"

#include <cstring>

namespace d3d8test {
namespace {

using d3d8core::FailPoint;

// Each test gets a windowed device from Create_Windowed after the base fixture's setup. Texture
// wraps CreateTexture with usage moved last, so pool and usage can default to a plain managed
// texture.
class D3D8Resources : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        Create_Windowed();
    }

    // A failed creation only adds a non-fatal expectation failure and returns whatever
    // CreateTexture left in the pointer. Callers that go on to use the texture assert that it is
    // not null.
    IDirect3DTexture8* Texture(UINT width, UINT height, UINT levels, D3DFORMAT format,
                               D3DPOOL pool = D3DPOOL_MANAGED, DWORD usage = 0) {
        IDirect3DTexture8* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(width, height, levels, usage, format, pool, &texture),
                  D3D_OK);
        return texture;
    }
};

TEST_F(D3D8Resources, LevelChainsPitchesAndSizes) {
    struct Case {
        UINT width, height, levels;
        D3DFORMAT format;
        UINT level_count;
        UINT last_width, last_height;
        INT pitch; // of level 0
        UINT size; // of level 0
    };
    // Levels 0 asks for the full chain, halving each side and keeping a side at 1 once it reaches
    // 1: 256x64 gives 256, 128, ..., 1, which is 9 levels ending at 1x1. For DXT formats the pitch
    // is one row of 4x4 blocks. 64 pixels of DXT1 are 16 blocks of 8 bytes, 128 bytes, and 16
    // block rows make 2048. 256 pixels of DXT5 are 64 blocks of 16 bytes, 1024 bytes.
    const Case cases[] = {
        {256, 64, 0, D3DFMT_A8R8G8B8, 9, 1, 1, 1024, 256 * 64 * 4},
        {64, 64, 3, D3DFMT_R5G6B5, 3, 16, 16, 128, 64 * 64 * 2},
        {64, 64, 0, D3DFMT_DXT1, 7, 1, 1, 16 * 8, 16 * 16 * 8},
        {256, 64, 0, D3DFMT_DXT5, 9, 1, 1, 64 * 16, 64 * 16 * 16},
        {8, 8, 1, D3DFMT_L8, 1, 8, 8, 8, 64},
    };
    for (const Case& c : cases) {
        IDirect3DTexture8* texture = Texture(c.width, c.height, c.levels, c.format);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetLevelCount(), c.level_count) << c.format;
        D3DSURFACE_DESC desc{};
        // The last level is level_count - 1; every case has at least one level, so this never
        // wraps.
        ASSERT_EQ(texture->GetLevelDesc(c.level_count - 1, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, c.last_width);
        EXPECT_EQ(desc.Height, c.last_height);
        ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Size, c.size) << c.format;
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
        D3DLOCKED_RECT locked{};
        // The pitch comes only from a lock. A managed texture locks with no flags, and the lock is
        // undone before Release.
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        EXPECT_EQ(locked.Pitch, c.pitch) << c.format;
        texture->UnlockRect(0);
        texture->Release();
    }
}

TEST_F(D3D8Resources, RowPaddingShowsInThePitchOfUncompressedSurfaces) {
    // Twelve bytes of padding are added to each row of the 16-pixel A8R8G8B8 level, 64 + 12 = 76.
    // The DXT3 pitch stays one row of four 16-byte blocks, 64 bytes.
    d3d8core::Set_Row_Padding(12);
    IDirect3DTexture8* plain = Texture(16, 16, 1, D3DFMT_A8R8G8B8);
    IDirect3DTexture8* blocks = Texture(16, 16, 1, D3DFMT_DXT3);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(plain->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 16 * 4 + 12);
    plain->UnlockRect(0);
    ASSERT_EQ(blocks->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 4 * 16);
    blocks->UnlockRect(0);
    plain->Release();
    blocks->Release();
}

// A 32x32 full chain has six levels, each locked separately and all held at once. After every
// level is unlocked, a read-only relock of level 0 must return the same address and still show the
// 0x5A bytes written into its first row of 32 four-byte pixels.
TEST_F(D3D8Resources, AllLevelsLockAtOnceAndStayWhereTheyAre) {
    IDirect3DTexture8* texture = Texture(32, 32, 0, D3DFMT_A8R8G8B8);
    std::vector<void*> bits;
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        bits.push_back(locked.pBits);
    }
    EXPECT_TRUE(d3d8core::Is_Locked(texture));
    std::memset(bits[0], 0x5A, 32 * 4);
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
        EXPECT_EQ(texture->UnlockRect(level), D3D_OK);
    }
    D3DLOCKED_RECT again{};
    ASSERT_EQ(texture->LockRect(0, &again, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(again.pBits, bits[0]);
    // Byte 5 lies inside the 128 bytes set by the memset.
    EXPECT_EQ(static_cast<BYTE*>(again.pBits)[5], 0x5A);
    texture->UnlockRect(0);
    texture->Release();
}

TEST_F(D3D8Resources, SurfaceLockViolations) {
    struct Case {
        const char* name;
        D3DFORMAT format;
        D3DPOOL pool;
        DWORD usage;
        bool lock_first;
        RECT rect;
        bool use_rect;
        DWORD flags;
    };
    // none is used only where use_rect is false, so LockRect gets nullptr there instead.
    const RECT none{};
    // Every case is a 16x16 single-level texture. Right = 17 passes the edge, left == right makes
    // an empty rectangle, and left = 2 is off a 4-pixel DXT1 block boundary. DISCARD is refused
    // without dynamic usage, and NOOVERWRITE on a managed texture. Default-pool textures are
    // created but lock neither as plain textures nor as render targets.
    const Case cases[] = {
        {"second lock", D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, true, none, false, 0},
        {"rectangle past the edge",
         D3DFMT_A8R8G8B8,
         D3DPOOL_MANAGED,
         0,
         false,
         {0, 0, 17, 4},
         true,
         0},
        {"empty rectangle", D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, false, {4, 4, 4, 8}, true, 0},
        {"compressed off the blocks",
         D3DFMT_DXT1,
         D3DPOOL_MANAGED,
         0,
         false,
         {2, 0, 8, 4},
         true,
         0},
        {"discard on a static texture", D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, false, none, false,
         D3DLOCK_DISCARD},
        {"no-overwrite on a texture", D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, false, none, false,
         D3DLOCK_NOOVERWRITE},
        {"static default-pool texture", D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, 0, false, none, false, 0},
        {"render-target texture", D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, false,
         none, false, 0},
    };
    for (const Case& c : cases) {
        IDirect3DTexture8* texture = Texture(16, 16, 1, c.format, c.pool, c.usage);
        ASSERT_NE(texture, nullptr) << c.name;
        D3DLOCKED_RECT locked{};
        if (c.lock_first) {
            ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        }
        // Violations_During counts the violations reported while the lambda runs. Each refused
        // lock must both return D3DERR_INVALIDCALL and report exactly one.
        EXPECT_EQ(Violations_During([&] {
                      EXPECT_EQ(
                          texture->LockRect(0, &locked, c.use_rect ? &c.rect : nullptr, c.flags),
                          D3DERR_INVALIDCALL)
                          << c.name;
                  }),
                  1u)
            << c.name;
        // Only the lock taken before the refused one is undone, so each texture is released
        // unlocked.
        if (c.lock_first) {
            texture->UnlockRect(0);
        }
        texture->Release();
    }
}

TEST_F(D3D8Resources, DynamicTexturesTakeDiscardAndSubRectanglesPointIntoTheLevel) {
    IDirect3DTexture8* texture =
        Texture(16, 16, 1, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_DYNAMIC);
    D3DLOCKED_RECT whole{}, part{};
    // DISCARD is accepted because the texture is dynamic. whole.pBits from this lock is the base
    // that the sub-rectangle is measured against.
    ASSERT_EQ(texture->LockRect(0, &whole, nullptr, D3DLOCK_DISCARD), D3D_OK);
    texture->UnlockRect(0);
    RECT rect{4, 2, 8, 6};
    ASSERT_EQ(texture->LockRect(0, &part, &rect, 0), D3D_OK);
    // For rect {4, 2, 8, 6} the start is 2 rows of whole.Pitch plus 4 pixels of 4 bytes, 16 bytes.
    EXPECT_EQ(static_cast<BYTE*>(part.pBits),
              static_cast<BYTE*>(whole.pBits) + 2 * whole.Pitch + 4 * 4);
    texture->UnlockRect(0);
    texture->Release();
}

TEST_F(D3D8Resources, UnlockWithoutLockAndReadOnlyWritesAreCaught) {
    IDirect3DTexture8* texture = Texture(8, 8, 1, D3DFMT_A8R8G8B8);
    // Unlocking a level that was never locked reports one violation.
    EXPECT_EQ(Violations_During([&] { texture->UnlockRect(0); }), 1u);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Flipping one byte under a read-only lock is the write that UnlockRect must detect.
    static_cast<BYTE*>(locked.pBits)[3] ^= 0xFF;
    // The unlock reports the write with D3DERR_INVALIDCALL and one violation, yet it still ends
    // the lock.
    EXPECT_EQ(Violations_During([&] { EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL); }),
              1u);
    EXPECT_FALSE(d3d8core::Is_Locked(texture)) << "the lock ends all the same";
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // The texture is released while level 0 is still locked, which counts as one violation.
    EXPECT_EQ(Violations_During([&] { texture->Release(); }), 1u) << "released while locked";
}

// A read-only lock of part of a surface notices a write anywhere in that part, last row and
// last byte of a row included.
TEST_F(D3D8Resources, ReadOnlyLockOfARectangleCatchesWritesInAllOfIt) {
    struct Case {
        D3DFORMAT format;
        RECT rect;
        UINT row;  // of pixels, or of blocks for DXT
        UINT byte; // in that row of the rectangle
    };
    // Each rectangle is locked read-only, and the byte flipped is the last one it covers. For
    // A8R8G8B8, {5, 0, 6, 8} is one pixel wide; row 7 is its last row and byte 3 the last of the
    // 4-byte pixel. For R5G6B5, {0, 7, 8, 8} is the last row alone, 8 pixels of 2 bytes ending at
    // byte 15. For DXT1, {4, 0, 8, 8} is one block wide and two block rows tall; row 1, byte 7
    // ends its 8-byte block.
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, {5, 0, 6, 8}, 7, 3},
        {D3DFMT_R5G6B5, {0, 7, 8, 8}, 0, 15},
        {D3DFMT_DXT1, {4, 0, 8, 8}, 1, 7},
    };
    for (const Case& c : cases) {
        IDirect3DTexture8* texture = Texture(8, 8, 1, c.format);
        ASSERT_NE(texture, nullptr);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, &c.rect, D3DLOCK_READONLY), D3D_OK);
        // pBits already points at the rectangle's first byte, so rows are counted by the level's
        // pitch from there.
        static_cast<BYTE*>(locked.pBits)[c.row * UINT(locked.Pitch) + c.byte] ^= 0xFF;
        EXPECT_EQ(Violations_During([&] { texture->UnlockRect(0); }), 1u) << c.format;
        texture->Release();
    }
}

TEST_F(D3D8Resources, BufferLockRules) {
    IDirect3DVertexBuffer8* dynamic = nullptr;
    IDirect3DVertexBuffer8* fixed = nullptr;
    // Both buffers hold 440 bytes with the same FVF and are write-only; only the first is dynamic.
    ASSERT_EQ(device->CreateVertexBuffer(440, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0x252,
                                         D3DPOOL_DEFAULT, &dynamic),
              D3D_OK);
    ASSERT_EQ(device->CreateVertexBuffer(440, D3DUSAGE_WRITEONLY, 0x252, D3DPOOL_MANAGED, &fixed),
              D3D_OK);
    struct Case {
        const char* name;
        IDirect3DVertexBuffer8* buffer;
        UINT offset, size;
        DWORD flags;
    };
    // Against 440 bytes, 400 + 44 = 444 runs past the end and offset 441 starts past it. The
    // static buffer refuses DISCARD and NOOVERWRITE, and, being write-only, READONLY. The dynamic
    // buffer refuses DISCARD and NOOVERWRITE together.
    const Case refused[] = {
        {"discard on a static buffer", fixed, 0, 0, D3DLOCK_DISCARD},
        {"no-overwrite on a static buffer", fixed, 0, 0, D3DLOCK_NOOVERWRITE},
        {"read-only on a write-only buffer", fixed, 0, 0, D3DLOCK_READONLY},
        {"range past the end", fixed, 400, 44, 0},
        {"offset past the end", fixed, 441, 0, 0},
        {"discard and no-overwrite", dynamic, 0, 0, D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE},
    };
    for (const Case& c : refused) {
        BYTE* data = nullptr;
        EXPECT_EQ(
            Violations_During([&] {
                EXPECT_EQ(c.buffer->Lock(c.offset, c.size, &data, c.flags), D3DERR_INVALIDCALL)
                    << c.name;
            }),
            1u)
            << c.name;
        // A refused lock must not hand out a pointer, so data is still nullptr.
        EXPECT_EQ(data, nullptr);
    }
    BYTE* first = nullptr;
    BYTE* second = nullptr;
    // A lock at offset 44 with size 0 is accepted; while it is held, a second lock of the same
    // buffer is refused.
    ASSERT_EQ(fixed->Lock(44, 0, &first, 0), D3D_OK);
    EXPECT_EQ(
        Violations_During([&] { EXPECT_EQ(fixed->Lock(0, 0, &second, 0), D3DERR_INVALIDCALL); }),
        1u)
        << "second lock";
    EXPECT_EQ(fixed->Unlock(), D3D_OK);
    // The one lock is already undone, so a second Unlock reports a violation.
    EXPECT_EQ(Violations_During([&] { fixed->Unlock(); }), 1u);
    fixed->Release();
    dynamic->Release();
}

TEST_F(D3D8Resources, DiscardHandsAFreshBlockNoOverwriteKeepsTheOldOne) {
    // Poisoning makes newly handed-out memory hold 0xCD bytes, as the check after the second
    // discard expects.
    d3d8core::Set_Poison_New_Resources(true);
    IDirect3DIndexBuffer8* buffer = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(64, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, D3DFMT_INDEX16,
                                        D3DPOOL_DEFAULT, &buffer),
              D3D_OK);
    BYTE* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    std::memset(data, 0x11, 32);
    buffer->Unlock();
    BYTE* kept = nullptr;
    // NOOVERWRITE keeps the block from the discard. Bytes 32 to 63 start at data + 32, and the
    // byte just before them is the last 0x11 written into bytes 0 to 31.
    ASSERT_EQ(buffer->Lock(32, 32, &kept, D3DLOCK_NOOVERWRITE), D3D_OK);
    EXPECT_EQ(kept, data + 32);
    EXPECT_EQ(kept[-1], 0x11);
    buffer->Unlock();
    BYTE* fresh = nullptr;
    // A second DISCARD hands out memory whose first byte is the poison value rather than the 0x11
    // written there.
    ASSERT_EQ(buffer->Lock(0, 0, &fresh, D3DLOCK_DISCARD), D3D_OK);
    EXPECT_EQ(fresh[0], 0xCD) << "contents after a discard are not the old ones";
    buffer->Unlock();
    D3DINDEXBUFFER_DESC desc{};
    ASSERT_EQ(buffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_INDEX16);
    // 64 bytes hold 32 16-bit indices, and the discards leave the reported size unchanged.
    EXPECT_EQ(desc.Size, 64u);
    buffer->Release();
}

TEST_F(D3D8Resources, CreationArgumentErrorsAreViolations) {
    IDirect3DTexture8* texture = nullptr;
    IDirect3DVertexBuffer8* vertices = nullptr;
    IDirect3DIndexBuffer8* indices = nullptr;
    // All nine refused creations run inside one Violations_During, one violation each. They are a
    // zero width; 6 levels where a 16x16 chain has only 16, 8, 4, 2, 1; a 4096-wide texture; a
    // width of 24; a render target in the managed pool; a zero-length vertex buffer; one shorter
    // than its vertex; dynamic usage in the managed pool; and an index buffer with a colour
    // format.
    size_t count = Violations_During([&] {
        EXPECT_EQ(device->CreateTexture(0, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
                  D3DERR_INVALIDCALL);
        EXPECT_EQ(device->CreateTexture(16, 16, 6, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
                  D3DERR_INVALIDCALL); // 5 levels at most
        EXPECT_EQ(device->CreateTexture(4096, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
                  D3DERR_INVALIDCALL);
        EXPECT_EQ(device->CreateTexture(24, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
                  D3DERR_INVALIDCALL); // powers of two only
        EXPECT_EQ(device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                        D3DPOOL_MANAGED, &texture),
                  D3DERR_INVALIDCALL);
        EXPECT_EQ(device->CreateVertexBuffer(0, 0, 0, D3DPOOL_MANAGED, &vertices),
                  D3DERR_INVALIDCALL);
        EXPECT_EQ(device->CreateVertexBuffer(16, 0, 0x252, D3DPOOL_MANAGED, &vertices),
                  D3DERR_INVALIDCALL); // smaller than one vertex
        EXPECT_EQ(device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_MANAGED, &vertices),
                  D3DERR_INVALIDCALL);
        EXPECT_EQ(device->CreateIndexBuffer(64, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &indices),
                  D3DERR_INVALIDCALL);
    });
    EXPECT_EQ(count, 9u);
    // No refused creation writes an object into the output pointers.
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(vertices, nullptr);
    EXPECT_EQ(indices, nullptr);
}

TEST_F(D3D8Resources, FormatsOutsideTheTablesAreNotAvailable) {
    IDirect3DTexture8* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(16, 16, 1, 0, D3DFMT_P8, D3DPOOL_MANAGED, &texture),
              D3DERR_NOTAVAILABLE);
    // The D16 depth texture below is created, so this refusal of a depth-stencil texture comes
    // from the D32 format, not from depth usage.
    EXPECT_EQ(device->CreateTexture(16, 16, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D32, D3DPOOL_DEFAULT,
                                    &texture),
              D3DERR_NOTAVAILABLE);
    ASSERT_EQ(device->CreateTexture(16, 16, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D16, D3DPOOL_DEFAULT,
                                    &texture),
              D3D_OK);
    texture->Release();
}

TEST_F(D3D8Resources, BudgetLimitsTheDefaultPoolOnly) {
    unsigned long long implicit = d3d8core::Video_Memory_Used(device);
    // The budget is what the device already uses plus 64 * 64 * 4 = 16384 bytes. Exactly one 64x64
    // A8R8G8B8 render target fits, and the available memory starts at 16384.
    d3d8core::Set_Video_Memory_Budget(implicit + 64 * 64 * 4);
    UINT before = device->GetAvailableTextureMem();
    EXPECT_EQ(before, 64u * 64 * 4);
    IDirect3DTexture8* fits = nullptr;
    IDirect3DTexture8* too_much = nullptr;
    IDirect3DTexture8* managed = nullptr;
    ASSERT_EQ(device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                    D3DPOOL_DEFAULT, &fits),
              D3D_OK);
    EXPECT_EQ(device->GetAvailableTextureMem(), 0u);
    // After the render target takes all 16384 bytes, even a 4x4 target of 64 bytes fails and
    // leaves the pointer null.
    EXPECT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                    D3DPOOL_DEFAULT, &too_much),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(too_much, nullptr);
    // A 256x256 full chain in the managed pool is created with no budget left, so managed textures
    // are not counted against it.
    ASSERT_EQ(device->CreateTexture(256, 256, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed),
              D3D_OK);
    fits->Release();
    // Releasing the render target gives back its bytes; the managed texture is still live.
    EXPECT_EQ(device->GetAvailableTextureMem(), before);
    managed->Release();
}

TEST_F(D3D8Resources, ScriptedFailuresHitTheNextCreations) {
    // Two points are armed at once. The first two creations, a texture and a vertex buffer, take
    // the two AnyResource failures. That first texture creation does not use up the CreateTexture
    // failure, which hits the next texture instead; after that, both kinds are created.
    d3d8core::Fail_Next(FailPoint::AnyResource, 2, D3DERR_OUTOFVIDEOMEMORY);
    d3d8core::Fail_Next(FailPoint::CreateTexture, 1, D3DERR_NOTAVAILABLE);
    IDirect3DTexture8* texture = nullptr;
    IDirect3DVertexBuffer8* buffer = nullptr;
    EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3DERR_NOTAVAILABLE);
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    ASSERT_EQ(device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer), D3D_OK);
    texture->Release();
    buffer->Release();
}

TEST_F(D3D8Resources, CopyRectsCopiesRectanglesOfOneFormat) {
    IDirect3DSurface8* source = nullptr;
    IDirect3DSurface8* target = nullptr;
    IDirect3DSurface8* other = nullptr;
    ASSERT_EQ(device->CreateImageSurface(8, 8, D3DFMT_A4R4G4B4, &source), D3D_OK);
    ASSERT_EQ(device->CreateImageSurface(16, 16, D3DFMT_A4R4G4B4, &target), D3D_OK);
    ASSERT_EQ(device->CreateImageSurface(8, 8, D3DFMT_A8R8G8B8, &other), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(source->LockRect(&locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Each A4R4G4B4 pixel holds y * 8 + x as its 2-byte value, so a copied pixel tells
            // which source pixel it came from.
            WORD value = WORD(y * 8 + x);
            // Rows advance by the locked pitch rather than 8 * 2, so any row padding is skipped.
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * 2, &value, 2);
        }
    }
    source->UnlockRect();
    RECT rect{2, 3, 4, 5};
    POINT point{10, 12};
    // rect {2, 3, 4, 5} covers source x 2 to 3 and y 3 to 4 and lands at (10, 12). Target pixel
    // (11, 13) therefore comes from source (3, 4), value 4 * 8 + 3 = 35.
    ASSERT_EQ(device->CopyRects(source, &rect, 1, target, &point), D3D_OK);
    ASSERT_EQ(target->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    WORD copied = 0;
    std::memcpy(&copied, static_cast<BYTE*>(locked.pBits) + 13 * locked.Pitch + 11 * 2, 2);
    EXPECT_EQ(copied, 4 * 8 + 3);
    target->UnlockRect();
    EXPECT_EQ(
        Violations_During([&] {
            // The first call copies between surfaces of different formats, A4R4G4B4 onto A8R8G8B8.
            // The second call's right edge of 9 passes the 8-pixel source.
            EXPECT_EQ(device->CopyRects(source, nullptr, 0, other, nullptr), D3DERR_INVALIDCALL);
            RECT outside{0, 0, 9, 1};
            EXPECT_EQ(device->CopyRects(source, &outside, 1, target, nullptr), D3DERR_INVALIDCALL);
        }),
        2u);
    source->Release();
    target->Release();
    other->Release();
}

TEST_F(D3D8Resources, RenderTargetsAndDepthSurfacesSwitch) {
    IDirect3DTexture8* texture =
        Texture(64, 64, 1, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
    IDirect3DSurface8* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
    IDirect3DSurface8* small_depth = nullptr;
    // The 32x32 depth surface is smaller than the 64x64 target, which SetRenderTarget refuses as
    // one violation.
    ASSERT_EQ(
        device->CreateDepthStencilSurface(32, 32, D3DFMT_D16, D3DMULTISAMPLE_NONE, &small_depth),
        D3D_OK);
    EXPECT_EQ(Violations_During([&] {
                  EXPECT_EQ(device->SetRenderTarget(level, small_depth), D3DERR_INVALIDCALL);
              }),
              1u);
    ASSERT_EQ(device->SetRenderTarget(level, nullptr), D3D_OK);
    // The viewport follows the new target's 64-pixel width.
    EXPECT_EQ(State().viewport.Width, 64u);
    // The pointer starts non-null, so the check below proves GetDepthStencilSurface writes nullptr
    // when no depth surface is set.
    IDirect3DSurface8* depth = reinterpret_cast<IDirect3DSurface8*>(1);
    EXPECT_EQ(device->GetDepthStencilSurface(&depth), D3DERR_NOTFOUND);
    EXPECT_EQ(depth, nullptr);
    // After these releases, the two live resources are the target texture and small_depth.
    level->Release();
    texture->Release();
    EXPECT_EQ(d3d8core::Live_Resources(device).size(), 2u) << "the device holds its target";
    small_depth->Release();
    EXPECT_EQ(d3d8core::Live_Resources(device).size(), 1u);
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    // Switching to the back buffer drops the device's reference to the texture.
    ASSERT_EQ(device->SetRenderTarget(back, nullptr), D3D_OK);
    back->Release();
    EXPECT_TRUE(d3d8core::Live_Resources(device).empty()) << "switching back drops the texture";
}

TEST_F(D3D8Resources, ClearNeedsADepthSurfaceForDepthAndStencil) {
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    // With the back buffer as target and nullptr as depth, no depth surface is bound. A Z-buffer
    // clear is then refused as one violation, while a colour-only clear succeeds.
    ASSERT_EQ(device->SetRenderTarget(back, nullptr), D3D_OK);
    back->Release();
    EXPECT_EQ(Violations_During([&] {
                  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0),
                            D3DERR_INVALIDCALL);
              }),
              1u);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
}

} // namespace
} // namespace d3d8test
