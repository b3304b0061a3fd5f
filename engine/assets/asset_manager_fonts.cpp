// The asset manager's fonts: shared bitmap-font data by name, new bitmap-font instances, and
// shared glyph caches by face, point size and weight. The classes belong to the meshes, which
// make them and count their references through the engine hooks.

#include "engine/assets/asset_manager.h"
#include "engine/ov3d.h"
#include "foundation/refcount/ref_counted.h"
#include "win32/crt.h"

#include <new>

namespace {

const EngineHooksStruct& Hooks() {
    return OV3D::Get_Hooks();
}

RefCountedClass* Counted(Font3DDataClass* font) {
    return Hooks().Font3DData_As_Counted != nullptr ? Hooks().Font3DData_As_Counted(font) : nullptr;
}

RefCountedClass* Counted(FontCharsClass* font) {
    return Hooks().FontChars_As_Counted != nullptr ? Hooks().FontChars_As_Counted(font) : nullptr;
}

template <typename T> void Release(T* font) {
    if (RefCountedClass* counted = Counted(font)) {
        counted->Release_Ref();
    }
}

template <typename T> void Add_Ref(T* font) {
    if (RefCountedClass* counted = Counted(font)) {
        counted->Add_Ref();
    }
}

// The names of the font data in the list.
class FontDataIterator : public AssetIteratorClass {
public:
    explicit FontDataIterator(const GrowArrayClass<Font3DDataClass*>& list) : List(list) {}
    void First() override { Index = 0; }
    void Next() override { ++Index; }
    bool Is_Done() const override { return Index >= List.Get_Count(); }
    const char* Current_Item_Name() const override {
        if (Is_Done() || Hooks().Get_Font3DData_Name == nullptr) {
            return nullptr;
        }
        return Hooks().Get_Font3DData_Name(List[Index]);
    }

private:
    const GrowArrayClass<Font3DDataClass*>& List;
    int Index = 0;
};

} // namespace

Font3DInstanceClass* OV3DAssetManager::Get_Font3DInstance(const char* name) {
    return Hooks().Create_Font3DInstance != nullptr ? Hooks().Create_Font3DInstance(name) : nullptr;
}

FontCharsClass* OV3DAssetManager::Get_FontChars(const char* face_name, int point_size, bool bold) {
    if (Hooks().Is_FontChars != nullptr) {
        for (int i = 0; i < FontChars.Get_Count(); ++i) {
            if (Hooks().Is_FontChars(FontChars[i], face_name, point_size, bold)) {
                Add_Ref(FontChars[i]);
                return FontChars[i];
            }
        }
    }
    if (Hooks().Create_FontChars == nullptr) {
        return nullptr;
    }
    FontCharsClass* font = Hooks().Create_FontChars(face_name, point_size, bold);
    if (font == nullptr) {
        return nullptr;
    }
    FontChars.Add(font); // the list keeps the first reference
    Add_Ref(font);
    return font;
}

AssetIteratorClass* OV3DAssetManager::Create_Font3DData_Iterator() {
    return new (std::nothrow) FontDataIterator(FontData);
}

void OV3DAssetManager::Add_Font3DData(Font3DDataClass* font) {
    if (font == nullptr) {
        return;
    }
    Add_Ref(font);
    FontData.Add(font);
}

void OV3DAssetManager::Remove_Font3DData(Font3DDataClass* font) {
    const int index = FontData.Find(font);
    if (index < 0) {
        return;
    }
    for (int i = index + 1; i < FontData.Get_Count(); ++i) {
        FontData[i - 1] = FontData[i];
    }
    FontData.Set_Count(FontData.Get_Count() - 1);
    Release(font);
}

Font3DDataClass* OV3DAssetManager::Get_Font3DData(const char* name) {
    if (Hooks().Get_Font3DData_Name != nullptr && name != nullptr) {
        for (int i = 0; i < FontData.Get_Count(); ++i) {
            if (crt::Stricmp(Hooks().Get_Font3DData_Name(FontData[i]), name) == 0) {
                Add_Ref(FontData[i]);
                return FontData[i];
            }
        }
    }
    if (Hooks().Create_Font3DData == nullptr) {
        return nullptr;
    }
    Font3DDataClass* font = Hooks().Create_Font3DData(name);
    Add_Font3DData(font);
    return font;
}

void OV3DAssetManager::Release_All_Font3DData() {
    for (int i = 0; i < FontData.Get_Count(); ++i) {
        Release(FontData[i]);
    }
    FontData.Set_Count(0);
}

void OV3DAssetManager::Release_Unused_Font3DData() {
    int kept = 0;
    for (int i = 0; i < FontData.Get_Count(); ++i) {
        RefCountedClass* counted = Counted(FontData[i]);
        if (counted != nullptr && counted->Num_Refs() == 1) {
            counted->Release_Ref();
        } else {
            FontData[kept++] = FontData[i];
        }
    }
    FontData.Set_Count(kept);
}

void OV3DAssetManager::Release_Font_Chars() {
    for (int i = 0; i < FontChars.Get_Count(); ++i) {
        Release(FontChars[i]);
    }
    FontChars.Set_Count(0);
}
