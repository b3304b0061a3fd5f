/*
 * Point sprites are expanded on the CPU: each point becomes a rotated triangle, a rotated quad or
 * a screen-space triangle, then is copied into dynamic vertex buffers. Init builds class-wide
 * tables (corner offsets for 256 orientations, per-level frame UVs, fixed index buffers) and takes
 * the lighting material; Shutdown frees them, and Render does nothing while they are absent. A
 * group holds references to shared per-point arrays through Set_Arrays. Render picks the usable
 * points with Active_Points, expands them into the file-wide Work arrays with Generate_Vertices,
 * then draws them in batches or hands them to the sorting renderer.
 */
#include "meshes/point_sprite_group.h"

#include "device/buffers/dynamic_buffers.h"
#include "device/buffers/index_buffers.h"
#include "device/resource_hook_log.h"
#include "device/textures/texture.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/ov3d.h"
#include "engine/scene/sorting_renderer.h"
#include "math/mathlib/math_lib.h"
#include "math/matrix/mat44.h"
#include "math/vector/float2.h"
#include "meshes/lighting_material.h"

#include <algorithm>
#include <limits>
#include <vector>

bool PointSpriteGroupClass::Tables_Ready = false;
LightingMaterialClass* PointSpriteGroupClass::Material = nullptr;
// Each index buffer holds a fixed sequence written once in Init. The sorted variants are
// system-memory copies used when triangles go to the sorting renderer.
DeviceIndexBufferClass* PointSpriteGroupClass::TriangleIndices = nullptr;
SystemIndexBufferClass* PointSpriteGroupClass::SortedTriangleIndices = nullptr;
DeviceIndexBufferClass* PointSpriteGroupClass::QuadIndices = nullptr;
SystemIndexBufferClass* PointSpriteGroupClass::SortedQuadIndices = nullptr;

namespace {

// There is one entry for each value of a byte orientation; lookups mask with 0xFF.
constexpr int ORIENTATIONS = 256;
// 1800 indices make 300 quads of 6 indices each, over vertices 0..1199.
constexpr int QUAD_INDEX_COUNT = 1800;
constexpr float ANGLE_STEP = 0.024543693f;     // 2 pi / 256
constexpr float TABLE_PER_RADIAN = 162.97466f; // 1024 / (2 pi)
constexpr float HALF_PI = 1.5707963f;
// A channel at 254/255 ≈ 0.99608 falls below this limit, so only values above it count as full.
constexpr float OPAQUE_LIMIT = 0.9961f;

// The corners lie 2 from the origin, since sqrt(1.732² + 1) ≈ 2. That makes an equilateral
// triangle of side ≈ 3.46 whose inscribed circle has radius 1, covering a unit disc around the
// point.
const Float3Class BASE_TRIANGLE[3] = {
    {0.0f, -2.0f, 0.0f}, {-1.732f, 1.0f, 0.0f}, {1.732f, 1.0f, 0.0f}};
// This is a unit square centred on the point. Its corner order matches the index pattern 0,1,2 /
// 2,3,0 and the quad UV order.
const Float3Class BASE_QUAD[4] = {
    {-0.5f, 0.5f, 0.0f}, {-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}};
// Screen-space corners for points of size 1 or less, and for larger ones.
const Float3Class SCREEN_SMALL[3] = {{0.5f, 0.0f, -1.0f}, {1.0f, 1.0f, -1.0f}, {0.0f, 1.0f, -1.0f}};
// For screen-space points, x and y are multiplied by the per-pixel scale, while z (−1) is added
// unscaled to the point's depth.
const Float3Class SCREEN_LARGE[3] = {
    {1.0f, -0.5f, -1.0f}, {2.7f, 2.0f, -1.0f}, {-0.7f, 2.0f, -1.0f}};

// The tables are filled by Init; entry k is the base shape rotated by k × 2π/256.
Float3Class Triangle_Corners[ORIENTATIONS][3];
Float3Class Quad_Corners[ORIENTATIONS][4];
// Per grid level: 3 (triangle) or 4 (quad) UVs per frame.
std::vector<Float2Class> Triangle_UVs[PointSpriteGroupClass::MAX_FRAME_GRID_LEVEL + 1];
// At level L the grid has 2^L × 2^L frames; frame f lies at row f / 2^L and column f % 2^L.
std::vector<Float2Class> Quad_UVs[PointSpriteGroupClass::MAX_FRAME_GRID_LEVEL + 1];

// Class-wide work arrays, reused from frame to frame.
struct WorkArrays {
    std::vector<int32_t> Selected;
    std::vector<Float3Class> Positions;
    std::vector<Float4Class> Colors;
    std::vector<float> Sizes;
    std::vector<uint8_t> Orientations;
    std::vector<uint8_t> Frames;
    std::vector<Float3Class> CameraPositions;
    std::vector<Float3Class> VertexPositions;
    std::vector<Float4Class> VertexColors;
    std::vector<Float2Class> VertexUVs;
};
// Every group shares these arrays, so their contents are valid only within one Render call.
WorkArrays Work;

// Grows to twice what is needed, keeping the contents.
template <typename T> void Reserve(std::vector<T>& array, size_t count) {
    if (array.size() < count) {
        array.resize(count * 2);
    }
}

// Linear interpolation in the math library's sine table.
float Table_Sine(float angle) {
    // The angle is converted to a table position. For example, π/2 gives 256.0, index 256 and
    // fraction 0. Truncation by int() assumes non-negative angles, and the mask assumes a
    // power-of-two table.
    const float position = angle * TABLE_PER_RADIAN;
    const int index = int(position);
    const float fraction = position - float(index);
    const float a = MathLibClass::Sin_Table[index & (MathLibClass::FAST_TABLE_SIZE - 1)];
    const float b = MathLibClass::Sin_Table[(index + 1) & (MathLibClass::FAST_TABLE_SIZE - 1)];
    return a + (b - a) * fraction;
}

Float3Class Rotate(const Float3Class& corner, float cosine, float sine) {
    // This is a rotation about z by the angle whose cosine and sine are given; z passes through.
    return Float3Class(cosine * corner.x - sine * corner.y, cosine * corner.y + sine * corner.x,
                       corner.z);
}

// The element count of an optional array, or "no limit".
template <typename T> int32_t Limit_Of(const SharedArrayClass<T>* array) {
    return array != nullptr ? array->Get_Count() : std::numeric_limits<int32_t>::max();
}

// The new array's reference is added before the old one's is released, so passing the array the
// slot already holds cannot drop it to zero in between.
template <typename T> void Take(SharedArrayClass<T>*& slot, SharedArrayClass<T>* array) {
    if (array != nullptr) {
        array->Add_Ref();
    }
    if (slot != nullptr) {
        slot->Release_Ref();
    }
    slot = array;
}

// Element i of the source or the gathered copy.
template <typename T>
void Gather(std::vector<T>& out, const SharedArrayClass<T>* source, int count,
            const std::vector<int32_t>* selected) {
    // With no source, out keeps its old contents; callers only read it when the source exists.
    if (source == nullptr) {
        return;
    }
    Reserve(out, size_t(count));
    for (int i = 0; i < count; ++i) {
        // Entry i comes from the source at Selected[i] when a selection is given, otherwise at i.
        out[size_t(i)] = (*source)[selected != nullptr ? (*selected)[size_t(i)] : i];
    }
}

uint32_t Pack_Colour(const Float4Class& colour) {
    const auto clamp = [](float value) {
        return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    };
    // Each channel is clamped to 0..1 before conversion.
    return Convert_Color(
        Float4Class(clamp(colour.x), clamp(colour.y), clamp(colour.z), clamp(colour.w)));
}

template <typename T> void Release_Buffer(T*& buffer) {
    if (buffer != nullptr) {
        buffer->Release_Ref();
        // Nulling the pointer makes a second release do nothing.
        buffer = nullptr;
    }
}

} // namespace

// ---- Class tables ----

void PointSpriteGroupClass::Release_Buffers() {
    Release_Buffer(TriangleIndices);
    Release_Buffer(SortedTriangleIndices);
    Release_Buffer(QuadIndices);
    Release_Buffer(SortedQuadIndices);
}

void PointSpriteGroupClass::Init() {
    ResourceHookLog::Note("PointSpriteGroupClass::Init");
    for (int k = 0; k < ORIENTATIONS; ++k) {
        const float angle = float(k) * ANGLE_STEP;
        // The cosine comes from the same sine table, shifted by π/2. For k = 64, the angle is π/2,
        // the cosine is 0 and the sine is 1.
        const float cosine = Table_Sine(angle + HALF_PI);
        const float sine = Table_Sine(angle);
        for (int c = 0; c < 3; ++c) {
            Triangle_Corners[k][c] = Rotate(BASE_TRIANGLE[c], cosine, sine);
        }
        for (int c = 0; c < 4; ++c) {
            Quad_Corners[k][c] = Rotate(BASE_QUAD[c], cosine, sine);
        }
    }
    for (int level = 0; level <= MAX_FRAME_GRID_LEVEL; ++level) {
        // At level 1, side is 2 and cell is 0.5, giving 4 frames of UVs.
        const int side = 1 << level;
        const float cell = 1.0f / float(side);
        std::vector<Float2Class>& triangles = Triangle_UVs[level];
        std::vector<Float2Class>& quads = Quad_UVs[level];
        triangles.clear();
        quads.clear();
        for (int row = 0; row < side; ++row) {
            for (int column = 0; column < side; ++column) {
                const float u = float(column) * cell;
                const float v = float(row) * cell;
                triangles.push_back(Float2Class(u + cell / 2.0f, v));
                // 0.866 ≈ √3/2 is the height of an equilateral triangle as wide as the cell, with
                // its apex centred on the top edge.
                triangles.push_back(Float2Class(u, v + 0.866f * cell));
                triangles.push_back(Float2Class(u + cell, v + 0.866f * cell));
                // The quad UVs follow BASE_QUAD's corner order, with v growing as y falls.
                quads.push_back(Float2Class(u, v));
                quads.push_back(Float2Class(u, v + cell));
                quads.push_back(Float2Class(u + cell, v + cell));
                quads.push_back(Float2Class(u + cell, v));
            }
        }
    }

    // Any buffers from an earlier Init are released first, so calling Init again replaces them
    // instead of holding two sets.
    Release_Buffers();
    TriangleIndices = new DeviceIndexBufferClass(MAX_VERTICES_PER_BATCH);
    SortedTriangleIndices = new SystemIndexBufferClass(MAX_VERTICES_PER_BATCH);
    QuadIndices = new DeviceIndexBufferClass(QUAD_INDEX_COUNT);
    SortedQuadIndices = new SystemIndexBufferClass(QUAD_INDEX_COUNT);
    std::vector<uint16_t> triangle_order(MAX_VERTICES_PER_BATCH);
    // Triangles are drawn non-indexed in effect: sprite k uses vertices 3k, 3k+1 and 3k+2 in
    // order.
    for (int i = 0; i < MAX_VERTICES_PER_BATCH; ++i) {
        triangle_order[size_t(i)] = uint16_t(i);
    }
    std::vector<uint16_t> quad_order;
    // Quad q draws two triangles over its four vertices. For example, q = 1 gives 4,5,6 and 6,7,4.
    for (int q = 0; q < QUAD_INDEX_COUNT / 6; ++q) {
        const uint16_t b = uint16_t(4 * q);
        for (uint16_t index :
             {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 3), b}) {
            quad_order.push_back(index);
        }
    }
    for (IndexBufferBaseClass* buffer :
         {static_cast<IndexBufferBaseClass*>(TriangleIndices),
          static_cast<IndexBufferBaseClass*>(SortedTriangleIndices)}) {
        // The lock is released at the end of each loop pass. If no array is returned, that buffer
        // is left unfilled.
        IndexBufferWriteLockClass lock(buffer);
        if (uint16_t* out = lock.Get_Index_Array()) {
            std::copy(triangle_order.begin(), triangle_order.end(), out);
        }
    }
    for (IndexBufferBaseClass* buffer : {static_cast<IndexBufferBaseClass*>(QuadIndices),
                                         static_cast<IndexBufferBaseClass*>(SortedQuadIndices)}) {
        IndexBufferWriteLockClass lock(buffer);
        if (uint16_t* out = lock.Get_Index_Array()) {
            std::copy(quad_order.begin(), quad_order.end(), out);
        }
    }

    if (Material != nullptr) {
        Material->Release_Ref();
    }
    // The presets are built just before; the sprites keep preset 0 with a reference of their own.
    Material = LightingMaterialClass::Get_Preset(0);
    // Render checks this flag before touching any of the tables.
    Tables_Ready = true;
}

void PointSpriteGroupClass::Shutdown() {
    ResourceHookLog::Note("PointSpriteGroupClass::Shutdown");
    for (int level = 0; level <= MAX_FRAME_GRID_LEVEL; ++level) {
        // Swapping with an empty vector frees the storage, which clear() would keep.
        std::vector<Float2Class>().swap(Triangle_UVs[level]);
        std::vector<Float2Class>().swap(Quad_UVs[level]);
    }
    if (Material != nullptr) {
        Material->Release_Ref();
        Material = nullptr;
    }
    Release_Buffers();
    Tables_Ready = false;
}

const Float3Class& PointSpriteGroupClass::Get_Quad_Corner(int orientation, int corner) {
    // Out-of-range arguments wrap: orientation 300 reads entry 44, and corner 5 reads corner 1.
    return Quad_Corners[orientation & 0xFF][corner & 3];
}

const Float3Class& PointSpriteGroupClass::Get_Triangle_Corner(int orientation, int corner) {
    return Triangle_Corners[orientation & 0xFF][corner % 3];
}

// ---- A group ----

PointSpriteGroupClass::PointSpriteGroupClass() = default;

PointSpriteGroupClass::~PointSpriteGroupClass() {
    // Passing nulls through the setters releases every array and texture reference the group
    // holds.
    Set_Arrays(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    Set_Texture(nullptr);
}

void PointSpriteGroupClass::Set_Arrays(SharedArrayClass<Float3Class>* points,
                                       SharedArrayClass<Float4Class>* colors,
                                       SharedArrayClass<uint32_t>* indices,
                                       SharedArrayClass<float>* sizes,
                                       SharedArrayClass<uint8_t>* orientations,
                                       SharedArrayClass<uint8_t>* frames, int count, float x_min,
                                       float y_min, float x_max, float y_max) {
    Take(Points, points);
    Take(Colors, colors);
    Take(Indices, indices);
    Take(Sizes, sizes);
    Take(Orientations, orientations);
    Take(Frames, frames);
    // A negative count without indices means every point. With indices, a negative count is stored
    // as given, and Active_Points then returns 0.
    if (indices == nullptr && count < 0) {
        count = points != nullptr ? points->Get_Count() : 0;
    }
    PointCount = count;
    XMin = x_min;
    YMin = y_min;
    XMax = x_max;
    YMax = y_max;
}

void PointSpriteGroupClass::Set_Flag(int bit, bool on) {
    // Bits outside 0..31 are ignored, since shifting 1u by them would be undefined.
    if (bit < 0 || bit > 31) {
        return;
    }
    Flags = on ? (Flags | (1u << bit)) : (Flags & ~(1u << bit));
}

// The new reference is added before the old one is released, so setting the texture already held
// cannot free it.
void PointSpriteGroupClass::Set_Texture(TextureClass* texture) {
    if (texture != nullptr) {
        texture->Add_Ref();
    }
    if (Texture != nullptr) {
        Texture->Release_Ref();
    }
    Texture = texture;
}

TextureClass* PointSpriteGroupClass::Get_Texture() const {
    // The returned pointer carries a new reference, which the caller owns.
    if (Texture != nullptr) {
        Texture->Add_Ref();
    }
    return Texture;
}

int PointSpriteGroupClass::Set_Frame_Grid_Level(int level) {
    // Clamping keeps the level a valid index into the UV tables; the stored value is returned.
    FrameGridLevel = std::clamp(level, 0, MAX_FRAME_GRID_LEVEL);
    return FrameGridLevel;
}

int PointSpriteGroupClass::Get_Polygon_Count() const {
    // The count comes from PointCount and ignores the filtering done by Active_Points. Other modes
    // count as 0.
    switch (PointMode) {
    case TRIS:
    case SCREEN_SPACE:
        return PointCount;
    case QUADS:
        return PointCount * 2;
    default:
        return 0;
    }
}

int PointSpriteGroupClass::Active_Points() {
    if (Points == nullptr || PointCount <= 0) {
        return 0;
    }
    // Absent optional arrays impose no limit. For example, 100 points with 80 colours and no sizes
    // give a limit of 80.
    const int32_t limit = std::min({Points->Get_Count(), Limit_Of(Colors), Limit_Of(Sizes),
                                    Limit_Of(Orientations), Limit_Of(Frames)});
    if (Indices == nullptr) {
        return std::min(PointCount, int(limit));
    }
    // Only the first min(PointCount, index count) indices are considered. Indices at or beyond the
    // limit are dropped, and duplicates are kept in order in Work.Selected.
    const int count = std::min(PointCount, int(Indices->Get_Count()));
    Work.Selected.clear();
    for (int i = 0; i < count; ++i) {
        const uint32_t index = (*Indices)[i];
        if (index < uint32_t(limit)) {
            Work.Selected.push_back(int32_t(index));
        }
    }
    return int(Work.Selected.size());
}

void PointSpriteGroupClass::Render(void* /*context*/) {
    // Culling is turned off even when nothing is drawn afterwards.
    Shader.Set_Cull_Mode(0);
    if (!Tables_Ready || (PointMode != TRIS && PointMode != QUADS && PointMode != SCREEN_SPACE)) {
        return;
    }
    const int count = Active_Points();
    if (count == 0) {
        return;
    }
    // The primary gradient is off only with no per-point colours, a texture, and default colour
    // and alpha all above the limit.
    const bool opaque_white = DefaultColor.x > OPAQUE_LIMIT && DefaultColor.y > OPAQUE_LIMIT &&
                              DefaultColor.z > OPAQUE_LIMIT && DefaultAlpha > OPAQUE_LIMIT;
    Shader.Set_Primary_Gradient(Colors == nullptr && Texture != nullptr && opaque_white ? 0 : 1);
    Shader.Set_Texturing(Texture != nullptr ? 1 : 0);

    Mat44Class view;
    // The view is saved because the vertices are built in camera space and drawn with an identity
    // view; it is restored at the end.
    DX8Wrapper::Get_Transform(D3DTS_VIEW, view);
    Generate_Vertices(count, view);

    DX8Wrapper::Set_World_Identity();
    DX8Wrapper::Set_View_Identity();
    DX8Wrapper::Set_Material(Material);
    DX8Wrapper::Set_Shader(Shader);
    DX8Wrapper::Set_Texture(0, Texture);

    // Sorting applies only to blended, non-alpha-tested sprites, and only while sorting is
    // enabled.
    const bool sorted = Shader.Get_Dst_Blend_Func() != 0 && Shader.Get_Alpha_Test() == 0 &&
                        OV3D::Is_Sorting_Enabled();
    const bool quads = PointMode == QUADS;
    IndexBufferBaseClass* indices =
        quads ? (sorted ? static_cast<IndexBufferBaseClass*>(SortedQuadIndices) : QuadIndices)
              : (sorted ? static_cast<IndexBufferBaseClass*>(SortedTriangleIndices)
                        : TriangleIndices);
    // The divisor turns a vertex count into a triangle count: 4 quad vertices make 2 triangles, so
    // n/2, and triangles need n/3. For example, 8 quad vertices give 4 triangles.
    const int vertices_per_polygon = quads ? 2 : 3;
    const int total = count * (quads ? 4 : 3);
    // Each batch restarts at vertex 0 of a fresh dynamic buffer, so the same index buffer serves
    // every batch.
    for (int start = 0; start < total; start += MAX_VERTICES_PER_BATCH) {
        const int n = std::min(total - start, int(MAX_VERTICES_PER_BATCH));
        // The vertex buffer lives in system memory when sorted and on the device otherwise,
        // matching the index buffer chosen above.
        DynamicVertexAccessClass access(sorted ? DYNAMIC_SYSTEM : DYNAMIC_DEVICE, DYNAMIC_FVF,
                                        uint16_t(n));
        {
            // The inner scope releases the lock before the buffer is bound and drawn.
            DynamicVertexWriteLockClass lock(access);
            DynamicVertexStruct* out = lock.Get_Formatted_Vertex_Array();
            for (int i = 0; out != nullptr && i < n; ++i) {
                const size_t v = size_t(start + i);
                const Float3Class& p = Work.VertexPositions[v];
                out[i].x = p.x;
                out[i].y = p.y;
                out[i].z = p.z;
                // Without per-point colours, every vertex gets the default colour and alpha.
                out[i].diffuse =
                    Pack_Colour(Colors != nullptr ? Work.VertexColors[v]
                                                  : Float4Class(DefaultColor.x, DefaultColor.y,
                                                                DefaultColor.z, DefaultAlpha));
                out[i].u1 = Work.VertexUVs[v].x;
                out[i].v1 = Work.VertexUVs[v].y;
            }
        }
        DX8Wrapper::Set_Index_Buffer(indices, 0);
        DX8Wrapper::Set_Dynamic_Vertex_Buffer(access);
        if (sorted) {
            SortingRenderer::Insert_Triangles_Unbounded(0, n / vertices_per_polygon, 0, n);
        } else {
            DX8Wrapper::Draw_Triangles(0, n / vertices_per_polygon, 0, n);
        }
    }
    DX8Wrapper::Set_Transform(D3DTS_VIEW, view);
}

void PointSpriteGroupClass::Generate_Vertices(int count, const Mat44Class& view) {
    // The caller must have checked that Points is present. Render does this through Active_Points,
    // which returns 0 without it.
    const std::vector<int32_t>* selected = Indices != nullptr ? &Work.Selected : nullptr;
    const Float3Class* positions = Points->Get_Array();
    const Float4Class* colours = Colors != nullptr ? Colors->Get_Array() : nullptr;
    const float* sizes = Sizes != nullptr ? Sizes->Get_Array() : nullptr;
    const uint8_t* orientations = Orientations != nullptr ? Orientations->Get_Array() : nullptr;
    const uint8_t* frames = Frames != nullptr ? Frames->Get_Array() : nullptr;
    // With indices, the selected points are gathered into Work, so the loops below read entries
    // 0..count-1 either way.
    if (selected != nullptr) {
        Gather(Work.Positions, Points, count, selected);
        Gather(Work.Colors, Colors, count, selected);
        Gather(Work.Sizes, Sizes, count, selected);
        Gather(Work.Orientations, Orientations, count, selected);
        Gather(Work.Frames, Frames, count, selected);
        positions = Work.Positions.data();
        colours = Colors != nullptr ? Work.Colors.data() : nullptr;
        sizes = Sizes != nullptr ? Work.Sizes.data() : nullptr;
        orientations = Orientations != nullptr ? Work.Orientations.data() : nullptr;
        frames = Frames != nullptr ? Work.Frames.data() : nullptr;
    }
    // The position is multiplied by the view's first three rows, with translation in w. Without
    // this flag, positions must already be in camera space, because drawing uses an identity view.
    if ((Flags & (1u << POINT_FLAG_TRANSFORM)) != 0) {
        Reserve(Work.CameraPositions, size_t(count));
        for (int i = 0; i < count; ++i) {
            const Float3Class& p = positions[i];
            Float3Class& out = Work.CameraPositions[size_t(i)];
            out.x = view[0].x * p.x + view[0].y * p.y + view[0].z * p.z + view[0].w;
            out.y = view[1].x * p.x + view[1].y * p.y + view[1].z * p.z + view[1].w;
            out.z = view[2].x * p.x + view[2].y * p.y + view[2].z * p.z + view[2].w;
        }
        positions = Work.CameraPositions.data();
    }

    const bool quads = PointMode == QUADS;
    const int per_point = quads ? 4 : 3;
    const size_t total = size_t(count) * size_t(per_point);
    Reserve(Work.VertexPositions, total);
    Reserve(Work.VertexUVs, total);
    if (colours != nullptr) {
        Reserve(Work.VertexColors, total);
    }
    float x_scale = 0.0f;
    float y_scale = 0.0f;
    if (PointMode == SCREEN_SPACE) {
        int width = 0;
        int height = 0;
        int bits = 0;
        bool windowed = false;
        OV3D::Query_Target_Resolution(width, height, bits, windowed);
        // This is units per pixel across the XMin..XMax range. For example, a span of 2 over 800
        // pixels gives 0.0025, so a corner x of 2.7 adds 0.00675. An unknown resolution gives 0
        // and collapses the corners onto the point.
        x_scale = width > 0 ? (XMax - XMin) / float(width) : 0.0f;
        y_scale = height > 0 ? (YMax - YMin) / float(height) : 0.0f;
    }
    const int level = FrameGridLevel;
    // The mask keeps the frame within the level's 4^L frames. For example, at level 1 the mask is
    // 3, so frame 6 becomes frame 2.
    const uint32_t mask = (1u << (2 * level)) - 1u;
    const std::vector<Float2Class>& uv_table = quads ? Quad_UVs[level] : Triangle_UVs[level];
    for (int i = 0; i < count; ++i) {
        const Float3Class& p = positions[i];
        const float size = sizes != nullptr ? sizes[i] : DefaultSize;
        const uint8_t orientation = orientations != nullptr ? orientations[i] : DefaultOrientation;
        const uint32_t frame = (frames != nullptr ? frames[i] : DefaultFrame) & mask;
        const Float3Class* corners = nullptr;
        if (PointMode == TRIS) {
            corners = Triangle_Corners[orientation];
        } else if (quads) {
            corners = Quad_Corners[orientation];
        } else {
            // In screen space, size only chooses between the small and large shape; it does not
            // scale the corners.
            corners = size <= 1.0f ? SCREEN_SMALL : SCREEN_LARGE;
        }
        for (int c = 0; c < per_point; ++c) {
            const size_t v = size_t(i) * size_t(per_point) + size_t(c);
            const Float3Class& corner = corners[c];
            if (PointMode == SCREEN_SPACE) {
                Work.VertexPositions[v] =
                    Float3Class(p.x + corner.x * x_scale, p.y + corner.y * y_scale, p.z + corner.z);
            } else {
                // Corners scale with size, so a TRIS sprite of size 1 reaches 2 units from its
                // point.
                Work.VertexPositions[v] = Float3Class(p.x + size * corner.x, p.y + size * corner.y,
                                                      p.z + size * corner.z);
            }
            // This is the frame's block of per_point UVs plus the corner. For example, quad frame
            // 3, corner 2 gives entry 14. An entry beyond the table reads (0,0).
            const size_t uv = size_t(frame) * size_t(per_point) + size_t(c);
            Work.VertexUVs[v] = uv < uv_table.size() ? uv_table[uv] : Float2Class(0.0f, 0.0f);
            if (colours != nullptr) {
                Work.VertexColors[v] = colours[i];
            }
        }
    }
}
