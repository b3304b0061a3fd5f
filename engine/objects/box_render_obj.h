#pragma once
// Axis-aligned and oriented box objects. Here their shared material, which exists while a render
// device exists.

#include <cstdint>

class VertexMaterialClass;

void Init_Box_Material();
void Shutdown_Box_Material();

// The boxes' material (a BoxMaterialClass) and render-state word; null and false outside a
// device's life.
VertexMaterialClass* Peek_Box_Material();
uint32_t Get_Box_Shader_Bits();
bool Is_Box_Material_Ready();
