#pragma once
// The shared dynamic vertex and index buffers: released before every device reset and with the
// device (they live in the default pool).

void Release_Dynamic_Vertex_Buffers();
void Release_Dynamic_Index_Buffers();
