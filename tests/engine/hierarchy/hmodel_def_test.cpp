/*
 * Loads hierarchical model definitions from chunk data that the fixture's Builder makes in memory,
 * and reads them back through the asset manager's prototypes. Find_Definition goes from a name to
 * the prototype and then to its definition. The tests check node names joined as model.node, pivot
 * numbers, snap points, and what malformed or over-long records leave behind. The remaining tests
 * call the ModelRecords helpers, which convert shader words, colours and fixed-length names in
 * both directions.
 */
#include "../anim_fixtures.h"
#include "engine/base/asset_prototype.h"
#include "engine/base/model_records.h"
#include "engine/hierarchy/hierarchy_model_def.h"
#include "engine/objects/render_object_base.h"
#include "foundation/chunks/chunk_reader.h"
#include "math/vector/float3.h"

#include <gtest/gtest.h>

namespace {

using model_file::Builder;

const HierarchyModelDefClass* Find_Definition(OV3DAssetManager& manager, const char* name) {
    // The result is null both when no prototype has the name and when the one found is not an
    // HModelPrototypeClass.
    auto* prototype = dynamic_cast<HModelPrototypeClass*>(manager.Find_Prototype(name));
    return prototype != nullptr ? prototype->Peek_Definition() : nullptr;
}

class HModelDefTest : public anim_fixtures::ModelFileTest {};

TEST_F(HModelDefTest, LoadsNodesAndSnapPointsThroughTheManager) {
    Load(Builder().HModel(0x40000, "Tank", "Arm", {{"Gun", 2}, {"Body", 0}}, {1, 2, 3, 4, 5, 6}));
    const HierarchyModelDefClass* tank = Find_Definition(*Manager, "Tank");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(Manager->Find_Prototype("Tank")->Get_Class_Id(), 25);
    EXPECT_STREQ(tank->Get_Tree_Name(), "Arm");
    ASSERT_EQ(tank->Get_Loaded_Node_Count(), 2);
    EXPECT_STREQ(tank->Get_Node(0).FullName, "Tank.Gun");
    EXPECT_EQ(tank->Get_Node(0).Pivot, 2);
    ASSERT_NE(tank->Peek_Snap_Points(), nullptr);
    ASSERT_EQ(tank->Peek_Snap_Points()->Get_Count(), 2);
    // The six snap floats group in threes, so the second point is (4, 5, 6).
    EXPECT_EQ((*tank->Peek_Snap_Points())[1], Float3Class(4, 5, 6));
    // A one-level hierarchical level-of-detail object; nodes that name no model are skipped.
    RenderObjectClass* object = Manager->Create_Render_Obj("Tank");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->Get_Class_Id(), 25);
    EXPECT_EQ(object->Get_Lod_Count(), 1);
    EXPECT_EQ(object->Get_Sub_Object_Count(), 0);
    object->Release_Ref();
}

TEST_F(HModelDefTest, OldFormatPivotRuleAndExtraNodes) {
    Load(Builder().HModel(0x20000, "Old", "Arm", {{"A", 0xFFFF}, {"B", 4}, {"Extra", 1}}, {}, 2));
    const HierarchyModelDefClass* old = Find_Definition(*Manager, "Old");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->Get_Node(0).Pivot, 0);
    // Pivots here read one higher than stored: 4 gives 5, and 0xFFFF gives 0.
    EXPECT_EQ(old->Get_Node(1).Pivot, 5);
    // Only two of the three nodes are loaded; Extra is left out.
    EXPECT_EQ(old->Get_Loaded_Node_Count(), 2);
}

TEST_F(HModelDefTest, MalformedDefinitions) {
    Load(Builder().Begin(0x300).Chunk(0x301, std::vector<uint8_t>(39, 0)).End());
    Load(Builder()
             .Begin(0x300)
             .Chunk(0x301, model_file::Record()
                               .U32(0x40000)
                               .Name("Short", 16)
                               .Name("Arm", 16)
                               .U16(1)
                               .U16(0)
                               .Bytes)
             .Chunk(0x302, std::vector<uint8_t>(17, 'x'))
             .End());
    // The header followed by a 17-byte node chunk yields no definition under Short.
    EXPECT_EQ(Find_Definition(*Manager, "Short"), nullptr);
    // A model name of 16 characters without a terminator is cut to 15.
    Load(Builder().HModel(0x40000, std::string(16, 'M'), "Arm", {{std::string(16, 'N'), 1}}));
    const HierarchyModelDefClass* cut = Find_Definition(*Manager, std::string(15, 'M').c_str());
    ASSERT_NE(cut, nullptr);
    // The node name is cut to 15 characters the same way before it is joined to the model name.
    EXPECT_EQ(std::string(cut->Get_Node(0).FullName),
              std::string(15, 'M') + "." + std::string(15, 'N'));
}

TEST(ModelRecords, ShaderRecordConversion) {
    uint8_t record[ModelRecords::SHADER_RECORD_SIZE] = {3, 1, 0, 5, 2, 1, 1, 2,
                                                        1, 4, 3, 0, 1, 0, 0, 0};
    uint32_t word = 0x8441B | (1u << 17) | (1u << 19) | (3u << 8);
    ModelRecords::Convert_Shader_Record(record, word);
    EXPECT_EQ(word & (3u << 8), 0u);  // fog cleared
    EXPECT_NE(word & (1u << 4), 0u);  // colour write set
    // Bits 17 and 19 were set before conversion, and the record leaves them set.
    EXPECT_NE(word & (1u << 17), 0u); // untouched bits survive
    EXPECT_NE(word & (1u << 19), 0u);
    EXPECT_EQ((word >> 5) & 7, 5u);
    EXPECT_EQ((word >> 20) & 0xF, 4u);
    uint8_t back[ModelRecords::SHADER_RECORD_SIZE];
    ModelRecords::Convert_Shader_Word(word, back);
    EXPECT_EQ(back[0], 3);
    EXPECT_EQ(back[3], 5);
    EXPECT_EQ(back[13], 4); // the detail functions go to bytes 13 and 14
    EXPECT_EQ(back[14], 3);
    EXPECT_EQ(back[9], 0);
}

TEST(ModelRecords, ColoursAndNames) {
    const uint8_t rgb[3] = {255, 0, 51};
    Float3Class colour;
    ModelRecords::Convert_RGB_Bytes(rgb, colour);
    EXPECT_NEAR(colour.x, 1.0f, 1e-6f);
    // Bytes scale by 1/255: 255 gives 1.0 and 51 gives 0.2.
    EXPECT_NEAR(colour.z, 0.2f, 1e-6f);
    uint8_t back[4];
    ModelRecords::Convert_RGB_Back(Float3Class(1.0f, 0.5f, 0.0f), back);
    EXPECT_EQ(back[0], 255);
    // 0.5 x 255 is 127.5 and comes back as 127, so the fraction is dropped.
    EXPECT_EQ(back[1], 127);
    EXPECT_EQ(back[3], 0);
    char name[8];
    ModelRecords::Copy_Name(name, sizeof name, "ABCDEFGHIJ", 10);
    // An 8-byte buffer keeps 7 characters and the terminator.
    EXPECT_STREQ(name, "ABCDEFG");
    ModelRecords::Join_Name(name, sizeof name, "Tank", "Gun");
    // Tank.Gun is 8 characters, one too many, so the last one is cut.
    EXPECT_STREQ(name, "Tank.Gu");
}

} // namespace
