// The occlusion raster's scan conversion in triangles per second beside a plain half-space
// (edge-function) rasteriser with the same grids and depth rule, at 128x128 and 256x256, in write
// and test mode; and whole Render_Triangles calls of 5000 triangles on the unclipped and the
// clipped path.

#include "engine/objects/camera.h"
#include "engine/occlusion/occlusion_raster.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Items processed per iteration are this many triangles.
constexpr int TRIANGLES = 4096;

struct Triangle {
    Float3Class P[3];
};

// Random triangles in normalised device coordinates, a few cells to a tenth of the view across.
std::vector<Triangle> Make_Triangles(unsigned seed) {
    // A fixed seed makes every run draw the same triangles; seed 1 fills the grids and seed 2
    // gives the probes. A centre within ±0.9 plus offsets within ±0.1 keeps every vertex within
    // ±1.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> centre(-0.9f, 0.9f);
    std::uniform_real_distribution<float> offset(-0.1f, 0.1f);
    std::uniform_real_distribution<float> depth(-0.9f, 0.9f);
    std::vector<Triangle> out(TRIANGLES);
    for (Triangle& t : out) {
        const float cx = centre(random);
        const float cy = centre(random);
        for (Float3Class& p : t.P) {
            p = Float3Class(cx + offset(random), cy + offset(random), depth(random));
        }
    }
    return out;
}

// The baseline: bounding box walk with incremental edge functions and a depth plane, writing the
// same ids and reciprocal depths with the front-face rule (value >= stored).
class EdgeFunctionRaster {
public:
    // Both grids are width * height cells, stored row by row.
    EdgeFunctionRaster(int width, int height)
        : Width(width), Height(height), Ids(size_t(width) * height),
          Depths(size_t(width) * height) {}

    void Clear() {
        // A depth of 0 lies below every stored value, which is always positive, so the first
        // triangle over a cell always passes.
        std::fill(Ids.begin(), Ids.end(), 0u);
        std::fill(Depths.begin(), Depths.end(), 0.0f);
    }

    // Write mode, or (test) an early answer at the first passing pixel.
    bool Draw(const Triangle& t, uint32_t id, bool test) {
        float x[3], y[3], w[3];
        for (int i = 0; i < 3; ++i) {
            // Maps -1..1 to 0..Width with y flipped, so y = 1 is row 0; e.g. Width 128 and x 0.25
            // give 80.
            x[i] = Width * (t.P[i].x + 1.0f) * 0.5f;
            y[i] = Height * (1.0f - t.P[i].y) * 0.5f;
            // The stored value falls as z rises: z = -0.9 gives 1 / 50.5, about 0.0198, and z =
            // 0.9 gives 1 / 950.5, about 0.00105, so a larger value is nearer.
            w[i] = 1.0f / ((t.P[i].z + 1.001f) * 500.0f);
        }
        // Twice the signed area; a zero-area triangle draws nothing, and a negative one has
        // vertices 1 and 2 swapped so the edge functions are positive inside for either winding.
        float area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
        if (area == 0.0f) {
            return false;
        }
        if (area < 0.0f) {
            std::swap(x[1], x[2]);
            std::swap(y[1], y[2]);
            std::swap(w[1], w[2]);
            area = -area;
        }
        // Pixel centres sit on integer coordinates; the box is clamped to 1..Width-1 and
        // 1..Height-1, so row and column 0 are never written, and a triangle between centres
        // leaves x0 > x1 or y0 > y1 and draws nothing.
        const int x0 = std::max(1, int(std::ceil(std::min({x[0], x[1], x[2]}))));
        const int x1 = std::min(Width - 1, int(std::floor(std::max({x[0], x[1], x[2]}))));
        const int y0 = std::max(1, int(std::ceil(std::min({y[0], y[1], y[2]}))));
        const int y1 = std::min(Height - 1, int(std::floor(std::max({y[0], y[1], y[2]}))));
        // Edge i is opposite vertex i: e = a * px + b * py + c, positive inside.
        float a[3], b[3], c[3];
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            const int k = (i + 2) % 3;
            // a[i] is the step of edge i per pixel in x, which lets the inner loop advance each
            // edge with one add.
            a[i] = y[j] - y[k];
            b[i] = x[k] - x[j];
            c[i] = x[j] * y[k] - x[k] * y[j];
        }
        const float inverse_area = 1.0f / area;
        // The value is the sum of e[i] * w[i] / area, weights that sum to 1 inside the triangle,
        // so its step per pixel in x is the constant dw_dx.
        const float dw_dx = (a[0] * w[0] + a[1] * w[1] + a[2] * w[2]) * inverse_area;
        bool any = false;
        for (int py = y0; py <= y1; ++py) {
            float e[3];
            for (int i = 0; i < 3; ++i) {
                e[i] = a[i] * x0 + b[i] * py + c[i];
            }
            // The value at the row's first pixel, which the inner loop then steps along the row.
            float value = (e[0] * w[0] + e[1] * w[1] + e[2] * w[2]) * inverse_area;
            uint32_t* ids = Ids.data() + size_t(py) * Width;
            float* depths = Depths.data() + size_t(py) * Width;
            for (int px = x0; px <= x1; ++px) {
                // Inclusive tests: a pixel on an edge shared by two triangles is drawn by both,
                // and an equal depth overwrites, so the later id wins.
                if (e[0] >= 0.0f && e[1] >= 0.0f && e[2] >= 0.0f && value >= depths[px]) {
                    if (test) {
                        // In test mode the first passing pixel answers at once and nothing is
                        // written.
                        return true;
                    }
                    depths[px] = value;
                    ids[px] = id;
                    any = true;
                }
                e[0] += a[0];
                e[1] += a[1];
                e[2] += a[2];
                value += dw_dx;
            }
        }
        return any;
    }

private:
    int Width;
    int Height;
    std::vector<uint32_t> Ids;
    std::vector<float> Depths;
};

// Clear and PixelCount are reset every iteration, so pixels/tri averages one pass of written
// pixels per triangle; TwoSided draws either winding, as the baseline's swap does.
void Raster_Write(benchmark::State& state) {
    const int side = int(state.range(0));
    const std::vector<Triangle> tris = Make_Triangles(1);
    IdDepthBufferClass buffer;
    buffer.Set_Resolution(side, side);
    buffer.TwoSided = true;
    int64_t pixels = 0;
    for (auto _ : state) {
        buffer.Clear();
        buffer.PixelCount = 0;
        for (const Triangle& t : tris) {
            benchmark::DoNotOptimize(buffer.Render_Triangle(t.P[0], t.P[1], t.P[2]));
        }
        pixels += buffer.PixelCount;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * TRIANGLES);
    state.counters["pixels/tri"] = double(pixels) / double(state.iterations() * TRIANGLES);
}

void Edge_Function_Write(benchmark::State& state) {
    const int side = int(state.range(0));
    const std::vector<Triangle> tris = Make_Triangles(1);
    EdgeFunctionRaster raster(side, side);
    for (auto _ : state) {
        raster.Clear();
        for (const Triangle& t : tris) {
            benchmark::DoNotOptimize(raster.Draw(t, 1, false));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * TRIANGLES);
}

// Test mode against a grid already holding the triangles: most tests fail after a full scan.
void Raster_Test(benchmark::State& state) {
    const int side = int(state.range(0));
    const std::vector<Triangle> tris = Make_Triangles(1);
    // The probes come from a second seed, so they fall at other places and depths than the
    // triangles already drawn.
    const std::vector<Triangle> probes = Make_Triangles(2);
    IdDepthBufferClass buffer;
    buffer.Set_Resolution(side, side);
    buffer.Clear();
    buffer.TwoSided = true;
    for (const Triangle& t : tris) {
        buffer.Render_Triangle(t.P[0], t.P[1], t.P[2]);
    }
    // Switched only after the fill, so the triangles above are written and the probes are only
    // tested.
    buffer.Mode = IdDepthBufferClass::TEST_MODE;
    int64_t visible = 0;
    for (auto _ : state) {
        for (const Triangle& t : probes) {
            visible += buffer.Render_Triangle(t.P[0], t.P[1], t.P[2]) ? 1 : 0;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * TRIANGLES);
    // The share of probe triangles that reported a visible pixel.
    state.counters["visible"] = double(visible) / double(state.iterations() * TRIANGLES);
}

void Edge_Function_Test(benchmark::State& state) {
    const int side = int(state.range(0));
    const std::vector<Triangle> tris = Make_Triangles(1);
    const std::vector<Triangle> probes = Make_Triangles(2);
    EdgeFunctionRaster raster(side, side);
    raster.Clear();
    // The fill writes the baseline's grid once, outside the timing.
    for (const Triangle& t : tris) {
        raster.Draw(t, 1, false);
    }
    for (auto _ : state) {
        for (const Triangle& t : probes) {
            benchmark::DoNotOptimize(raster.Draw(t, 1, true));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * TRIANGLES);
}

// 5000 camera-space triangles through Render_Triangles: a box wholly inside the view takes the
// unclipped path, a box reaching outside the clipped one.
void Render_Triangles_Call(benchmark::State& state) {
    const bool clipped = state.range(0) != 0;
    constexpr int COUNT = 5000;
    // Vertices are made within 0.3 of centres with |x| ≤ 2.5, |y| ≤ 1.8 and z in -12..-8, so all
    // lie within 2.8, 2.1 and -12.3..-7.7, inside the box of half-sizes 3, 2.2 and 2.5 round z =
    // -10; the 100-unit box crosses the near plane at 1 and the far plane at 100.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> x(-2.5f, 2.5f);
    std::uniform_real_distribution<float> y(-1.8f, 1.8f);
    std::uniform_real_distribution<float> z(-12.0f, -8.0f);
    std::uniform_real_distribution<float> offset(-0.3f, 0.3f);
    std::vector<Float3Class> points;
    std::vector<uint16_t> indices;
    for (int t = 0; t < COUNT; ++t) {
        const Float3Class c(x(random), y(random), z(random));
        for (int k = 0; k < 3; ++k) {
            // Each triangle uses three new consecutive vertices; 15000 points stay below 65536, so
            // the modulo never wraps.
            indices.push_back(uint16_t(points.size() % 65536));
            points.push_back(c + Float3Class(offset(random), offset(random), offset(random)));
        }
    }
    CameraObjClass camera;
    camera.Set_Clip_Planes(1.0f, 100.0f);
    OcclusionRasterClass raster;
    raster.Set_Camera(&camera);
    raster.Set_Resolution(256, 256);
    raster.Get_Buffer().TwoSided = true;
    const CenterBoxClass inside(Float3Class(0, 0, -10), Float3Class(3, 2.2f, 2.5f));
    const CenterBoxClass outside(Float3Class(0, 0, -10), Float3Class(100, 100, 100));
    for (auto _ : state) {
        // A fresh grid each call, so every iteration rasterises against the same empty buffer.
        raster.Get_Buffer().Clear();
        benchmark::DoNotOptimize(raster.Render_Triangles(
            points.data(), int(points.size()), indices.data(), COUNT, clipped ? outside : inside));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * COUNT);
}

} // namespace

BENCHMARK(Raster_Write)->Arg(128)->Arg(256);
BENCHMARK(Edge_Function_Write)->Arg(128)->Arg(256);
BENCHMARK(Raster_Test)->Arg(128)->Arg(256);
BENCHMARK(Edge_Function_Test)->Arg(128)->Arg(256);
BENCHMARK(Render_Triangles_Call)->Arg(0)->Arg(1);
