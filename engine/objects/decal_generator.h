#pragma once
// What a render object's Create_Decal is handed: the decal maker of the library that draws
// decals. The engine only passes it down its object trees; the objects that take decals know
// the maker's own class.

class DecalGeneratorClass {
public:
    virtual ~DecalGeneratorClass() = default;
};
