/*
 * Keeps the keys of a float curve in an array sorted by time, plus a looping flag, and provides
 * the edit, query and chunk save/load operations that the interpolating subclasses build on.
 * Get_Key and Set_Key check their index with Valid_Index, while Remove_Key passes it straight to
 * CurveArrays. Save writes a header chunk with the flag and the key count, then a keys chunk of
 * three-field records. Load passes the count it read from the header to the key reader.
 */
#include "math/curves/scalar_curve.h"

#include "math/curves/curve_arrays.h"

ScalarCurveClass::ScalarCurveClass() = default;

ScalarCurveClass::ScalarCurveClass(const ScalarCurveClass& other)
    : PersistObjectClass(other), IsLooping(other.IsLooping) {
    CurveArrays::Copy(Keys, other.Keys);
}

ScalarCurveClass& ScalarCurveClass::operator=(const ScalarCurveClass& other) {
    if (this != &other) {
        IsLooping = other.IsLooping;
        CurveArrays::Copy(Keys, other.Keys);
    }
    return *this;
}

ScalarCurveClass::~ScalarCurveClass() = default;

bool ScalarCurveClass::Is_Looping() {
    return IsLooping != 0;
}

void ScalarCurveClass::Set_Looping(bool looping) {
    IsLooping = looping ? 1 : 0;
}

int ScalarCurveClass::Key_Count() {
    return Keys.Get_Count();
}

void ScalarCurveClass::Get_Key(int index, float* value, float* time, uint32_t* extra) {
    // An index out of range leaves every output untouched.
    if (!Valid_Index(index)) {
        return;
    }
    if (value != nullptr) {
        *value = Keys[index].Value;
    }
    if (time != nullptr) {
        *time = Keys[index].Time;
    }
    if (extra != nullptr) {
        *extra = Keys[index].Extra;
    }
}

void ScalarCurveClass::Set_Key(int index, float value, uint32_t extra) {
    if (Valid_Index(index)) {
        Keys[index].Value = value;
        Keys[index].Extra = extra;
    }
}

int ScalarCurveClass::Add_Key(float value, float time, uint32_t extra) {
    int index = 0;
    // Ties go in front of existing keys with the same time: adding at time 1 to times 0, 1, 2
    // returns 1. A NaN time fails every comparison and is appended at the end.
    while (index < Keys.Get_Count() && !(Keys[index].Time >= time)) {
        ++index;
    }
    CurveArrays::Insert(Keys, index, ScalarKeyStruct{value, time, extra});
    return index;
}

void ScalarCurveClass::Remove_Key(int index) {
    CurveArrays::Remove(Keys, index);
}

void ScalarCurveClass::Clear_Keys() {
    Keys.Clear();
}

float ScalarCurveClass::Get_Start_Time() {
    return Keys.Get_Count() > 0 ? Keys[0].Time : 0.0f;
}

float ScalarCurveClass::Get_End_Time() {
    return Keys.Get_Count() > 0 ? Keys[Keys.Get_Count() - 1].Time : 0.0f;
}

bool ScalarCurveClass::Save(ChunkWriterClass& writer) {
    bool ok =
        CurveChunks::Write_Header(writer, CurveChunks::SCALAR_HEADER, IsLooping, Keys.Get_Count());
    if (!ok || !writer.Start_Chunk(CurveChunks::SCALAR_KEYS)) {
        return false;
    }
    // Writing stops at the first failed record, but the keys chunk is still finished.
    for (int i = 0; i < Keys.Get_Count() && ok; ++i) {
        CurveChunks::RecordStruct record;
        record.Add_Float(Keys[i].Value);
        record.Add_Float(Keys[i].Time);
        record.Add_U32(Keys[i].Extra);
        ok = record.Write(writer);
    }
    return writer.Finish_Chunk() && ok;
}

bool ScalarCurveClass::Load(ChunkReaderClass& reader) {
    // Only the keys are emptied; the looping flag keeps its old value unless a header chunk is
    // read.
    Keys.Set_Count(0);
    int32_t count = 0;
    while (reader.Enter_Chunk()) {
        switch (reader.Get_Chunk_Id()) {
        case CurveChunks::SCALAR_HEADER:
            CurveChunks::Read_Header(reader, IsLooping, count);
            break;
        case CurveChunks::SCALAR_KEYS:
            // count is whatever a header chunk set before this one, or 0 when none came first.
            CurveArrays::Read_Records(
                reader, Keys, count, 3, [](const CurveChunks::RecordStruct& r) {
                    return ScalarKeyStruct{r.Float_At(0), r.Float_At(1), r.U32_At(2)};
                });
            break;
        default:
            break;
        }
        reader.Leave_Chunk();
    }
    // Always true, even when no header or keys chunk was present.
    return true;
}
