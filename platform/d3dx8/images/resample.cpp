/*
 * Scales a float image in two separable passes. For each axis, a table of taps (a source index and
 * a weight) is built from the filter. A horizontal pass makes an image of the new width and the
 * source height, and a vertical pass over that image makes the final size. Colour keying is a
 * separate pass over finished pixels.
 */
#include "d3dx8/images/resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace d3dximg {
namespace {

struct Tap {
    UINT index;
    float weight;
};

// For each new position along one axis, the source positions it reads and their weights.
using AxisTaps = std::vector<std::vector<Tap>>;

AxisTaps Linear_Taps(UINT from, UINT to) {
    AxisTaps taps(to);
    const double scale = double(from) / to;
    for (UINT i = 0; i < to; ++i) {
        // Maps each target pixel centre back into source coordinates and clamps it, so edges
        // repeat. Example, 4 to 2: scale 2; i = 0 gives centre 0.5, so low 0 and fraction 0.5,
        // giving taps {0, 0.5} and {1, 0.5}.
        const double centre = std::clamp((i + 0.5) * scale - 0.5, 0.0, double(from - 1));
        const auto low = static_cast<UINT>(centre);
        const auto fraction = static_cast<float>(centre - low);
        taps[i] = {{low, 1 - fraction}, {std::min(low + 1, from - 1), fraction}};
    }
    return taps;
}

// Each target pixel covers the source span [i*scale, (i+1)*scale). Each weight is the overlap
// divided by scale, so the weights sum to 1. Example, 3 to 2: scale 1.5; i = 0 covers 0 to 1.5,
// giving source 0 weight 0.667 and source 1 weight 0.333.
AxisTaps Area_Taps(UINT from, UINT to) {
    if (to > from) {
        return Linear_Taps(from, to);
    }
    AxisTaps taps(to);
    const double scale = double(from) / to;
    for (UINT i = 0; i < to; ++i) {
        const double start = i * scale, end = (i + 1) * scale;
        for (auto k = static_cast<UINT>(start); k < from && k < end; ++k) {
            const double overlap = std::min<double>(end, k + 1) - std::max<double>(start, k);
            if (overlap > 0) {
                taps[i].push_back({k, static_cast<float>(overlap / scale)});
            }
        }
    }
    return taps;
}

AxisTaps Axis_Taps(UINT from, UINT to, ResampleFilter filter) {
    AxisTaps taps(to);
    // Equal sizes give a single unit tap per pixel, an exact copy whatever the filter.
    if (from == to) {
        for (UINT i = 0; i < to; ++i) {
            taps[i] = {{i, 1}};
        }
        return taps;
    }
    switch (filter) {
    case ResampleFilter::POINT:
        for (UINT i = 0; i < to; ++i) {
            // The source pixel under the target centre: from 4 to 3, i = 2 gives 2.5*4/3 = 3.33,
            // so source pixel 3.
            const auto at = static_cast<UINT>((i + 0.5) * from / to);
            taps[i] = {{std::min(at, from - 1), 1}};
        }
        return taps;
    case ResampleFilter::LINEAR:
        return Linear_Taps(from, to);
    case ResampleFilter::BOX:
        if (from == 2 * to) {
            for (UINT i = 0; i < to; ++i) {
                taps[i] = {{2 * i, 0.5f}, {2 * i + 1, 0.5f}};
            }
            return taps;
        }
        return Area_Taps(from, to);
    // TRIANGLE and any other value use area weights.
    default:
        return Area_Taps(from, to);
    }
}

// Stride lets one routine sum along a row (stride 1) or down a column (stride = row width).
Rgba Weighted_Sum(const std::vector<Tap>& taps, const Rgba* pixels, size_t stride) {
    Rgba sum{};
    for (const Tap& tap : taps) {
        const Rgba& p = pixels[tap.index * stride];
        sum.r += tap.weight * p.r;
        sum.g += tap.weight * p.g;
        sum.b += tap.weight * p.b;
        sum.a += tap.weight * p.a;
    }
    return sum;
}

FloatImage Unscaled(const FloatImage& source, UINT width, UINT height) {
    FloatImage out(width, height);
    for (UINT y = 0; y < std::min(height, source.height); ++y) {
        for (UINT x = 0; x < std::min(width, source.width); ++x) {
            out.At(x, y) = source.At(x, y);
        }
    }
    return out;
}

} // namespace

FloatImage Resample(const FloatImage& source, UINT width, UINT height, ResampleFilter filter) {
    if (filter == ResampleFilter::NONE) {
        return Unscaled(source, width, height);
    }
    const AxisTaps across = Axis_Taps(source.width, width, filter);
    const AxisTaps down = Axis_Taps(source.height, height, filter);
    // The intermediate image has the new width but still the source height.
    FloatImage rows(width, source.height);
    for (UINT y = 0; y < source.height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            rows.At(x, y) = Weighted_Sum(across[x], &source.At(0, y), 1);
        }
    }
    FloatImage out(width, height);
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            // Walks column x of the intermediate image with a stride of its width.
            out.At(x, y) = Weighted_Sum(down[y], &rows.At(x, 0), width);
        }
    }
    return out;
}

void Apply_Colour_Key(FloatImage& image, D3DCOLOR key) {
    if (key == 0) {
        return;
    }
    for (Rgba& p : image.pixels) {
        // Each float channel is rounded to a byte before packing, so nearby float values compare
        // equal to the key.
        const D3DCOLOR argb = D3DCOLOR_ARGB(Unit_To_Byte(p.a), Unit_To_Byte(p.r), Unit_To_Byte(p.g),
                                            Unit_To_Byte(p.b));
        if (argb == key) {
            p = Rgba{};
        }
    }
}

} // namespace d3dximg
