#pragma once
// The null render object (class id 22): a named, invisible placeholder from model chunk 0x750,
// and the built-in "NULL" prototype that every lookup by that name (case ignored) finds.

#include "engine/base/asset_prototype.h"
#include "engine/objects/render_object_base.h"

#include <cstdint>

// The 48-byte record of chunk 0x750: 16 bytes kept as they are, then the name.
struct NullRecordStruct {
    static constexpr uint32_t SIZE = 48;
    static constexpr int HEADER_LENGTH = 16;
    static constexpr int NAME_LENGTH = 32;

    uint8_t Header[HEADER_LENGTH] = {};
    // Always ends with a NUL within its 32 bytes.
    char Name[NAME_LENGTH] = {};

    static NullRecordStruct From_Bytes(const uint8_t* bytes);
};

class EmptyObjClass : public RenderObjectClass {
public:
    static constexpr int CLASSID_NULL = 22;
    static constexpr int NAME_LENGTH = 32;
    static constexpr float LOCAL_RADIUS = 0.1f;

    // At most 31 characters are kept.
    explicit EmptyObjClass(const char* name = "NULL");
    EmptyObjClass(const EmptyObjClass& other);
    EmptyObjClass& operator=(const EmptyObjClass& other);

    RenderObjectClass* Clone() const override;
    int Get_Class_Id() const override { return CLASSID_NULL; }
    const char* Get_Name() const override { return Name; }
    void Render(RenderContextClass& /*context*/) override {}
    void Get_Local_Bounding_Sphere(BallClass& out) const override;
    void Get_Local_Bounding_Box(CenterBoxClass& out) const override;

private:
    void Copy_Name(const char* name);

    char Name[NAME_LENGTH] = {};
};

class EmptyPrototypeClass : public AssetPrototypeClass {
public:
    explicit EmptyPrototypeClass(const char* name);
    explicit EmptyPrototypeClass(const NullRecordStruct& record);
    const char* Get_Name() const override { return Record.Name; }
    int Get_Class_Id() const override { return EmptyObjClass::CLASSID_NULL; }
    RenderObjectClass* Create() override;

    // The built-in prototype named "NULL".
    static EmptyPrototypeClass& Built_In();

private:
    NullRecordStruct Record;
};
