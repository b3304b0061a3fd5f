// Curve tables, the table list, curve files and the math library's start-up and shut-down.

#include "curve_test_support.h"

#include "bytes/byte_order.h"
#include "foundation/files/file_provider.h"
#include "foundation/files/win32_file.h"
#include "foundation/saveload/save_load_mgr.h"
#include "math/curves/catmull_rom_curve.h"
#include "math/curves/curve_table_mgr.h"
#include "math/curves/linear_curve.h"
#include "math/mathlib/math_lib.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace curve_test;

// Fixture that empties the manager's global table list before and after every test, so counts such
// as Table_Count start at zero, and that puts back any file provider a test swapped in.
class CurveTableTest : public ::testing::Test {
protected:
    void SetUp() override { CurveTableMgrClass::Release_All(); }
    void TearDown() override {
        CurveTableMgrClass::Release_All();
        Current_File_Provider = saved_provider_;
    }

    // Points the current provider at plain files for the test.
    void Use_Plain_Files() { Current_File_Provider = &plain_; }

    // Captured when the fixture is built, before a test body can change Current_File_Provider;
    // TearDown restores it.
    FileProviderClass* saved_provider_ = Current_File_Provider;
    Win32FileProviderClass plain_;
    // Scratch directory for the curve files that FindLoadsATableFromACurveFile writes and then
    // loads.
    vn::test::TempDir dir_;
};

// A provider that counts its calls and has no files.
class CountingProvider : public FileProviderClass {
public:
    // Always returns null, so any load that reaches this provider fails after exactly one counted
    // call.
    FileClass* Get_File(const char*) override {
        ++Calls;
        return nullptr;
    }
    void Return_File(FileClass*) override {}
    int Calls = 0;
};

TEST_F(CurveTableTest, DefaultTableHasTwoHalves) {
    CurveTableMgrClass::Init_Default_Table();
    // The lowercase lookup finds "DefaultTable", so name matching ignores case. The count of 2 is
    // the list's reference plus the one Find_Table hands back.
    CurveTableClass* table = CurveTableMgrClass::Find_Table("defaulttable", false);
    ASSERT_NE(nullptr, table);
    EXPECT_STREQ("DefaultTable", table->Get_Name());
    EXPECT_EQ(2, table->Num_Refs());
    EXPECT_EQ(0.0f, table->Get_X_Min());
    EXPECT_EQ(1.0f, table->Get_X_Max());
    // An X range of 0 to 1 gives an inverse range of 1 / (1 - 0) = 1.
    EXPECT_EQ(1.0f, table->Get_Inverse_Range());
    ASSERT_EQ(2, table->Get_Sample_Count());
    EXPECT_EQ(0.5f, table->Peek_Samples()[0]);
    EXPECT_EQ(0.5f, table->Peek_Samples()[1]);
    // Drops the caller's reference; the list's reference keeps the table alive.
    table->Release_Ref();
    EXPECT_EQ(1, table->Num_Refs());
}

TEST_F(CurveTableTest, FindWithoutLoadTouchesNoFile) {
    CountingProvider counting;
    Current_File_Provider = &counting;
    // With load false the provider is never asked. With load true it is asked once, and the failed
    // open adds nothing to the list.
    EXPECT_EQ(nullptr, CurveTableMgrClass::Find_Table("Absent", false));
    EXPECT_EQ(0, counting.Calls);
    EXPECT_EQ(nullptr, CurveTableMgrClass::Find_Table("Absent", true));
    EXPECT_EQ(1, counting.Calls);
    EXPECT_EQ(0, CurveTableMgrClass::Table_Count());
}

TEST_F(CurveTableTest, AddRemoveAndReleaseCountReferences) {
    auto* table = new CurveTableClass(4);
    // Adding takes a reference (1 to 2) only when the table is not yet listed. A second add, a
    // second remove and a null add all return false and leave the count alone.
    EXPECT_TRUE(CurveTableMgrClass::Add_Table(table));
    EXPECT_EQ(2, table->Num_Refs());
    EXPECT_FALSE(CurveTableMgrClass::Add_Table(table));
    EXPECT_EQ(2, table->Num_Refs());
    EXPECT_TRUE(CurveTableMgrClass::Remove_Table(table));
    EXPECT_EQ(1, table->Num_Refs());
    EXPECT_FALSE(CurveTableMgrClass::Remove_Table(table));
    EXPECT_EQ(1, table->Num_Refs());
    EXPECT_FALSE(CurveTableMgrClass::Add_Table(nullptr));

    CurveTableMgrClass::Add_Table(table);
    table->Release_Ref(); // the list holds the only reference
    // Release_All drops the list's references, here the last one.
    CurveTableMgrClass::Release_All();
    EXPECT_EQ(0, CurveTableMgrClass::Table_Count());
    CurveTableMgrClass::Release_All(); // empty: nothing happens
}

TEST_F(CurveTableTest, SamplesCoverTheKeyRange) {
    CatmullRomScalarCurveClass curve;
    // Add_Key takes value, time and an extra value. The keys give 1 at time 2, 3 at time 4 and -1
    // at time 6, so the X range is the key times 2 to 6 and the inverse range is 1 / 4 = 0.25.
    curve.Add_Key(1.0f, 2.0f, 0);
    curve.Add_Key(3.0f, 4.0f, 0);
    curve.Add_Key(-1.0f, 6.0f, 0);
    CurveTableClass table(256);
    table.Init("Ramp", curve);
    EXPECT_EQ(2.0f, table.Get_X_Min());
    EXPECT_EQ(6.0f, table.Get_X_Max());
    EXPECT_EQ(0.25f, table.Get_Inverse_Range());
    for (int k = 0; k < 256; ++k) {
        float expected;
        // Sample k sits at time 2 + 4k/255. This spreads 256 samples evenly, so k = 0 lands on
        // time 2 (value 1) and k = 255 on time 6 (value -1).
        curve.Evaluate(2.0f + 4.0f * float(k) / 255.0f, &expected);
        ASSERT_EQ(expected, table.Peek_Samples()[k]) << k;
    }
    EXPECT_EQ(1.0f, table.Peek_Samples()[0]);
    EXPECT_EQ(-1.0f, table.Peek_Samples()[255]);

    LinearScalarCurveClass empty; // no keys: a zero range, zero samples
    CurveTableClass one(1);
    // A null name is stored as the empty string.
    one.Init(nullptr, empty);
    EXPECT_STREQ("", one.Get_Name());
    EXPECT_EQ(0.0f, one.Peek_Samples()[0]);
}

// Expected bytes of a curve file, built word by word so the save can be compared exactly.
Bytes Curve_File_Bytes() {
    // The linear scalar curve {(0 at 2, extra 0), (1 at 6, extra 7)} with the pairs (1, 2) (3, 4).
    Bytes curve;
    // 0x31 = 49 is the 57 curve bytes minus this chunk's 8-byte header. The 57 bytes are the 16
    // written here, the 9 in the next insert and the 32 of the key chunk.
    Put(curve, {0x20657, 0x80000031, 0x20655, 9});
    curve.insert(curve.end(), {0x00, 0x01, 0x00, 0x01, 0x04, 2, 0, 0, 0});
    // The 24 bytes are two keys of three words each: value, time, extra.
    Put(curve, {0x20656, 24, 0, 0x40000000, 0, 0x3F800000, 0x40C00000, 7});
    Bytes b;
    // Each length counts the bytes after its own 8-byte header: 8 for the next header, 12 for the
    // 0x100100 chunk with its 4-byte payload, 8 for the 0x100101 header, and the 57 curve bytes.
    // The lengths of chunks that wrap further chunks carry the high bit.
    Put(b, {0xC7280, 0x80000000 | (8 + 12 + 8 + 57)});
    Put(b, {0x80000, 0x80000000 | (12 + 8 + 57)});
    Put(b, {0x100100, 4, 1});
    Put(b, {0x100101, 0x80000000 | 57});
    b.insert(b.end(), curve.begin(), curve.end());
    // The 16 bytes are the four floats of the two pairs.
    Put(b, {0xC7281, 16, 0x3F800000, 0x40000000, 0x40400000, 0x40800000});
    return b;
}

TEST_F(CurveTableTest, CurveFileIsExact) {
    LinearScalarCurveClass curve;
    curve.Add_Key(0.0f, 2.0f, 0);
    curve.Add_Key(1.0f, 6.0f, 7);
    // Save_Curve_File runs between Begin_Save and End_Save.
    SaveLoadMgrClass::Begin_Save();
    const Bytes bytes = Write_Chunks([&](ChunkWriterClass& w) {
        EXPECT_TRUE(
            CurveTableMgrClass::Save_Curve_File(w, curve, Float2Class(1, 2), Float2Class(3, 4)));
    });
    SaveLoadMgrClass::End_Save();
    EXPECT_EQ(Curve_File_Bytes(), bytes);

    ScalarCurveClass* loaded = nullptr;
    Float2Class first(9, 9), second(9, 9);
    Read_Chunks(bytes, [&](ChunkReaderClass& r) {
        CurveTableMgrClass::Load_Curve_File(r, &loaded, &first, &second);
    });
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(2, loaded->Key_Count());
    // The end time is the last key's time, 6.
    EXPECT_EQ(6.0f, loaded->Get_End_Time());
    EXPECT_EQ(2.0f, first.y);
    EXPECT_EQ(3.0f, second.x);
    delete loaded;
}

TEST_F(CurveTableTest, CurveFileWithoutACurve) {
    Bytes only_pairs;
    Put(only_pairs, {0xC7281, 16, 0x3F800000, 0x40000000, 0x40400000, 0x40800000});
    // A non-null marker, so the check below proves the loader wrote null rather than leaving the
    // pointer untouched.
    ScalarCurveClass* curve = reinterpret_cast<ScalarCurveClass*>(1);
    Float2Class first(0, 0), second(0, 0);
    Read_Chunks(only_pairs, [&](ChunkReaderClass& r) {
        CurveTableMgrClass::Load_Curve_File(r, &curve, &first, &second);
    });
    EXPECT_EQ(nullptr, curve);
    // The pairs are still read when the file holds no curve.
    EXPECT_EQ(1.0f, first.x);
    EXPECT_EQ(4.0f, second.y);

    // An unknown factory id, or a curve of points, yields no curve.
    for (uint32_t id : {0x12345u, 0x80100u}) {
        Bytes b = Curve_File_Bytes();
        // Offset 8 is the third word, the 0x80000 id of the chunk that wraps the curve.
        ByteOrder::Put_U32(b.data() + 8, id);
        curve = reinterpret_cast<ScalarCurveClass*>(1);
        Read_Chunks(b, [&](ChunkReaderClass& r) {
            // Null pair outputs are accepted.
            CurveTableMgrClass::Load_Curve_File(r, &curve, nullptr, nullptr);
        });
        EXPECT_EQ(nullptr, curve) << std::hex << id;
    }

    // Every cut of a good file is read without error.
    const Bytes good = Curve_File_Bytes();
    // Cut 0 is an empty file and the last cut is one byte short; the test only checks that each
    // read finishes.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        Read_Chunks(Bytes(good.begin(), good.begin() + cut), [&](ChunkReaderClass& r) {
            CurveTableMgrClass::Load_Curve_File(r, &curve, &first, nullptr);
        });
        delete curve;
    }
}

TEST_F(CurveTableTest, FindLoadsATableFromACurveFile) {
    const Bytes bytes = Curve_File_Bytes();
    // Real files under the temp dir; Use_Plain_Files makes the manager read them through
    // Win32FileProviderClass.
    const std::string path = dir_.Write("ramp.crv", std::string(bytes.begin(), bytes.end()));
    const std::string junk = dir_.Write("junk.crv", "not a chunk file");
    Use_Plain_Files();

    // Loading names the table by its path and samples the curve 256 times over its key times 2 to
    // 6. The first sample is therefore the key value 0 and the last is 1.
    CurveTableClass* table = CurveTableMgrClass::Find_Table(path.c_str(), true);
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(2, table->Num_Refs()); // the caller's and the list's
    EXPECT_EQ(256, table->Get_Sample_Count());
    EXPECT_EQ(2.0f, table->Get_X_Min());
    EXPECT_EQ(0.25f, table->Get_Inverse_Range());
    EXPECT_EQ(0.0f, table->Peek_Samples()[0]);
    EXPECT_EQ(1.0f, table->Peek_Samples()[255]);
    // Found again by name without loading.
    CurveTableClass* again = CurveTableMgrClass::Find_Table(path.c_str(), false);
    EXPECT_EQ(table, again);
    // Both Find_Table references are released, leaving only the list's.
    again->Release_Ref();
    table->Release_Ref();

    // A file that is not chunk data and a missing file both give null and add no table, so the
    // count stays at the one loaded above.
    EXPECT_EQ(nullptr, CurveTableMgrClass::Find_Table(junk.c_str(), true));
    EXPECT_EQ(nullptr, CurveTableMgrClass::Find_Table(dir_.File("missing.crv").c_str(), true));
    EXPECT_EQ(1, CurveTableMgrClass::Table_Count());
}

TEST_F(CurveTableTest, MathLibraryBuildsAndReleasesTheTables) {
    // Init builds the default table that Find_Table then returns.
    MathLibClass::Init();
    CurveTableClass* table = CurveTableMgrClass::Find_Table("DefaultTable", false);
    ASSERT_NE(nullptr, table);
    // Shutdown empties the list, but the test's reference keeps the table and its samples alive.
    MathLibClass::Shutdown();
    EXPECT_EQ(0, CurveTableMgrClass::Table_Count());
    EXPECT_EQ(1, table->Num_Refs()); // still held by this test
    EXPECT_EQ(0.5f, table->Peek_Samples()[1]);
    table->Release_Ref();
    // After the last release the name is no longer in the list.
    EXPECT_EQ(nullptr, CurveTableMgrClass::Find_Table("DefaultTable", false));
}

} // namespace
