#pragma once
// The null render object (class id 22): a named, invisible placeholder, and the built-in "NULL"
// prototype that every lookup by that name (case ignored) finds.

#include "engine/asset_loader.h"
#include "engine/render_object_base.h"
#include "foundation/strings/pooled_string.h"

class EmptyObjClass : public RenderObjectClass {
public:
    static constexpr int CLASSID_NULL = 22;

    explicit EmptyObjClass(const char* name = "NULL") : Name(name) {}
    int Get_Class_Id() const override { return CLASSID_NULL; }
    const char* Get_Name() const override { return Name; }

private:
    PooledStringClass Name;
};

class EmptyPrototypeClass : public AssetPrototypeClass {
public:
    explicit EmptyPrototypeClass(const char* name) : Name(name) {}
    const char* Get_Name() const override { return Name; }
    int Get_Class_Id() const override { return EmptyObjClass::CLASSID_NULL; }
    RenderObjectClass* Create() override;

    // The built-in prototype named "NULL".
    static EmptyPrototypeClass& Built_In();

private:
    PooledStringClass Name;
};
