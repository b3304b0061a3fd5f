/*
 * Holds the time-sorted keys of a point curve and its looping flag, with edit, query and chunk
 * save/load operations for the subclasses that interpolate the points. Add_Key keeps the time
 * order by inserting at the first key whose time is not earlier than the new one. Set_Key changes
 * only points, so it cannot break that order. Save writes a header chunk with the flag and the
 * count, then a keys chunk of four-float records; Load reads both back.
 */
#include "math/curves/vector_curve.h"

#include "math/curves/curve_arrays.h"

VectorCurveClass::VectorCurveClass() = default;

VectorCurveClass::VectorCurveClass(const VectorCurveClass& other)
    : PersistObjectClass(other), IsLooping(other.IsLooping) {
    CurveArrays::Copy(Keys, other.Keys);
}

VectorCurveClass& VectorCurveClass::operator=(const VectorCurveClass& other) {
    if (this != &other) {
        IsLooping = other.IsLooping;
        CurveArrays::Copy(Keys, other.Keys);
    }
    return *this;
}

VectorCurveClass::~VectorCurveClass() = default;

bool VectorCurveClass::Is_Looping() {
    return IsLooping != 0;
}

void VectorCurveClass::Set_Looping(bool looping) {
    IsLooping = looping ? 1 : 0;
}

int VectorCurveClass::Key_Count() {
    return Keys.Get_Count();
}

void VectorCurveClass::Get_Key(int index, Float3Class* point, float* time) {
    // An index out of range leaves both outputs untouched.
    if (!Valid_Index(index)) {
        return;
    }
    if (point != nullptr) {
        *point = Keys[index].Point;
    }
    if (time != nullptr) {
        *time = Keys[index].Time;
    }
}

void VectorCurveClass::Set_Key(int index, const Float3Class& point) {
    if (Valid_Index(index)) {
        Keys[index].Point = point;
    }
}

int VectorCurveClass::Add_Key(const Float3Class& point, float time) {
    int index = 0;
    // Equal times go in front: adding at time 2 to times 0, 2, 2 returns 1. A NaN time never
    // matches and is appended at the end.
    while (index < Keys.Get_Count() && !(Keys[index].Time >= time)) {
        ++index;
    }
    CurveArrays::Insert(Keys, index, VectorKeyStruct{point, time});
    return index;
}

void VectorCurveClass::Remove_Key(int index) {
    CurveArrays::Remove(Keys, index);
}

void VectorCurveClass::Clear_Keys() {
    Keys.Clear();
}

float VectorCurveClass::Get_Start_Time() {
    return Keys.Get_Count() > 0 ? Keys[0].Time : 0.0f;
}

float VectorCurveClass::Get_End_Time() {
    return Keys.Get_Count() > 0 ? Keys[Keys.Get_Count() - 1].Time : 0.0f;
}

bool VectorCurveClass::Save(ChunkWriterClass& writer) {
    bool ok =
        CurveChunks::Write_Header(writer, CurveChunks::VECTOR_HEADER, IsLooping, Keys.Get_Count());
    if (!ok || !writer.Start_Chunk(CurveChunks::VECTOR_KEYS)) {
        return false;
    }
    // Each record holds x, y, z and time; writing stops at the first failed record, yet the keys
    // chunk is still finished.
    for (int i = 0; i < Keys.Get_Count() && ok; ++i) {
        CurveChunks::RecordStruct record;
        record.Add_Float(Keys[i].Point.x);
        record.Add_Float(Keys[i].Point.y);
        record.Add_Float(Keys[i].Point.z);
        record.Add_Float(Keys[i].Time);
        ok = record.Write(writer);
    }
    return writer.Finish_Chunk() && ok;
}

bool VectorCurveClass::Load(ChunkReaderClass& reader) {
    // Only the keys are emptied; without a header chunk, IsLooping keeps its old value.
    Keys.Set_Count(0);
    int32_t count = 0;
    while (reader.Enter_Chunk()) {
        switch (reader.Get_Chunk_Id()) {
        case CurveChunks::VECTOR_HEADER:
            CurveChunks::Read_Header(reader, IsLooping, count);
            break;
        case CurveChunks::VECTOR_KEYS:
            // count comes from a header chunk read before this one, and otherwise stays 0.
            CurveArrays::Read_Records(
                reader, Keys, count, 4, [](const CurveChunks::RecordStruct& r) {
                    return VectorKeyStruct{Float3Class(r.Float_At(0), r.Float_At(1), r.Float_At(2)),
                                           r.Float_At(3)};
                });
            break;
        default:
            break;
        }
        reader.Leave_Chunk();
    }
    // Always true; chunks with unknown ids are skipped.
    return true;
}
