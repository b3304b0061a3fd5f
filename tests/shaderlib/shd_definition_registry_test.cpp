/*
 * Tests the registry of shader definition factories. The factories form a chain that is walked
 * from its head, and they can be looked up by class id or by name without regard to case. A
 * factory links itself in when it is constructed and leaves on Unlink or when it is destroyed. The
 * registry also creates fresh definitions and runs the class-wide init and shutdown. Saved and
 * Base_Chunk build byte images in memory files, which the save and load tests read back through
 * chunk readers.
 */
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/memory_file.h"
#include "shaderlib/definitions/shd_class_ids.h"
#include "shaderlib/definitions/shd_definition.h"
#include "shaderlib/definitions/shd_definition_factory.h"
#include "shaderlib/shd_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Factory = ShdDefinitionFactoryClass;

// The built-in chain must give ids 1 to 5 in order, and its head must be the factory found for
// SHD_CLASS_SIMPLE.
TEST(ShdDefinitionRegistry, ChainFromTheHeadGivesClassesOneToFive) {
    std::vector<uint32_t> ids;
    // Passing nullptr to Get_Next_Factory starts the walk at the head, and a null result ends it.
    for (Factory* factory = Factory::Get_Next_Factory(nullptr); factory != nullptr;
         factory = Factory::Get_Next_Factory(factory)) {
        ids.push_back(factory->Get_Class_ID());
        // SHD_CLASS_NAMES is indexed by class id, so slot 0 belongs to no factory here.
        EXPECT_STREQ(factory->Get_Name(), SHD_CLASS_NAMES[factory->Get_Class_ID()]);
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Factory::Get_First_Factory(), Factory::Find_Factory(SHD_CLASS_SIMPLE));
}

// The match ignores case but must cover the whole name: "cube map (UNSUPPORTED)" finds class 5
// while "Cube Map" finds nothing.
TEST(ShdDefinitionRegistry, LooksUpByIdAndByNameWithoutCase) {
    struct Row {
        const char* name;
        uint32_t class_id; // 0: none
    };
    const Row rows[] = {{"bump diffuse", 4},           {"SIMPLE", 1},   {"Gloss Mask", 2},
                        {"cube map (UNSUPPORTED)", 5}, {"Cube Map", 0}, {"", 0}};
    for (const Row& row : rows) {
        Factory* factory = Factory::Find_Factory_By_Name(row.name);
        if (row.class_id == 0) {
            EXPECT_EQ(factory, nullptr) << row.name;
        } else {
            ASSERT_NE(factory, nullptr) << row.name;
            EXPECT_EQ(factory->Get_Class_ID(), row.class_id) << row.name;
        }
    }
    // Null and empty names both find nothing, as do the ids just outside 1 to 5.
    EXPECT_EQ(Factory::Find_Factory_By_Name(nullptr), nullptr);
    EXPECT_EQ(Factory::Find_Factory(0), nullptr);
    EXPECT_EQ(Factory::Find_Factory(6), nullptr);
}

// Each definition is new, of the asked class, named "UnNamed", and holds one reference that the
// caller owns.
TEST(ShdDefinitionRegistry, CreatesDefinitionsOfKnownClassesOnly) {
    EXPECT_EQ(Factory::Create_Definition(0), nullptr);
    EXPECT_EQ(Factory::Create_Definition(6), nullptr);
    for (uint32_t id = 1; id <= SHD_CLASS_COUNT; ++id) {
        ShdDefinitionClass* definition = Factory::Create_Definition(id);
        ASSERT_NE(definition, nullptr);
        EXPECT_EQ(definition->Get_Class_ID(), id);
        EXPECT_STREQ(definition->Get_Name(), "UnNamed");
        EXPECT_EQ(definition->Num_Refs(), 1);
        // This drops the single reference Create_Definition handed over.
        definition->Release_Ref();
    }
}

// Any factory constructed joins the chain, and id 77 lies outside the built-in 1 to 5, so it is
// never confused with them.
class TestFactory : public Factory {
public:
    uint32_t Get_Class_ID() override { return 77; }
};

TEST(ShdDefinitionRegistry, ALocalFactoryLinksAtTheHeadAndUnlinksCleanly) {
    Factory* before = Factory::Get_First_Factory();
    {
        TestFactory first;
        TestFactory second;
        // The factory constructed last sits at the head, in front of the one before it.
        EXPECT_EQ(Factory::Get_First_Factory(), &second);
        EXPECT_EQ(Factory::Get_Next_Factory(&second), &first);
        // Find_Factory returns the first match from the head, so second hides first.
        EXPECT_EQ(Factory::Find_Factory(77), &second);
        Factory::Unlink(&second); // the head moves on
        EXPECT_EQ(Factory::Get_First_Factory(), &first);
        // Unlink also clears the removed factory's next link.
        EXPECT_EQ(Factory::Get_Next_Factory(&second), nullptr);
        Factory::Unlink(&second); // not linked: nothing changes
        EXPECT_EQ(Factory::Get_First_Factory(), &first);
    }
    // Both destructors run at the end of the block, which must leave the chain exactly as it was
    // found, even though second was already unlinked.
    EXPECT_EQ(Factory::Get_First_Factory(), before);
    EXPECT_EQ(Factory::Find_Factory(77), nullptr);
}

// A class-3 stand-in found before the registry's own: it counts the class-wide calls.
struct ClassCalls {
    int inits = 0;
    int shutdowns = 0;
    int deleted = 0;
};

class CountingDefinition : public ShdDefinitionClass {
public:
    explicit CountingDefinition(ClassCalls& calls)
        : ShdDefinitionClass(SHD_CLASS_BUMP_SPECULAR), Calls(calls) {}
    ~CountingDefinition() override { ++Calls.deleted; }
    void Class_Init() override { ++Calls.inits; }
    void Class_Shutdown() override { ++Calls.shutdowns; }

private:
    // Refers to the factory's counters, so the factory must outlive every definition it creates.
    ClassCalls& Calls;
};

// Constructed after the built-ins, it heads the chain, so a lookup of class 3 reaches it first.
class CountingFactory : public Factory {
public:
    ShdDefinitionClass* Create() override { return new CountingDefinition(Calls); }
    uint32_t Get_Class_ID() override { return SHD_CLASS_BUMP_SPECULAR; }
    ClassCalls Calls;
};

TEST(ShdDefinitionRegistry, ShaderClassesStartAndStopThroughTemporaryDefinitions) {
    // The factory must exist before Init_Shader_Classes so that the library finds it for class 3.
    CountingFactory factory;
    ShdLibraryClass::Init_Shader_Classes();
    EXPECT_EQ(factory.Calls.inits, 1);
    ShdLibraryClass::Shutdown_Shader_Classes();
    EXPECT_EQ(factory.Calls.shutdowns, 1);
    EXPECT_EQ(factory.Calls.deleted, 2); // each released at once
}

// ---- Save and load --------------------------------------------------------------------------

std::vector<uint8_t> Saved(ShdDefinitionClass& definition) {
    // Returns the bytes Save_Definition wrote, and the save is expected to succeed.
    MemoryFileClass out;
    ChunkWriterClass writer(&out);
    EXPECT_TRUE(Factory::Save_Definition(writer, definition));
    return out.Get_Bytes();
}

// Names up to 254 characters survive the trip, and longer ones come back cut to 254: 255 and 300
// both give 254.
TEST(ShdDefinitionSaveLoad, NameAndValueRoundTripAndLongNamesAreCut) {
    struct Row {
        size_t length;
        size_t expected;
    };
    for (const Row row : {Row{0, 0}, Row{7, 7}, Row{254, 254}, Row{255, 254}, Row{300, 254}}) {
        ShdDefinitionClass* definition = Factory::Create_Definition(SHD_CLASS_BUMP_DIFFUSE);
        const std::string name(row.length, 'n');
        definition->Set_Name(name.c_str());
        // A null name leaves the name set on the line before in place.
        definition->Set_Name(nullptr); // ignored
        definition->Set_Value(0xA1B2C3D4u);
        // The bytes are copied into their own file before the definition is released.
        MemoryFileClass file(Saved(*definition));
        definition->Release_Ref();

        ChunkReaderClass reader(&file);
        ShdDefinitionClass* loaded = nullptr;
        // On success the loaded definition arrives through the out pointer with one reference,
        // which the test releases.
        ASSERT_TRUE(Factory::Load_Definition(reader, &loaded)) << row.length;
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->Get_Class_ID(), uint32_t(SHD_CLASS_BUMP_DIFFUSE));
        EXPECT_EQ(std::string(loaded->Get_Name()), std::string(row.expected, 'n'));
        EXPECT_EQ(loaded->Get_Value(), 0xA1B2C3D4u);
        loaded->Release_Ref();
    }
}

// A base chunk written by hand: its id, then micro chunks {id, bytes}.
std::vector<uint8_t> Base_Chunk(uint32_t id,
                                const std::vector<std::pair<uint8_t, std::string>>& micros) {
    // The empty chunk 0x1234 after the base chunk lets the test check that loading stops exactly
    // at the end of the base chunk.
    MemoryFileClass out;
    ChunkWriterClass writer(&out);
    writer.Start_Chunk(id);
    for (const auto& [micro, bytes] : micros) {
        writer.Start_Micro_Chunk(micro);
        writer.Write(bytes.data(), uint32_t(bytes.size()));
        writer.Finish_Micro_Chunk();
    }
    writer.Finish_Chunk();
    writer.Start_Chunk(0x1234); // what follows stays readable
    writer.Finish_Chunk();
    return out.Get_Bytes();
}

// Micro chunk 0 gives the name and 1 gives the value, whatever the outer id, and ids 7 and 9 are
// passed over. Load returns true only when the id is CHUNK_DEFINITION.
TEST(ShdDefinitionSaveLoad, BaseChunkReadsFieldsWhateverItsIdAndSkipsUnknownMicros) {
    // Read little-endian, the bytes 04 03 02 01 give 0x01020304.
    const std::string value("\x04\x03\x02\x01", 4);
    struct Row {
        uint32_t id;
        bool answer;
    };
    for (const Row row :
         {Row{ShdDefinitionClass::CHUNK_DEFINITION, true}, Row{0x16490450, false}}) {
        MemoryFileClass file(
            Base_Chunk(row.id, {{7, "junk"}, {0, std::string("abc", 3)}, {1, value}, {9, "more"}}));
        ChunkReaderClass reader(&file);
        ShdDefinitionClass definition(SHD_CLASS_SIMPLE);
        EXPECT_EQ(definition.Load(reader), row.answer);
        EXPECT_STREQ(definition.Get_Name(), "abc"); // no terminator stored: still terminated
        EXPECT_EQ(definition.Get_Value(), 0x01020304u);
        // After Load the reader must stand at the next chunk, 0x1234.
        ASSERT_TRUE(reader.Enter_Chunk());
        EXPECT_EQ(reader.Get_Chunk_Id(), 0x1234u);
    }
}

// No factory has class 9, so loading must fail, null the out pointer and still skip the whole
// definition chunk.
TEST(ShdDefinitionSaveLoad, UnknownClassIdSkipsTheDefinitionChunk) {
    ShdDefinitionClass stranger(9);
    stranger.Set_Name("stranger");
    MemoryFileClass out;
    {
        ChunkWriterClass writer(&out);
        EXPECT_TRUE(Factory::Save_Definition(writer, stranger));
        writer.Start_Chunk(0x1234);
        writer.Finish_Chunk();
    }
    MemoryFileClass file(out.Get_Bytes());
    ChunkReaderClass reader(&file);
    // Starting non-null shows that a failed load writes null rather than leaving the pointer
    // alone.
    ShdDefinitionClass* loaded = &stranger; // overwritten
    EXPECT_FALSE(Factory::Load_Definition(reader, &loaded));
    EXPECT_EQ(loaded, nullptr);
    ASSERT_TRUE(reader.Enter_Chunk());
    EXPECT_EQ(reader.Get_Chunk_Id(), 0x1234u);
}

} // namespace
