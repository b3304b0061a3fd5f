#pragma once
// The fonts' entries in the engine hooks: what the asset manager calls to make, name, compare
// and count bitmap fonts and glyph caches.

struct EngineHooksStruct;

void Fill_Font_Hooks(EngineHooksStruct& hooks);
