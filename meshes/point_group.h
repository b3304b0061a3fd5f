#pragma once
// Point-sprite groups. Here the class-wide tables that live with the render device: the lighting
// material the sprites draw with; built at device creation and freed with the device's resources.

class LightingMaterialClass;

class PointSpriteGroupClass {
public:
    static void Init();
    static void Shutdown();

    static bool Are_Tables_Ready() { return Tables_Ready; }
    static LightingMaterialClass* Peek_Material() { return Material; }

private:
    static bool Tables_Ready;
    static LightingMaterialClass* Material;
};
