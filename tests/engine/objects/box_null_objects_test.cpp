// Box and null objects: records and their loaders, world boxes under rotation, collision gating
// and the display mask.
#include "engine/assets/asset_manager.h"
#include "engine/assets/prototype_loader_list.h"
#include "engine/objects/box_null_loaders.h"
#include "engine/objects/box_objects.h"
#include "engine/objects/empty_object.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/memory_file.h"
#include "math/queries/query_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One chunk of the given id and bytes, read back through the loader.
AssetPrototypeClass* Load_Chunk(PrototypeLoadFunction load, uint32_t id,
                                const std::vector<uint8_t>& bytes) {
    // The inner block ends the writer before the file is rewound and read. The caller owns the
    // returned prototype, and the tests delete it.
    MemoryFileClass file;
    {
        ChunkWriterClass writer(&file);
        writer.Start_Chunk(id);
        writer.Write(bytes.data(), uint32_t(bytes.size()));
        writer.Finish_Chunk();
    }
    file.Seek(0, FileClass::SEEK_FROM_START);
    ChunkReaderClass reader(&file);
    EXPECT_TRUE(reader.Enter_Chunk());
    AssetPrototypeClass* prototype = load(reader);
    reader.Leave_Chunk();
    return prototype;
}

std::vector<uint8_t> Box_Bytes(uint32_t attributes, const char* name) {
    BoxRecordStruct record;
    record.Attributes = attributes;
    // Copies at most 31 characters of the name.
    std::strncpy(record.Name, name, sizeof record.Name - 1);
    // A red of 255 reads back as 1.0 in the clone check below.
    record.Color[0] = 255;
    record.Center = Float3Class(0, 0, 1);
    record.Extent = Float3Class(1, 2, 3);
    std::vector<uint8_t> bytes(BoxRecordStruct::SIZE);
    record.To_Bytes(bytes.data());
    return bytes;
}

TEST(BoxObjects, RecordAttributesPickTheKindAndCollisionType) {
    // Attribute value 0x31 yields class id 27 and collision type 0x07, where 0x10 yields class id
    // 26.
    AssetPrototypeClass* prototype = Load_Chunk(Load_Box_Prototype, 0x740, Box_Bytes(0x31, "Hull"));
    ASSERT_NE(prototype, nullptr);
    EXPECT_STREQ(prototype->Get_Name(), "Hull");
    EXPECT_EQ(prototype->Get_Class_Id(), 27);
    RenderObjectClass* box = prototype->Create();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Get_Class_Id(), 27);
    EXPECT_EQ(box->Get_Collision_Type(), 0x07);
    EXPECT_EQ(box->Get_Polygon_Count(), 12);
    RenderObjectClass* copy = box->Clone();
    EXPECT_STREQ(copy->Get_Name(), "Hull");
    EXPECT_FLOAT_EQ(static_cast<BoxObjClass*>(copy)->Get_Color().x, 1.0f);
    copy->Release_Ref();
    box->Release_Ref();
    delete prototype;

    prototype = Load_Chunk(Load_Box_Prototype, 0x740, Box_Bytes(0x10, "Crate"));
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->Get_Class_Id(), 26);
    delete prototype;
}

TEST(BoxObjects, MalformedRecordsAreRefusedOrCut) {
    std::vector<uint8_t> short_record = Box_Bytes(0, "Hull");
    // One byte under or over the record size is refused, so the loader wants exactly SIZE bytes.
    short_record.pop_back();
    EXPECT_EQ(Load_Chunk(Load_Box_Prototype, 0x740, short_record), nullptr);
    std::vector<uint8_t> long_record = Box_Bytes(0, "Hull");
    long_record.push_back(0);
    EXPECT_EQ(Load_Chunk(Load_Box_Prototype, 0x740, long_record), nullptr);

    // A name filling all 32 bytes without a NUL keeps 31 characters.
    std::vector<uint8_t> bytes = Box_Bytes(0, "");
    // The name starts after the two leading U32 words, at byte 8.
    std::memset(&bytes[8], 'N', 32);
    AssetPrototypeClass* prototype = Load_Chunk(Load_Box_Prototype, 0x740, bytes);
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(std::string(prototype->Get_Name()), std::string(31, 'N'));
    delete prototype;

    // A null record of all 'X' bytes is still taken, with its name cut to 31 characters.
    std::vector<uint8_t> null_bytes(NullRecordStruct::SIZE, 'X');
    prototype = Load_Chunk(Load_Null_Prototype, 0x750, null_bytes);
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(std::string(prototype->Get_Name()), std::string(31, 'X'));
    EXPECT_EQ(prototype->Get_Class_Id(), 22);
    delete prototype;
    // 47 bytes, under the record size, are refused.
    null_bytes.resize(47);
    EXPECT_EQ(Load_Chunk(Load_Null_Prototype, 0x750, null_bytes), nullptr);
}

TEST(BoxObjects, AxisBoxIgnoresRotationAndOrientedBoxTurns) {
    Mat34Class turn = Mat34Class::ROTATE_Z90;
    turn.Set_Translation(Float3Class(5, 0, 0));
    AxisBoxObjClass axis(CenterBoxClass(Float3Class(0, 0, 0), Float3Class(2, 1, 1)));
    // The axis-aligned box moves with the translation to x = 5 but keeps its extent along X
    // despite the quarter turn about Z.
    axis.Set_Transform(turn);
    EXPECT_FLOAT_EQ(axis.Get_Box().Extent.x, 2.0f);
    EXPECT_FLOAT_EQ(axis.Get_Box().Center.x, 5.0f);

    OrientedBoxObjClass oriented(OrientedBoxClass(Mat33Class(Mat34Class::IDENTITY),
                                                  Float3Class(0, 0, 0), Float3Class(2, 1, 1)));
    oriented.Set_Transform(turn);
    // The box's long axis now lies along world Y.
    const Float3Class long_axis = oriented.Get_Box().Get_Axis(0);
    EXPECT_NEAR(std::abs(long_axis.y), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(oriented.Get_Box().Center.x, 5.0f);

    BallClass sphere;
    axis.Get_Local_Bounding_Sphere(sphere);
    // The radius is the corner distance: sqrt(2² + 1² + 1²) = sqrt(6).
    EXPECT_FLOAT_EQ(sphere.Radius, std::sqrt(6.0f));
}

TEST(BoxObjects, RayCastsHonourTheCollisionMaskAndKeepTheNearestHit) {
    AxisBoxObjClass near_box(CenterBoxClass(Float3Class(5, 0, 0), Float3Class(1, 1, 1)));
    AxisBoxObjClass far_box(CenterBoxClass(Float3Class(9, 0, 0), Float3Class(1, 1, 1)));
    near_box.Set_Collision_Type(0x2);
    SweepHitStruct hit;
    // A segment from the origin to (20, 0, 0) with mask 0x2; the far box keeps its default
    // collision type.
    SegmentSweepTestClass test{&hit, 0x2, nullptr,
                               SegmentClass(Float3Class(0, 0, 0), Float3Class(20, 0, 0)), 0};
    EXPECT_FALSE(far_box.Cast_Ray(test));
    EXPECT_TRUE(near_box.Cast_Ray(test));
    EXPECT_EQ(test.Hit_Object, &near_box);
    // The near box spans x from 4 to 6, so the hit is at 4 / 20 = 0.2 of the segment.
    EXPECT_NEAR(hit.Fraction, 4.0f / 20.0f, 1e-5f);
    test.Mask = 1;
    // A farther hit does not replace the nearer one.
    EXPECT_FALSE(far_box.Cast_Ray(test));
    // Once hidden, the near box is skipped even with a matching mask.
    near_box.Set_Anim_Hidden(true);
    EXPECT_FALSE(near_box.Cast_Ray(test));

    CenterBoxIntersectTestClass overlap{
        1, CenterBoxClass(Float3Class(9.5f, 0, 0), Float3Class(1, 1, 1))};
    EXPECT_TRUE(far_box.Intersect_Axis_Box(overlap));
    EXPECT_FALSE(near_box.Intersect_Axis_Box(overlap));
}

TEST(NullObjects, RadiusNameAndClone) {
    // A null object's sphere has radius 0.1. Set_Name does not replace the name given at
    // construction, and clones keep it with class id 22.
    EmptyObjClass empty("Muzzle");
    BallClass sphere;
    empty.Get_Local_Bounding_Sphere(sphere);
    EXPECT_FLOAT_EQ(sphere.Radius, 0.1f);
    empty.Set_Name("Other");
    EXPECT_STREQ(empty.Get_Name(), "Muzzle");
    RenderObjectClass* copy = empty.Clone();
    EXPECT_STREQ(copy->Get_Name(), "Muzzle");
    EXPECT_EQ(copy->Get_Class_Id(), 22);
    copy->Release_Ref();
    const std::string long_name(40, 'L');
    // A 40-character name is cut to 31.
    EmptyObjClass cut(long_name.c_str());
    EXPECT_EQ(std::string(cut.Get_Name()), std::string(31, 'L'));
}

} // namespace
