/*
 * Builds null objects and their prototypes, each keeping a NUL-terminated name of at most 31
 * characters in a fixed 32-byte buffer; a prototype made from a chunk record creates objects named
 * after that record.
 */
#include "engine/objects/empty_object.h"

#include <cstring>
#include <new>

namespace {

// Copies at most width - 1 characters and always terminates.
void Copy_Bounded(char* out, int width, const char* name) {
    // With width 32, a 40-character name gives length 31 and one trailing NUL; "abc" copies 3
    // bytes and zeroes the other 29; a null name zeroes all 32.
    const size_t length = name != nullptr ? strnlen(name, width - 1) : 0;
    if (length > 0) {
        std::memcpy(out, name, length);
    }
    std::memset(out + length, 0, width - length);
}

} // namespace

NullRecordStruct NullRecordStruct::From_Bytes(const uint8_t* bytes) {
    NullRecordStruct record;
    // bytes must hold the whole 48-byte record; the name is read up to 31 bytes and terminated
    // here even when the record's name fills its field.
    std::memcpy(record.Header, bytes, HEADER_LENGTH);
    Copy_Bounded(record.Name, NAME_LENGTH, reinterpret_cast<const char*>(bytes + HEADER_LENGTH));
    return record;
}

EmptyObjClass::EmptyObjClass(const char* name) {
    Copy_Name(name);
}

EmptyObjClass::EmptyObjClass(const EmptyObjClass& other) : RenderObjectClass() {
    Copy_Name(other.Name);
}

EmptyObjClass& EmptyObjClass::operator=(const EmptyObjClass& other) {
    if (this != &other) {
        Copy_Name(other.Name);
        RenderObjectClass::operator=(other);
    }
    return *this;
}

void EmptyObjClass::Copy_Name(const char* name) {
    Copy_Bounded(Name, NAME_LENGTH, name);
}

RenderObjectClass* EmptyObjClass::Clone() const {
    // Returns null when allocation fails.
    return new (std::nothrow) EmptyObjClass(*this);
}

void EmptyObjClass::Get_Local_Bounding_Sphere(BallClass& out) const {
    out = BallClass(Float3Class(0.0f, 0.0f, 0.0f), LOCAL_RADIUS);
}

void EmptyObjClass::Get_Local_Bounding_Box(CenterBoxClass& out) const {
    out = CenterBoxClass(Float3Class(0.0f, 0.0f, 0.0f),
                         Float3Class(LOCAL_RADIUS, LOCAL_RADIUS, LOCAL_RADIUS));
}

EmptyPrototypeClass::EmptyPrototypeClass(const char* name) {
    Copy_Bounded(Record.Name, NullRecordStruct::NAME_LENGTH, name);
}

EmptyPrototypeClass::EmptyPrototypeClass(const NullRecordStruct& record) : Record(record) {}

RenderObjectClass* EmptyPrototypeClass::Create() {
    return new (std::nothrow) EmptyObjClass(Record.Name);
}

EmptyPrototypeClass& EmptyPrototypeClass::Built_In() {
    // Never destroyed: lookups may run from other objects' destructors at exit.
    static EmptyPrototypeClass* prototype = new EmptyPrototypeClass("NULL");
    return *prototype;
}
