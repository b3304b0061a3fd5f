// The id and depth grids of the occlusion raster and the scan conversion of one triangle.
#include "engine/occlusion/id_depth_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>

namespace {

// Screen-space vertex: position and the reciprocal depth.
struct ScreenPoint {
    float X;
    float Y;
    float W;
};

// One edge stepped row by row: its x, and (for the left edge) the depth value on it.
struct EdgeWalk {
    int First_Row;
    int Rows;
    float X;
    float Dx_Dy;
    float W;
    float W_Step;
};

constexpr float DEPTH_BIAS = 1.001f;
constexpr float DEPTH_SCALE = 500.0f;

// ceil of a coordinate as an int, held within [low, high] so far-off values convert safely.
int Clamped_Ceil(float value, int low, int high) {
    const float c = std::ceil(value);
    if (!(c >= static_cast<float>(low))) {
        return low;
    }
    if (c >= static_cast<float>(high)) {
        return high;
    }
    return static_cast<int>(c);
}

EdgeWalk Start_Edge(const ScreenPoint& upper, const ScreenPoint& lower, float dw_dx, float dw_dy,
                    int height) {
    EdgeWalk edge{};
    const int first = Clamped_Ceil(upper.Y, -1, height + 1);
    const int end = Clamped_Ceil(lower.Y, -1, height + 1);
    edge.Rows = end - first;
    edge.First_Row = first;
    if (edge.Rows <= 0) {
        edge.Rows = 0;
        return edge;
    }
    const float dy = lower.Y - upper.Y;
    edge.Dx_Dy = (lower.X - upper.X) / dy;
    const float row_offset = static_cast<float>(first) - upper.Y;
    edge.X = upper.X + row_offset * edge.Dx_Dy;
    edge.W = upper.W + (edge.X - upper.X) * dw_dx + row_offset * dw_dy;
    edge.W_Step = dw_dy + edge.Dx_Dy * dw_dx;
    return edge;
}

// One row down: the edge's first row becomes the next one.
void Step(EdgeWalk& edge) {
    edge.X += edge.Dx_Dy;
    edge.W += edge.W_Step;
    ++edge.First_Row;
    --edge.Rows;
}

// Moves the long edge down to the given row (only far-off points clamped at the top need it).
void Advance_To(EdgeWalk& edge, int row) {
    while (edge.First_Row < row && edge.Rows > 0) {
        Step(edge);
    }
}

} // namespace

void IdDepthBufferClass::Set_Resolution(int width, int height) {
    if (width == Width && height == Height) {
        return;
    }
    Width = width;
    Height = height;
    Reallocate();
}

void IdDepthBufferClass::Get_Resolution(int* width, int* height) const {
    if (width != nullptr) {
        *width = Width;
    }
    if (height != nullptr) {
        *height = Height;
    }
}

void IdDepthBufferClass::Reallocate() {
    Free();
    if (Width > 0 && Height > 0) {
        const size_t cells = static_cast<size_t>(Width) * static_cast<size_t>(Height);
        IdGrid = new (std::nothrow) uint32_t[cells];
        DepthGrid = new (std::nothrow) float[cells];
        if (IdGrid == nullptr || DepthGrid == nullptr) {
            Free();
        }
    }
}

void IdDepthBufferClass::Free() {
    delete[] IdGrid;
    delete[] DepthGrid;
    IdGrid = nullptr;
    DepthGrid = nullptr;
    PixelCount = 0;
}

void IdDepthBufferClass::Clear() {
    if (Width > 0 && Height > 0 && IdGrid != nullptr && DepthGrid != nullptr) {
        const size_t cells = static_cast<size_t>(Width) * static_cast<size_t>(Height);
        std::fill(IdGrid, IdGrid + cells, 0u);
        std::fill(DepthGrid, DepthGrid + cells, 0.0f);
    }
}

bool IdDepthBufferClass::Render_Triangle(const Float3Class& p0, const Float3Class& p1,
                                         const Float3Class& p2) {
    if (IdGrid == nullptr || DepthGrid == nullptr) {
        return false;
    }
    const float facing = (p2.y - p0.y) * (p1.x - p0.x) - (p1.y - p0.y) * (p2.x - p0.x);
    if (facing >= 0.0f || TwoSided) {
        CurrentId = FrontFaceId;
    } else if (Mode != WRITE_MODE) {
        return false;
    } else {
        CurrentId = BackFaceId;
    }

    const float width = static_cast<float>(Width);
    const float height = static_cast<float>(Height);
    ScreenPoint v[3];
    const Float3Class* in[3] = {&p0, &p1, &p2};
    for (int i = 0; i < 3; ++i) {
        v[i].X = width * (in[i]->x + 1.0f) * 0.5f;
        v[i].Y = height * (1.0f - in[i]->y) * 0.5f;
        v[i].W = 1.0f / ((in[i]->z + DEPTH_BIAS) * DEPTH_SCALE);
    }

    const float den = (v[0].Y - v[2].Y) * (v[1].X - v[2].X) - (v[0].X - v[2].X) * (v[1].Y - v[2].Y);
    if (!std::isfinite(den) || den == 0.0f) {
        return false;
    }
    const float dw_dx =
        ((v[0].Y - v[2].Y) * (v[1].W - v[2].W) - (v[0].W - v[2].W) * (v[1].Y - v[2].Y)) / den;
    const float dw_dy =
        -((v[0].X - v[2].X) * (v[1].W - v[2].W) - (v[1].X - v[2].X) * (v[0].W - v[2].W)) / den;
    if (!std::isfinite(dw_dx) || !std::isfinite(dw_dy)) {
        return false;
    }

    // Top, middle and bottom by screen y.
    std::sort(v, v + 3, [](const ScreenPoint& a, const ScreenPoint& b) { return a.Y < b.Y; });
    const ScreenPoint& top = v[0];
    const ScreenPoint& mid = v[1];
    const ScreenPoint& bottom = v[2];

    // The middle point lies left of the long edge when the cross product is negative.
    const float side = (bottom.X - top.X) * (mid.Y - top.Y) - (bottom.Y - top.Y) * (mid.X - top.X);
    const bool middle_on_left = side > 0.0f;

    EdgeWalk long_edge = Start_Edge(top, bottom, dw_dx, dw_dy, Height);
    EdgeWalk short_edges[2] = {Start_Edge(top, mid, dw_dx, dw_dy, Height),
                               Start_Edge(mid, bottom, dw_dx, dw_dy, Height)};

    const bool test = Mode != WRITE_MODE;
    int total = 0;
    for (EdgeWalk& edge : short_edges) {
        if (edge.Rows <= 0) {
            continue;
        }
        Advance_To(long_edge, edge.First_Row);
        EdgeWalk& left = middle_on_left ? edge : long_edge;
        EdgeWalk& right = middle_on_left ? long_edge : edge;
        while (edge.Rows > 0) {
            const int row = edge.First_Row;
            total += test ? Test_Span(row, left.X, left.W, right.X, dw_dx)
                          : Write_Span(row, left.X, left.W, right.X, dw_dx);
            Step(edge);
            Step(long_edge);
        }
    }
    return total > 0;
}

int IdDepthBufferClass::Write_Span(int row, float x_left, float w_left, float x_right,
                                   float dw_dx) {
    if (row < 1 || row >= Height) {
        return 0;
    }
    const int first = std::max(Clamped_Ceil(x_left, 0, Width), 1);
    const int end = std::min(Clamped_Ceil(x_right, 0, Width), Width);
    if (first >= end) {
        return 0;
    }
    float value = w_left + (static_cast<float>(first) - x_left) * dw_dx;
    const size_t base = static_cast<size_t>(row) * static_cast<size_t>(Width);
    uint32_t* ids = IdGrid + base;
    float* depths = DepthGrid + base;
    const uint32_t id = CurrentId;
    int written = 0;
    if (id == BackFaceId) {
        for (int x = first; x < end; ++x, value += dw_dx) {
            if (value > depths[x]) {
                depths[x] = value;
                ids[x] = id;
                ++written;
            }
        }
    } else {
        for (int x = first; x < end; ++x, value += dw_dx) {
            if (value >= depths[x]) {
                depths[x] = value;
                ids[x] = id;
                ++written;
            }
        }
    }
    PixelCount += written;
    return written;
}

int IdDepthBufferClass::Test_Span(int row, float x_left, float w_left, float x_right, float dw_dx) {
    if (row < 1 || row >= Height) {
        return 0;
    }
    const int first = std::max(Clamped_Ceil(x_left, 0, Width), 1);
    const int end = std::min(Clamped_Ceil(x_right, 0, Width), Width);
    float value = w_left + (static_cast<float>(first) - x_left) * dw_dx;
    const float* depths = DepthGrid + static_cast<size_t>(row) * static_cast<size_t>(Width);
    for (int x = first; x < end; ++x, value += dw_dx) {
        if (value >= depths[x]) {
            ++PixelCount;
            return 1;
        }
    }
    return 0;
}
