// The model-file chunk of a dazzle prototype: name and type chunks in either order, a type that
// names nothing, and texts whose chunk claims more bytes than the file holds.
#include "dazzle_fixture.h"

#include "foundation/chunks/chunk_reader.h"
#include "meshes/dazzle/dazzle_loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace dazzletest {
namespace {

std::string U32(uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// A chunk header with the length given (which may be more than follows) and the content.
std::string Chunk(uint32_t id, uint32_t length, const std::string& content) {
    return U32(id) + U32(length) + content;
}

std::string Text_Chunk(uint32_t id, const std::string& text) {
    return Chunk(id, uint32_t(text.size() + 1), text + '\0');
}

struct LoaderCase {
    const char* label;
    std::string content; // of the 0x900 chunk
    const char* name;
    uint32_t type; // the index of the type named, 0 when it names none
};

TEST(DazzleLoader, NameAndTypeFromTheirChunks) {
    Load_Types(LAMP_TYPES);
    const LoaderCase cases[] = {
        {"name first", Text_Chunk(0x901, "Lamp01") + Text_Chunk(0x902, "Blinker"), "Lamp01", 1},
        {"type first", Text_Chunk(0x902, "Blinker") + Text_Chunk(0x901, "Lamp02"), "Lamp02", 1},
        {"unknown type", Text_Chunk(0x901, "Odd") + Text_Chunk(0x902, "Nothing"), "Odd", 0},
        {"text without its zero", Chunk(0x901, 3, "Abc"), "Abc", 0},
        // A name claiming nearly 2 GB in a file of a few bytes: read no further than the file.
        {"name past the file", Chunk(0x901, 0x7FFFFFF0u, "Lamp03"), "", 0},
    };
    for (const LoaderCase& c : cases) {
        const std::string file_bytes = Chunk(DazzleAssetLoaderClass::CHUNK_ID,
                                             uint32_t(c.content.size()) | 0x80000000u, c.content);
        MemoryFileClass file(std::vector<uint8_t>(file_bytes.begin(), file_bytes.end()));
        ChunkReaderClass reader(&file);
        ASSERT_TRUE(reader.Enter_Chunk()) << c.label;
        std::unique_ptr<AssetPrototypeClass> prototype(DazzleAssetLoaderClass::Load(reader));
        ASSERT_NE(prototype, nullptr) << c.label;
        EXPECT_STREQ(prototype->Get_Name(), c.name) << c.label;
        EXPECT_EQ(static_cast<DazzleAssetPrototypeClass&>(*prototype).Get_Type_Index(), c.type)
            << c.label;
    }
    Dazzle::Deinit();
}

} // namespace
} // namespace dazzletest
