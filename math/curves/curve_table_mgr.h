#pragma once
// Keeps every curve table in one list, finds tables by name (loading a curve file of that name
// when asked), and reads and writes curve files.

#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "math/curves/curve_table.h"
#include "math/vector/float2.h"

class ScalarCurveClass;

class CurveTableMgrClass {
public:
    static constexpr const char* DEFAULT_TABLE_NAME = "DefaultTable";
    static constexpr int32_t FILE_TABLE_SAMPLES = 256;

    // Curve file chunks.
    static constexpr uint32_t CHUNK_CURVE = 0xC7280;
    static constexpr uint32_t CHUNK_PAIRS = 0xC7281;

    // "DefaultTable": two samples of 0.5 over the range 0..1.
    static void Init_Default_Table();
    // Empties the list, releasing its reference to each table.
    static void Release_All();
    // Puts the table at the front unless it is listed already; the list then holds a reference.
    static bool Add_Table(CurveTableClass* table);
    // Takes the table out and releases the list's reference (which may delete it).
    static bool Remove_Table(CurveTableClass* table);
    // The first table named name (without regard to case), or with load the table sampled from
    // the curve file of that name; null when there is none. A table returned carries one
    // reference for the caller.
    static CurveTableClass* Find_Table(const char* name, bool load);

    // Reads a curve file. The curve (null when the file holds no scalar curve) belongs to the
    // caller; each pair given receives two floats (0 when the file has none).
    static void Load_Curve_File(ChunkReaderClass& reader, ScalarCurveClass** curve,
                                Float2Class* first, Float2Class* second);
    // Writes a curve file: the curve through its persist factory, then the two pairs. False when
    // the curve has no factory or a write failed.
    static bool Save_Curve_File(ChunkWriterClass& writer, ScalarCurveClass& curve,
                                const Float2Class& first, const Float2Class& second);

    // Tables in the list (for inspection).
    static int Table_Count();
};
