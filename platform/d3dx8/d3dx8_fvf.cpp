/*
 * Forwards the D3DX vertex-size query to the Direct3D 8 FVF size.
 */
#include "d3dx8/d3dx8_fvf.h"

#include "d3d8/d3d8_vertex_size.h"

UINT D3DXGetFVFVertexSize(DWORD fvf) {
    return D3D8_Fvf_Vertex_Size(fvf);
}
