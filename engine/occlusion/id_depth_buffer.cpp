// The id and depth grids of the occlusion raster and the scan conversion of one triangle.
#include "engine/occlusion/id_depth_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <utility>

namespace {

// Screen-space vertex: position and the reciprocal depth.
struct ScreenPoint {
    float X;
    float Y;
    float W;
};

// One edge stepped row by row from its first row: its x, and the depth value on it.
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
// ceil(value) >= n exactly when value > n - 1, so only values in (low - 1, high - 1] convert.
inline int Clamped_Ceil(float value, int low, int high) {
    if (!(value > static_cast<float>(low - 1))) {
        return low;
    }
    if (value > static_cast<float>(high - 1)) {
        return high;
    }
    const int truncated = static_cast<int>(value);
    return static_cast<float>(truncated) < value ? truncated + 1 : truncated;
}

// The edge from upper to lower over rows first .. end - 1.
inline EdgeWalk Start_Edge(const ScreenPoint& upper, const ScreenPoint& lower, int first, int end,
                           float dw_dx, float dw_dy) {
    EdgeWalk edge{};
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

// Orders the points by y; points of equal y keep their order.
void Sort_By_Y(ScreenPoint (&v)[3]) {
    if (v[1].Y < v[0].Y) {
        std::swap(v[0], v[1]);
    }
    if (v[2].Y < v[1].Y) {
        std::swap(v[1], v[2]);
        if (v[1].Y < v[0].Y) {
            std::swap(v[0], v[1]);
        }
    }
}

// The rows from the top down, each between the long edge and the short edge beside it (the upper
// short edge, then the lower): the sum of what span(row, x_left, w_left, x_right) returns. The
// long edge covers the rows of both short edges and stays on one side; the depth on the right
// edge is not needed.
template <bool MiddleOnLeft, typename Span>
int Walk_Rows(const EdgeWalk& long_edge, const EdgeWalk (&short_edges)[2], Span span) {
    float long_x = long_edge.X;
    float long_w = long_edge.W;
    int total = 0;
    for (const EdgeWalk& edge : short_edges) {
        float short_x = edge.X;
        float short_w = edge.W;
        const int end = edge.First_Row + edge.Rows;
        for (int row = edge.First_Row; row < end; ++row) {
            if constexpr (MiddleOnLeft) {
                total += span(row, short_x, short_w, long_x);
                short_w += edge.W_Step;
            } else {
                total += span(row, long_x, long_w, short_x);
                long_w += long_edge.W_Step;
            }
            short_x += edge.Dx_Dy;
            long_x += long_edge.Dx_Dy;
        }
    }
    return total;
}

template <typename Span>
int Walk_Rows(const EdgeWalk& long_edge, const EdgeWalk (&short_edges)[2], bool middle_on_left,
              Span span) {
    return middle_on_left ? Walk_Rows<true>(long_edge, short_edges, span)
                          : Walk_Rows<false>(long_edge, short_edges, span);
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
    Sort_By_Y(v);
    const ScreenPoint& top = v[0];
    const ScreenPoint& mid = v[1];
    const ScreenPoint& bottom = v[2];

    // The middle point lies left of the long edge when the cross product is negative.
    const float side = (bottom.X - top.X) * (mid.Y - top.Y) - (bottom.Y - top.Y) * (mid.X - top.X);
    const bool middle_on_left = side > 0.0f;

    const int top_row = Clamped_Ceil(top.Y, -1, Height + 1);
    const int mid_row = Clamped_Ceil(mid.Y, -1, Height + 1);
    const int bottom_row = Clamped_Ceil(bottom.Y, -1, Height + 1);
    const EdgeWalk long_edge = Start_Edge(top, bottom, top_row, bottom_row, dw_dx, dw_dy);
    const EdgeWalk short_edges[2] = {Start_Edge(top, mid, top_row, mid_row, dw_dx, dw_dy),
                                     Start_Edge(mid, bottom, mid_row, bottom_row, dw_dx, dw_dy)};

    const auto write = [&](int row, float x_left, float w_left, float x_right) {
        return Write_Span(row, x_left, w_left, x_right, dw_dx);
    };
    const auto test = [&](int row, float x_left, float w_left, float x_right) {
        return Test_Span(row, x_left, w_left, x_right, dw_dx);
    };
    const int total = Mode == WRITE_MODE ? Walk_Rows(long_edge, short_edges, middle_on_left, write)
                                         : Walk_Rows(long_edge, short_edges, middle_on_left, test);
    return total > 0;
}

int IdDepthBufferClass::Write_Span(int row, float x_left, float w_left, float x_right,
                                   float dw_dx) {
    if (row < 1 || row >= Height) {
        return 0;
    }
    const int first = Clamped_Ceil(x_left, 1, Width);
    const int end = Clamped_Ceil(x_right, 0, Width);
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
    const int first = Clamped_Ceil(x_left, 1, Width);
    const int end = Clamped_Ceil(x_right, 0, Width);
    float value = w_left + (static_cast<float>(first) - x_left) * dw_dx;
    const float* depths = DepthGrid + static_cast<size_t>(row) * static_cast<size_t>(Width);
    // Whole runs of pixels without a branch on each: short spans cost no mispredicted exit.
    constexpr int RUN = 16;
    bool found = false;
    for (int x = first; x < end && !found;) {
        const int run_end = std::min(x + RUN, end);
        for (; x < run_end; ++x, value += dw_dx) {
            found |= value >= depths[x];
        }
    }
    PixelCount += found ? 1 : 0;
    return found ? 1 : 0;
}
