#pragma once
// A straightforward edge-function rasteriser for the occlusion grids: every cell's sample is its
// integer corner (column x, row y) in screen space; depth is the reciprocal depth interpolated
// with barycentric weights. Samples within a small distance of an edge are reported as
// undecided, so comparisons skip them instead of pinning a tie rule.

#include "math/vector/float3.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace occlusiontest {

enum class Coverage : uint8_t { Outside, Inside, Undecided };

struct OracleSample {
    Coverage Cover = Coverage::Outside;
    float W = 0.0f;
};

struct ScreenVertex {
    double X, Y, W;
};

inline ScreenVertex To_Screen(const Float3Class& p, int width, int height) {
    return {width * (p.x + 1.0) * 0.5, height * (1.0 - p.y) * 0.5, 1.0 / ((p.z + 1.001) * 500.0)};
}

// Coverage and depth of one sample of the triangle (in normalised device coordinates).
inline OracleSample Oracle_Sample(const Float3Class& p0, const Float3Class& p1,
                                  const Float3Class& p2, int width, int height, int x, int y,
                                  double edge_slack = 1e-3) {
    const ScreenVertex v[3] = {To_Screen(p0, width, height), To_Screen(p1, width, height),
                               To_Screen(p2, width, height)};
    const double area =
        (v[1].X - v[0].X) * (v[2].Y - v[0].Y) - (v[1].Y - v[0].Y) * (v[2].X - v[0].X);
    OracleSample out;
    if (area == 0.0) {
        return out;
    }
    const double sign = area > 0.0 ? 1.0 : -1.0;
    double e[3];
    bool undecided = false;
    bool outside = false;
    for (int i = 0; i < 3; ++i) {
        const ScreenVertex& a = v[(i + 1) % 3];
        const ScreenVertex& b = v[(i + 2) % 3];
        const double ex = b.X - a.X;
        const double ey = b.Y - a.Y;
        e[i] = sign * (ex * (y - a.Y) - ey * (x - a.X));
        const double distance = e[i] / std::sqrt(ex * ex + ey * ey);
        if (distance < -edge_slack) {
            outside = true;
        } else if (distance <= edge_slack) {
            undecided = true;
        }
    }
    if (outside) {
        return out;
    }
    out.Cover = undecided ? Coverage::Undecided : Coverage::Inside;
    const double total = e[0] + e[1] + e[2];
    out.W = static_cast<float>((e[0] * v[0].W + e[1] * v[1].W + e[2] * v[2].W) / total);
    return out;
}

} // namespace occlusiontest
