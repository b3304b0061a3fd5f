/*
 * Keeps the curve tables in one list, built on first use, in which each table carries one
 * reference owned by the list. Find_Table searches that list by name. When asked to load, it reads
 * a curve file through the current file provider, samples its scalar curve into a new table and
 * lists the table. Load_Curve_File and Save_Curve_File share one layout: a curve chunk wrapping
 * the curve's factory chunk, then a chunk of four floats.
 */
#include "math/curves/curve_table_mgr.h"

#include "bytes/byte_order.h"
#include "foundation/files/file_provider.h"
#include "foundation/saveload/save_load_mgr.h"
#include "math/curves/curve_chunks.h"
#include "math/curves/linear_curve.h"
#include "math/mathlib/math_lib.h"
#include "win32/runtime/crt.h"

namespace {

// Removes tables from the front, releasing the list's reference to each.
void Release_List(ObjectListClass& list) {
    // Remove_First yields null once the list is empty, which ends the loop.
    while (ListMemberClass* member = list.Remove_First()) {
        // Add_Table is the only code here that puts members in this list, so each member is a
        // CurveTableClass.
        static_cast<CurveTableClass*>(member)->Release_Ref();
    }
}

// The table list. At program end it releases its reference to every table still in it.
class CurveTableListClass : public ObjectListClass {
public:
    ~CurveTableListClass() override { Release_List(*this); }
};

// The list is built on the first call and destroyed at program exit, and its destructor releases
// the tables still listed then.
CurveTableListClass& Table_List() {
    static CurveTableListClass list;
    return list;
}

} // namespace

void CurveTableMgrClass::Init_Default_Table() {
    // The table starts with one reference. Add_Table adds the list's, and the Release_Ref below
    // drops this function's, leaving the list as the sole owner.
    CurveTableClass* table = new CurveTableClass(2);
    LinearScalarCurveClass curve;
    // Value 0.5 at times 0 and 1, the range the two samples span.
    curve.Add_Key(0.5f, 0.0f, 0);
    curve.Add_Key(0.5f, 1.0f, 0);
    table->Init(DEFAULT_TABLE_NAME, curve);
    Add_Table(table);
    table->Release_Ref();
}

void CurveTableMgrClass::Release_All() {
    Release_List(Table_List());
}

bool CurveTableMgrClass::Add_Table(CurveTableClass* table) {
    // A table already listed is refused and gains no reference.
    if (table == nullptr || !Table_List().Prepend(table, true)) {
        return false;
    }
    table->Add_Ref();
    return true;
}

bool CurveTableMgrClass::Remove_Table(CurveTableClass* table) {
    if (table == nullptr || !Table_List().Remove(table)) {
        return false;
    }
    table->Release_Ref();
    return true;
}

int CurveTableMgrClass::Table_Count() {
    return Table_List().Count();
}

CurveTableClass* CurveTableMgrClass::Find_Table(const char* name, bool load) {
    if (name == nullptr) {
        return nullptr;
    }
    for (ObjectListIteratorClass it(Table_List()); !it.Is_Done(); it.Next()) {
        CurveTableClass* table = static_cast<CurveTableClass*>(it.Peek_Obj());
        // Stricmp ignores case, so "defaulttable" finds DefaultTable.
        if (crt::Stricmp(table->Get_Name(), name) == 0) {
            table->Add_Ref();
            return table;
        }
    }
    if (!load || Current_File_Provider == nullptr) {
        return nullptr;
    }

    FileClass* file = Current_File_Provider->Get_File(name);
    if (file == nullptr) {
        return nullptr;
    }
    ScalarCurveClass* curve = nullptr;
    if (file->Open(FileClass::READ)) {
        ChunkReaderClass reader(file);
        Load_Curve_File(reader, &curve, nullptr, nullptr);
        file->Close();
    }
    // The file goes back to the provider whether or not it opened.
    Current_File_Provider->Return_File(file);
    if (curve == nullptr) {
        return nullptr;
    }
    // The new table's own reference goes to the caller, and Add_Table adds the list's. The curve
    // is deleted because the table keeps only its samples.
    CurveTableClass* table = new CurveTableClass(FILE_TABLE_SAMPLES);
    table->Init(name, *curve);
    Add_Table(table);
    delete curve;
    return table;
}

void CurveTableMgrClass::Load_Curve_File(ChunkReaderClass& reader, ScalarCurveClass** curve,
                                         Float2Class* first, Float2Class* second) {
    // Keeps the curve units and their factories linked in, so Find_Factory can find them.
    MathLibClass::Force_Link_Curves();
    ScalarCurveClass* loaded = nullptr;
    float pairs[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    while (reader.Enter_Chunk()) {
        if (reader.Get_Chunk_Id() == CHUNK_CURVE) {
            if (reader.Enter_Chunk()) {
                PersistObjectFactoryClass* factory =
                    SaveLoadMgrClass::Find_Factory(reader.Get_Chunk_Id());
                PersistObjectClass* object = factory ? factory->Load(reader) : nullptr;
                // Only scalar curves make a curve file; anything else is dropped.
                ScalarCurveClass* scalar = dynamic_cast<ScalarCurveClass*>(object);
                if (scalar != nullptr) {
                    // A later curve chunk replaces an earlier one.
                    delete loaded;
                    loaded = scalar;
                } else {
                    delete object;
                }
                reader.Leave_Chunk();
            }
        } else if (reader.Get_Chunk_Id() == CHUNK_PAIRS) {
            uint8_t bytes[16];
            // A short read leaves the earlier pair values in place, or zeros if there were none.
            if (reader.Read(bytes, 16) == 16) {
                for (int i = 0; i < 4; ++i) {
                    pairs[i] = ByteOrder::Get_Float(bytes + 4 * i);
                }
            }
        }
        // Closes every top-level chunk, so unknown ones are skipped.
        reader.Leave_Chunk();
    }
    if (curve != nullptr) {
        *curve = loaded;
    } else {
        delete loaded;
    }
    if (first != nullptr) {
        *first = Float2Class(pairs[0], pairs[1]);
    }
    if (second != nullptr) {
        *second = Float2Class(pairs[2], pairs[3]);
    }
}

bool CurveTableMgrClass::Save_Curve_File(ChunkWriterClass& writer, ScalarCurveClass& curve,
                                         const Float2Class& first, const Float2Class& second) {
    PersistObjectFactoryClass* factory = curve.Get_Factory();
    if (factory == nullptr || !writer.Start_Chunk(CHUNK_CURVE)) {
        return false;
    }
    // The curve is written inside a chunk carrying its factory's id, the id Load_Curve_File looks
    // up.
    bool ok = writer.Start_Chunk(factory->Get_Chunk_Id());
    if (ok) {
        factory->Save(writer, &curve);
        ok = writer.Finish_Chunk();
    }
    // The outer chunk is closed even when the inner one failed.
    ok = writer.Finish_Chunk() && ok;
    if (!ok || !writer.Start_Chunk(CHUNK_PAIRS)) {
        return false;
    }
    CurveChunks::RecordStruct record;
    // The floats go in the order Load_Curve_File reads them back into pairs[0..3].
    record.Add_Float(first.x);
    record.Add_Float(first.y);
    record.Add_Float(second.x);
    record.Add_Float(second.y);
    ok = record.Write(writer);
    return writer.Finish_Chunk() && ok;
}
