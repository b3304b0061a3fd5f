#pragma once
// A named template that a prototype loader builds from a model-file chunk; the asset manager
// owns the prototypes and makes render objects from them by name.

#include <cstdint>

class RenderObjectClass;

class AssetPrototypeClass {
public:
    AssetPrototypeClass() = default;
    AssetPrototypeClass(const AssetPrototypeClass&) = delete;
    AssetPrototypeClass& operator=(const AssetPrototypeClass&) = delete;
    virtual ~AssetPrototypeClass() = default;

    virtual const char* Get_Name() const { return nullptr; }
    virtual int Get_Class_Id() const { return 0; }
    // A new render object with one reference for the caller.
    virtual RenderObjectClass* Create() { return nullptr; }

    // Link to the next prototype of the same hash chain (the asset manager's), and the full hash
    // of the name it was linked under, so that a chain walk compares names only on a match.
    AssetPrototypeClass* Next_Hash = nullptr;
    uint32_t Name_Hash = 0;
};
