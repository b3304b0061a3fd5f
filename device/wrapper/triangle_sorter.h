#pragma once
// Where DX8Wrapper::Draw_Or_Queue_Triangles sends the triangles it does not draw at once: a range
// of the bound buffers, to be drawn later, depth sorted, with the pending state of the moment it
// was handed over. The engine's sorting renderer implements it and registers itself with the
// device layer (DX8Wrapper::Set_Triangle_Sorter); with none registered the range is drawn at once.

class TriangleSorterClass {
public:
    virtual void Insert_Triangles_Unbounded(int start_index, int polygon_count,
                                            int min_vertex_index, int vertex_count) = 0;

protected:
    ~TriangleSorterClass() = default;
};
