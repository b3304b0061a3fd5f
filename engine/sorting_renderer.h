#pragma once
// The depth-sorting renderer of translucent triangles. Here the part the render device drives:
// its queue is dropped with the device's resources.

class SortingRenderer {
public:
    static void Deinit();
    static int Get_Deinit_Count() { return Deinit_Count; }

private:
    static int Deinit_Count;
};
