#pragma once
// Array operations the curves share: ordered insert and remove, copies, and keeping a per-key
// array the same length as the keys.

#include "foundation/containers/array.h"

#include "math/curves/curve_chunks.h"

namespace CurveArrays {

// Inserts value at index (0..count). False when the array cannot grow; nothing changes then.
template <typename T> bool Insert(GrowArrayClass<T>& array, int index, const T& value) {
    const T copy = value;
    if (!array.Add(copy)) {
        return false;
    }
    for (int i = array.Get_Count() - 1; i > index; --i) {
        array[i] = array[i - 1];
    }
    array[index] = copy;
    return true;
}

// Removes the element at index and closes the gap; an index outside the count does nothing.
template <typename T> void Remove(GrowArrayClass<T>& array, int index) {
    const int count = array.Get_Count();
    if (index < 0 || index >= count) {
        return;
    }
    for (int i = index; i < count - 1; ++i) {
        array[i] = array[i + 1];
    }
    array.Set_Count(count - 1);
}

// Copies the elements, the capacity and the growth step.
template <typename T> void Copy(GrowArrayClass<T>& target, const GrowArrayClass<T>& source) {
    if (&target == &source) {
        return;
    }
    target.Clear();
    target.Set_Growth_Step(source.Get_Growth_Step());
    if (source.Get_Capacity() > 0 && target.Resize(source.Get_Capacity())) {
        for (int i = 0; i < source.Get_Count(); ++i) {
            target[i] = source[i];
        }
        target.Set_Count(source.Get_Count());
    }
}

// Makes room for count more elements at once (a hint; failure is harmless).
template <typename T> void Reserve_More(GrowArrayClass<T>& array, int count) {
    if (count > 0 && array.Get_Count() + count > array.Get_Capacity()) {
        array.Resize(array.Get_Count() + count);
    }
}

// Cuts or pads (with fill) the array to count elements. False when it had to change.
template <typename T> bool Match_Count(GrowArrayClass<T>& array, int count, const T& fill) {
    if (array.Get_Count() == count) {
        return true;
    }
    if (array.Get_Count() > count) {
        array.Set_Count(count);
        return false;
    }
    Reserve_More(array, count - array.Get_Count());
    while (array.Get_Count() < count) {
        if (!array.Add(fill)) {
            break;
        }
    }
    return false;
}

// Reads per-key records from the entered chunk: at most count, each decoded by decode(record).
// Reserves for no more records than the bytes left can hold, whatever count claims.
template <typename T, typename Decode>
void Read_Records(ChunkReaderClass& reader, GrowArrayClass<T>& array, int count, int words,
                  Decode decode) {
    if (count <= 0) {
        return;
    }
    const int available = CurveChunks::Records_Left(reader, words * 4);
    Reserve_More(array, count < available ? count : available);
    CurveChunks::RecordStruct record;
    for (int i = 0; i < count; ++i) {
        if (!record.Read(reader, words)) {
            break;
        }
        array.Add(decode(record));
    }
}

} // namespace CurveArrays
