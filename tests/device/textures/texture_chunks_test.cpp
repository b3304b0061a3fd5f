/*
 * Tests texture chunks in mesh data. Read_Texture_Chunk parses a chunk holding a name sub-chunk
 * and an optional information sub-chunk into TextureChunkStruct. Apply_Texture_Chunk_Attributes
 * sets a TextureClass's mip filter and addressing from that struct. Get_Texture_Chunk_Attributes
 * and Save_Texture_To_Chunk go the other way. Texture_Chunk builds input with ChunkWriterClass;
 * Load records what would be asked for in the global Asked, which the fixture resets before each
 * test so that a refused chunk leaves Mips at -1.
 */
#include "texture_fixture.h"

#include "bytes/byte_order.h"
#include "device/textures/texture_chunks.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/memory_file.h"
#include "foundation/files/read_ahead_file.h"
#include "support/temp_dir.h"

#include <cstring>

namespace {

using namespace texture_test;

// Chunk 49 (or another id) with a name chunk and, when given, a 12-byte information chunk.
std::vector<uint8_t> Texture_Chunk(const std::string& name, const uint16_t* attributes,
                                   uint32_t id = TEXTURE_CHUNK) {
    MemoryFileClass file;
    ChunkWriterClass writer(&file);
    writer.Start_Chunk(id);
    writer.Start_Chunk(TEXTURE_NAME_CHUNK);
    // The terminator is written too, so a 255-character name makes a 256-byte sub-chunk.
    writer.Write(name.c_str(), uint32_t(name.size() + 1));
    writer.Finish_Chunk();
    if (attributes != nullptr) {
        // The attributes go into the first two of the twelve bytes, low byte first; the other ten
        // stay zero.
        uint8_t info[12] = {uint8_t(*attributes), uint8_t(*attributes >> 8)};
        writer.Start_Chunk(TEXTURE_INFO_CHUNK);
        writer.Write(info, 12);
        writer.Finish_Chunk();
    }
    writer.Start_Chunk(77); // unknown: skipped
    writer.Write(uint32_t(5));
    writer.Finish_Chunk();
    writer.Finish_Chunk();
    return file.Get_Bytes();
}

// What the mesh loader asks the asset manager for: the last chunk read whole.
struct AskedStruct {
    // The -1 defaults differ from anything a read chunk gives, so a refusal can be told apart.
    std::string Name;
    int Mips = -1;
    int Format = -1;
};
AskedStruct Asked;

// The texture the mesh loader makes of the chunk (the asset manager left out); null when the
// chunk is refused.
TextureClass* Load(const std::vector<uint8_t>& bytes) {
    MemoryFileClass file(bytes);
    ChunkReaderClass reader(&file);
    TextureChunkStruct chunk;
    // On refusal Asked is left untouched.
    if (!Read_Texture_Chunk(reader, chunk)) {
        return nullptr;
    }
    Asked = {chunk.Name, chunk.MipCount, chunk.Format};
    auto* texture = new TextureClass(chunk.Name, "", chunk.MipCount, chunk.Format);
    Apply_Texture_Chunk_Attributes(chunk, *texture);
    return texture;
}

class TextureChunksTest : public TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        Asked = {};
    }
};

// The table shows the bits used: 0x4 gives one level and point mip filtering; 0x40, 0x80 and 0xC0
// give 2, 3 and 4 levels; 0x8 and 0x10 clamp U and V; 0x1000 on this card gives TF_U8V8 with one
// level. Without information, mips 0 and TF_UNKNOWN are asked for.
TEST_F(TextureChunksTest, AttributesChooseLevelsFormatFiltersAndAddressing) {
    Start_Texture_Card("Texture Full Card");
    struct Case {
        const char* what;
        bool has_info;
        uint16_t attributes;
        int mips, format;
        int mip_filter, u, v;
    } cases[] = {
        {"no information", false, 0, 0, TF_UNKNOWN, TextureClass::FILTER_DEFAULT, 0, 0},
        {"no mip maps, clamp U", true, 0x4 | 0x8, 1, TF_UNKNOWN, TextureClass::FILTER_POINT, 1, 0},
        {"two levels", true, 0x40, 2, TF_UNKNOWN, TextureClass::FILTER_DEFAULT, 0, 0},
        {"three levels, clamp V", true, 0x80 | 0x10, 3, TF_UNKNOWN, TextureClass::FILTER_DEFAULT, 0,
         1},
        {"four levels", true, 0xC0, 4, TF_UNKNOWN, TextureClass::FILTER_DEFAULT, 0, 0},
        {"bump map", true, 0x1000, 1, TF_U8V8, TextureClass::FILTER_POINT, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextureClass* texture =
            Load(Texture_Chunk("Hull.tga", c.has_info ? &c.attributes : nullptr));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(Asked.Name, "Hull.tga");
        EXPECT_EQ(Asked.Mips, c.mips);
        EXPECT_EQ(Asked.Format, c.format);
        EXPECT_EQ(texture->Get_Mip_Filter(), c.mip_filter);
        EXPECT_EQ(texture->Get_U_Address_Mode(), c.u);
        EXPECT_EQ(texture->Get_V_Address_Mode(), c.v);
        texture->Release_Ref();
    }
}

TEST_F(TextureChunksTest, BumpMapsWithoutDeviceSupportKeepTheirLevels) {
    // No card is started here, so the bump bit leaves the format TF_UNKNOWN and the 0x80 level
    // count of 3 stands.
    const uint16_t bump = 0x1000 | 0x80;
    TextureClass* texture = Load(Texture_Chunk("Bump.tga", &bump));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Asked.Mips, 3);
    EXPECT_EQ(Asked.Format, TF_UNKNOWN);
    texture->Release_Ref();
}

TEST_F(TextureChunksTest, OtherChunksAndOverlongNamesGiveNoTexture) {
    // Chunk id 48 is not the texture chunk. A 256-character name plus its terminator is one byte
    // too long. Empty input has no chunk at all.
    EXPECT_EQ(Load(Texture_Chunk("a.tga", nullptr, 48)), nullptr);
    EXPECT_EQ(Asked.Mips, -1);
    EXPECT_EQ(Load(Texture_Chunk(std::string(256, 'n'), nullptr)), nullptr);
    EXPECT_EQ(Asked.Mips, -1);
    EXPECT_EQ(Load({}), nullptr);
    // 255 characters and the terminator still fit.
    TextureClass* longest = Load(Texture_Chunk(std::string(255, 'n'), nullptr));
    ASSERT_NE(longest, nullptr);
    EXPECT_EQ(Asked.Name.size(), 255u);
    longest->Release_Ref();
}

// A texture chunk whose content the read-ahead block holds is walked in place; a walk chunk by
// chunk (a file without that block) asks for the same texture or refuses the same chunks.
TEST_F(TextureChunksTest, ChunksWalkedInPlaceAskWhatAWalkByTheReaderAsks) {
    const vn::test::TempDir dir;
    const uint16_t clamp = 0x8 | 0x40;
    std::vector<uint8_t> two_names = Texture_Chunk("first_name.tga", &clamp);
    const std::vector<uint8_t> second = Texture_Chunk("b.tga", nullptr);
    // The second chunk's sub-chunks appended to the first: a shorter name after a longer one.
    two_names.insert(two_names.end(), second.begin() + 8, second.end());
    // The outer size is rewritten to the new content length, with the high bit set alongside.
    ByteOrder::Put_U32(two_names.data() + 4, uint32_t(two_names.size() - 8) | 0x80000000u);
    std::vector<uint8_t> cut = Texture_Chunk("c.tga", &clamp);
    // The offset skips the outer header (8), the name header (8), "c.tga" with terminator (6) and
    // the information chunk id (4), landing on that chunk's size.
    ByteOrder::Put_U32(cut.data() + 8 + 8 + 6 + 4, 99); // the information chunk claims too much
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } rows[] = {
        {"name and information", Texture_Chunk("Wall.tga", &clamp)},
        {"two names", two_names},
        {"a child longer than the rest", cut},
        {"an overlong name", Texture_Chunk(std::string(256, 'n'), nullptr)},
        {"another chunk", Texture_Chunk("a.tga", nullptr, 48)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path =
            dir.Write("texture.bin", std::string(row.bytes.begin(), row.bytes.end()));
        MemoryFileClass memory(row.bytes);
        ReadAheadFileClass read_ahead(path.c_str());
        ASSERT_EQ(read_ahead.Open(FileClass::READ), 1);
        FileClass* files[2] = {&memory, &read_ahead};
        TextureChunkStruct chunks[2];
        bool read[2] = {};
        for (int i = 0; i < 2; ++i) {
            ChunkReaderClass reader(files[i]);
            read[i] = Read_Texture_Chunk(reader, chunks[i]);
            // Both walks must leave the file at the chunk's end, whether they read the chunk or
            // refused it.
            EXPECT_EQ(files[i]->Tell(), int32_t(row.bytes.size()));
        }
        ASSERT_EQ(read[0], read[1]);
        if (read[0]) {
            EXPECT_STREQ(chunks[0].Name, chunks[1].Name);
            EXPECT_EQ(chunks[0].HasInfo, chunks[1].HasInfo);
            EXPECT_EQ(chunks[0].Attributes, chunks[1].Attributes);
            EXPECT_EQ(chunks[0].MipCount, chunks[1].MipCount);
        }
    }
}

TEST_F(TextureChunksTest, SavedChunksLoadBackTheSameSettings) {
    auto* texture = new TextureClass("Panel.tga", "art\\Panel.tga", 1);
    texture->Set_V_Address_Mode(TextureClass::ADDRESS_CLAMP);
    TextureInfoStruct info;
    Get_Texture_Chunk_Attributes(*texture, info);
    // One level gives 0x4 and the V clamp gives 0x10, the same bits the attribute table reads.
    EXPECT_EQ(info.Attributes, 0x4 | 0x10);

    MemoryFileClass file;
    ChunkWriterClass writer(&file);
    writer.Start_Chunk(TEXTURE_CHUNK);
    Save_Texture_To_Chunk(*texture, writer);
    writer.Finish_Chunk();
    TextureClass* loaded = Load(file.Get_Bytes());
    ASSERT_NE(loaded, nullptr);
    // The saved name is the second constructor argument.
    EXPECT_EQ(Asked.Name, "art\\Panel.tga");
    EXPECT_EQ(Asked.Mips, 1);
    EXPECT_EQ(loaded->Get_V_Address_Mode(), TextureClass::ADDRESS_CLAMP);
    EXPECT_EQ(loaded->Get_Mip_Filter(), TextureClass::FILTER_POINT);
    loaded->Release_Ref();

    // Nothing to say: no information chunk.
    auto* plain = new TextureClass("Plain.tga", "", 0);
    MemoryFileClass plain_file;
    ChunkWriterClass plain_writer(&plain_file);
    Save_Texture_To_Chunk(*plain, plain_writer);
    // Nothing but the name sub-chunk is written: an 8-byte header plus "Plain.tga" with its
    // terminator.
    EXPECT_EQ(plain_file.Get_Bytes().size(), 8u + sizeof("Plain.tga"));
    texture->Release_Ref();
    plain->Release_Ref();
}

} // namespace
