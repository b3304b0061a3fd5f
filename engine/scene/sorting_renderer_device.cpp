// The sorting renderer as the device layer's triangle sorter.
#include "device/wrapper/dx8_wrapper.h"
#include "device/wrapper/triangle_sorter.h"
#include "engine/scene/sorting_renderer.h"

namespace {

// Adapts the device layer's sorter interface to SortingRenderer, so every range the device queues
// is inserted unbounded and sorted by the world transform's origin.
class SortingRendererEntry final : public TriangleSorterClass {
public:
    void Insert_Triangles_Unbounded(int start_index, int polygon_count, int min_vertex_index,
                                    int vertex_count) override {
        SortingRenderer::Insert_Triangles_Unbounded(start_index, polygon_count, min_vertex_index,
                                                    vertex_count);
    }
};

// The single instance at namespace scope, whose address the device keeps once registered.
SortingRendererEntry Entry;

} // namespace

void SortingRenderer::Register_Triangle_Sorter() {
    DX8Wrapper::Set_Triangle_Sorter(&Entry);
}
