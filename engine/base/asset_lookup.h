#pragma once
// What the engine's rooms look up by name in the asset manager: trees, animations and text fonts,
// render objects made from prototypes, and model files to load. The asset manager registers its
// look-up while it exists; with none registered, Get() is null and the callers go without.

class Font3DDataClass;
class HAnimClass;
class HTree;
class RenderObjectClass;

class AssetLookupClass {
public:
    // Each as the asset manager's operation of the same name.
    virtual HTree* Get_HTree(const char* name) = 0;
    virtual HAnimClass* Get_HAnim(const char* name) = 0;
    virtual Font3DDataClass* Get_Font3DData(const char* name) = 0;
    virtual RenderObjectClass* Create_Render_Obj(const char* name) = 0;
    virtual bool Load_3D_Assets(const char* file_name) = 0;

    // The registered look-up, or null.
    static AssetLookupClass* Get() { return Registered; }
    static void Register(AssetLookupClass* lookup) { Registered = lookup; }
    // Does nothing unless the look-up is the registered one.
    static void Unregister(AssetLookupClass* lookup) {
        if (Registered == lookup) {
            Registered = nullptr;
        }
    }

protected:
    ~AssetLookupClass() = default;

private:
    static inline AssetLookupClass* Registered = nullptr;
};
