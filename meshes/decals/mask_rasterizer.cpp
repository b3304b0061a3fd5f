/*
 * Set_Vertices first turns the caller's vertex array, in place, into pixel coordinates, so it must
 * run before either rasterize call. Rasterize_Triangles and Rasterize_Strip pass index triples to
 * Fill_Triangle. Fill_Triangle checks the triple, sorts its corners by row and walks an upper and
 * a lower part with Walk_Part, which clears one span per row through Clear_Span. Clamp_Row and
 * Round_Column keep each float in a range that converts to int without overflow before the window
 * clip. Fill writes every byte, the guard band included.
 */
#include "meshes/decals/mask_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

struct PointStruct {
    float x, y;
};

// The sign gives the winding: (0,0), (1,0), (0,1) gives 1, so Rasterize_Triangles skips that
// order.
float Cross(const PointStruct& p0, const PointStruct& p1, const PointStruct& p2) {
    return (p2.y - p0.y) * (p1.x - p0.x) - (p1.y - p0.y) * (p2.x - p0.x);
}

} // namespace

// The window is [3, size - 3); for size 64 that is rows and columns 3..60. A size below 6 leaves
// an empty window, so nothing is cleared.
MaskRasterizerClass::MaskRasterizerClass(uint8_t* mask, int size)
    : Mask(mask), Size(size), Clip_Min(GUARD_BAND), Clip_Max(size - GUARD_BAND) {}

void MaskRasterizerClass::Fill(uint8_t value) {
    if (Mask != nullptr && Size > 0) {
        std::memset(Mask, value, static_cast<size_t>(Size) * static_cast<size_t>(Size));
    }
}

void MaskRasterizerClass::Clear_Span(int x0, int x1, int y) {
    // Rows outside the window and spans lying wholly outside it are dropped before clamping.
    if (y < Clip_Min || y >= Clip_Max || x1 < Clip_Min || x0 >= Clip_Max) {
        return;
    }
    x0 = std::max(x0, Clip_Min);
    x1 = std::min(x1, Clip_Max - 1);
    // An empty or reversed span writes nothing; x0 == x1 clears no pixel.
    if (x0 < x1) {
        std::memset(Mask + static_cast<size_t>(y) * static_cast<size_t>(Size) + x0, 0,
                    static_cast<size_t>(x1 - x0));
    }
}

void MaskRasterizerClass::Set_Vertices(float* pairs, int count) {
    Vertices = pairs;
    // A null array or a negative count gives zero vertices, so the loop below never touches a null
    // pointer.
    Vertex_Count = pairs != nullptr ? std::max(count, 0) : 0;
    const float half = static_cast<float>(Size) * 0.5f;
    for (int i = 0; i < 2 * Vertex_Count; ++i) {
        // For size 64: -1 becomes 0, 0 becomes 32 and 1 becomes 64.
        pairs[i] = pairs[i] * static_cast<float>(Size) / 2.0f + half;
    }
}

void MaskRasterizerClass::Rasterize_Triangles(const uint16_t* triangles, int index_count) {
    // Trailing indices are ignored; 7 indices make 2 triangles.
    const int count = index_count / 3;
    for (int t = 0; t < count; ++t) {
        const uint16_t* tri = triangles + 3 * t;
        Fill_Triangle(tri[0], tri[1], tri[2], false);
    }
}

void MaskRasterizerClass::Rasterize_Strip(const uint32_t* indices, int index_count) {
    // Triangle k uses indices k, k+1 and k+2, so n indices make n - 2 triangles. Every odd k flips
    // the expected winding.
    for (int k = 0; k + 2 < index_count; ++k) {
        // Clamping to INT32_MAX keeps the int non-negative, so Fill_Triangle's Vertex_Count test
        // rejects a huge index instead of seeing a negative one.
        const int i0 = static_cast<int>(std::min<uint32_t>(indices[k], INT32_MAX));
        const int i1 = static_cast<int>(std::min<uint32_t>(indices[k + 1], INT32_MAX));
        const int i2 = static_cast<int>(std::min<uint32_t>(indices[k + 2], INT32_MAX));
        Fill_Triangle(i0, i1, i2, (k & 1) != 0);
    }
}

int MaskRasterizerClass::Clamp_Row(float row) const {
    // Negated tests send NaN to Clip_Min. Rows arrive already rounded, so the cast below is exact;
    // for example -5 gives 3, and 70 gives Clip_Max when size is 64.
    if (!(row > static_cast<float>(Clip_Min))) {
        return Clip_Min;
    }
    if (!(row < static_cast<float>(Clip_Max))) {
        return Clip_Max;
    }
    return static_cast<int>(row);
}

int MaskRasterizerClass::Round_Column(float x) const {
    // Clamping to -1 or Size + 1 keeps the cast in range; Clear_Span then clips to the window.
    // Ties go to even: 10.5 gives 10, 11.5 gives 12.
    if (!(x > -1.0f)) {
        return -1;
    }
    if (!(x < static_cast<float>(Size) + 1.0f)) {
        return Size + 1;
    }
    return static_cast<int>(std::nearbyint(x));
}

void MaskRasterizerClass::Fill_Triangle(int i0, int i1, int i2, bool odd) {
    // Callers pass only non-negative indices, so only the upper bound is tested.
    if (Vertices == nullptr || Mask == nullptr || i0 >= Vertex_Count || i1 >= Vertex_Count ||
        i2 >= Vertex_Count) {
        return;
    }
    PointStruct p0{Vertices[2 * i0], Vertices[2 * i0 + 1]};
    PointStruct p1{Vertices[2 * i1], Vertices[2 * i1 + 1]};
    PointStruct p2{Vertices[2 * i2], Vertices[2 * i2 + 1]};
    for (const PointStruct& p : {p0, p1, p2}) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return;
        }
    }
    const float cross = Cross(p0, p1, p2);
    // Even triangles need a negative cross; odd ones need a non-negative one, so a zero-area
    // triangle can be filled only as odd.
    if (odd ? !(cross >= 0.0f) : !(cross < 0.0f)) {
        return;
    }
    // These three swaps leave p0.y <= p1.y <= p2.y.
    if (p0.y > p1.y) {
        std::swap(p0, p1);
    }
    if (p2.y < p0.y) {
        std::swap(p0, p2);
    }
    if (p2.y < p1.y) {
        std::swap(p1, p2);
    }
    // Rows as whole floats (ties to even); they are turned into ints only inside the window.
    const float r0 = std::nearbyint(p0.y);
    const float r1 = std::nearbyint(p1.y);
    const float r2 = std::nearbyint(p2.y);

    // Flat top (r1 == r0): the lower part starts from the top edge's two ends.
    float left = std::min(p0.x, p1.x);
    float right = std::max(p0.x, p1.x);
    if (r1 > r0) {
        // Steps per row along p0-p1 and p0-p2. Both edges start at p0.x, so the smaller step is
        // the left edge. For p0 (10,10), p1 (20,20), p2 (10,30): steps 1 and 0, and rows 10..19
        // end with left 10 and right 20.
        const float a = (p1.x - p0.x) / (r1 - r0);
        const float b = (p2.x - p0.x) / (r2 - r0);
        left = p0.x;
        right = p0.x;
        // False means the window ended above r1, so the lower part lies below it too.
        if (!Walk_Part(r0, r1, left, right, std::min(a, b), std::max(a, b))) {
            return;
        }
    }
    if (r2 > r1) {
        // Both edges are aimed at p2.x. Continuing the example: steps 0 and -1 over rows 20..29,
        // and row 30 is not cleared.
        Walk_Part(r1, r2, left, right, (p2.x - left) / (r2 - r1), (p2.x - right) / (r2 - r1));
    }
}

bool MaskRasterizerClass::Walk_Part(float first, float last, float& left, float& right,
                                    float left_step, float right_step) {
    // Kept so that the edges at last can be recomputed exactly when the loop never reaches it.
    const float left_start = left;
    const float right_start = right;
    int row = Clamp_Row(first);
    if (static_cast<float>(row) > first) {
        // Rows above the window are not walked: the edges jump to the window's first row.
        left += left_step * (static_cast<float>(row) - first);
        right += right_step * (static_cast<float>(row) - first);
    }
    const int end = Clamp_Row(last);
    for (; row < end; ++row) {
        Clear_Span(Round_Column(left), Round_Column(right), row);
        left += left_step;
        right += right_step;
    }
    if (static_cast<float>(row) < last) {
        return false;
    }
    // Both rows lay above the window, so row overshot last and the jump above overshot with it;
    // the edges are recomputed at last from their starts.
    if (static_cast<float>(row) > last) {
        left = left_start + left_step * (last - first);
        right = right_start + right_step * (last - first);
    }
    return true;
}
