/*
 * Plugs the font code into the engine hooks. Each static function wraps one constructor or query
 * of the font classes, and Fill_Font_Hooks stores their addresses in the hook table, so callers
 * reach fonts only through it.
 */
#include "meshes/fonts/font_hooks.h"

#include "engine/engine_hooks.h"
#include "meshes/fonts/font3d.h"
#include "meshes/fonts/font_chars.h"

namespace {

Font3DDataClass* Create_Font3DData(const char* name) {
    return new Font3DDataClass(name);
}

const char* Get_Font3DData_Name(const Font3DDataClass* font) {
    return font->Get_Name();
}

// These casts return the objects as their reference-counted base, so the hook user can manage
// their counts through that base type.
RefCountedClass* Font3DData_As_Counted(Font3DDataClass* font) {
    return font;
}

Font3DInstanceClass* Create_Font3DInstance(const char* name) {
    return new Font3DInstanceClass(name);
}

FontCharsClass* Create_FontChars(const char* face, int point_size, bool bold) {
    auto* font = new FontCharsClass;
    font->Initialize(face, point_size, bold);
    return font;
}

bool Is_FontChars(const FontCharsClass* font, const char* face, int point_size, bool bold) {
    return font->Is_Font(face, point_size, bold);
}

RefCountedClass* FontChars_As_Counted(FontCharsClass* font) {
    return font;
}

} // namespace

void Fill_Font_Hooks(EngineHooksStruct& hooks) {
    hooks.Create_Font3DData = Create_Font3DData;
    hooks.Get_Font3DData_Name = Get_Font3DData_Name;
    hooks.Font3DData_As_Counted = Font3DData_As_Counted;
    hooks.Create_Font3DInstance = Create_Font3DInstance;
    hooks.Create_FontChars = Create_FontChars;
    hooks.Is_FontChars = Is_FontChars;
    hooks.FontChars_As_Counted = FontChars_As_Counted;
}
