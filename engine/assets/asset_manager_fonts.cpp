// The asset manager's fonts: shared bitmap-font data by name, new bitmap-font instances, and
// shared glyph caches by face, point size and weight.

#include "engine/assets/asset_manager.h"
#include "win32/runtime/crt.h"

#include <new>

namespace {

// The names of the font data in the list.
class FontDataIterator : public AssetIteratorClass {
public:
    // Keeps a reference to the manager's list rather than a copy, so fonts added or removed while
    // iterating change what Next and Current_Item_Name see.
    explicit FontDataIterator(const GrowArrayClass<Font3DDataClass*>& list) : List(list) {}
    void First() override { Index = 0; }
    void Next() override { ++Index; }
    bool Is_Done() const override { return Index >= List.Get_Count(); }
    const char* Current_Item_Name() const override {
        // Past the end the name is null instead of an out-of-range read.
        return Is_Done() ? nullptr : List[Index]->Get_Name();
    }

private:
    const GrowArrayClass<Font3DDataClass*>& List;
    int Index = 0;
};

} // namespace

Font3DInstanceClass* OV3DAssetManager::Get_Font3DInstance(const char* name) {
    return new Font3DInstanceClass(name);
}

// The search is linear by face, size and weight, and a hit gets one reference added for the
// caller. A miss builds and initializes a new cache. Its creation reference stays with the list,
// and a second reference goes to the caller, so Release_Font_Chars dropping the list's references
// leaves caller-held caches alive.
FontCharsClass* OV3DAssetManager::Get_FontChars(const char* face_name, int point_size, bool bold) {
    for (int i = 0; i < FontChars.Get_Count(); ++i) {
        if (FontChars[i]->Is_Font(face_name, point_size, bold)) {
            FontChars[i]->Add_Ref();
            return FontChars[i];
        }
    }
    auto* font = new FontCharsClass;
    font->Initialize(face_name, point_size, bold);
    FontChars.Add(font); // the list keeps the first reference
    font->Add_Ref();
    return font;
}

AssetIteratorClass* OV3DAssetManager::Create_Font3DData_Iterator() {
    // With nothrow, the result is null if allocation fails. A non-null iterator must go back
    // through Release_Iterator.
    return new (std::nothrow) FontDataIterator(FontData);
}

// The list takes its own reference, and the caller keeps the one it had. Duplicates are not
// checked, so adding one font twice lists it twice with two references.
void OV3DAssetManager::Add_Font3DData(Font3DDataClass* font) {
    if (font == nullptr) {
        return;
    }
    font->Add_Ref();
    FontData.Add(font);
}

void OV3DAssetManager::Remove_Font3DData(Font3DDataClass* font) {
    const int index = FontData.Find(font);
    if (index < 0) {
        return;
    }
    // Shifts the later rows down by one to keep their order, then drops the last slot and the
    // list's reference. Only the first occurrence is removed.
    for (int i = index + 1; i < FontData.Get_Count(); ++i) {
        FontData[i - 1] = FontData[i];
    }
    FontData.Set_Count(FontData.Get_Count() - 1);
    font->Release_Ref();
}

// Names match regardless of case. On a miss, including a null name, new data is made under that
// name. Its creation reference goes to the caller, and Add_Font3DData adds the list's own.
Font3DDataClass* OV3DAssetManager::Get_Font3DData(const char* name) {
    if (name != nullptr) {
        for (int i = 0; i < FontData.Get_Count(); ++i) {
            if (crt::Stricmp(FontData[i]->Get_Name(), name) == 0) {
                FontData[i]->Add_Ref();
                return FontData[i];
            }
        }
    }
    auto* font = new Font3DDataClass(name);
    Add_Font3DData(font);
    return font;
}

void OV3DAssetManager::Release_All_Font3DData() {
    for (int i = 0; i < FontData.Get_Count(); ++i) {
        FontData[i]->Release_Ref();
    }
    FontData.Set_Count(0);
}

void OV3DAssetManager::Release_Unused_Font3DData() {
    int kept = 0;
    for (int i = 0; i < FontData.Get_Count(); ++i) {
        // A count of one means only the list holds it, so it is released. Survivors are packed to
        // the front in their original order.
        if (FontData[i]->Num_Refs() == 1) {
            FontData[i]->Release_Ref();
        } else {
            FontData[kept++] = FontData[i];
        }
    }
    FontData.Set_Count(kept);
}

void OV3DAssetManager::Release_Font_Chars() {
    for (int i = 0; i < FontChars.Get_Count(); ++i) {
        FontChars[i]->Release_Ref();
    }
    FontChars.Set_Count(0);
}
