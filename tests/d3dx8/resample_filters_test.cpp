// Scaling filters and the colour key of the D3DX stand-in, on small float images.
#include "d3dx8/images/resample.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using d3dximg::FloatImage;
using d3dximg::ResampleFilter;
using d3dximg::Rgba;

// A grey image (alpha 1) from its values, row by row.
FloatImage Grey(UINT width, UINT height, const std::vector<float>& values) {
    FloatImage image(width, height);
    for (size_t i = 0; i < values.size(); ++i) {
        image.pixels[i] = {values[i], values[i], values[i], 1};
    }
    return image;
}

std::vector<float> Reds(const FloatImage& image) {
    std::vector<float> out;
    for (const Rgba& p : image.pixels) {
        out.push_back(p.r);
    }
    return out;
}

void Expect_Near(const std::vector<float>& got, const std::vector<float>& expected,
                 float tolerance) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i], expected[i], tolerance) << "pixel " << i;
    }
}

TEST(ResampleFiltersTest, BoxHalvesWithExactMeans) {
    // 4x2 -> 2x1: each new pixel is the mean of a 2x2 square; 1x... sides halve alone.
    const FloatImage image = Grey(4, 2, {0.0f, 0.25f, 0.5f, 1.0f, 0.5f, 0.25f, 0.75f, 0.75f});
    EXPECT_EQ(Reds(d3dximg::Resample(image, 2, 1, ResampleFilter::BOX)),
              (std::vector<float>{0.25f, 0.75f}));
    const FloatImage column = Grey(1, 4, {0.0f, 0.5f, 1.0f, 1.0f});
    EXPECT_EQ(Reds(d3dximg::Resample(column, 1, 2, ResampleFilter::BOX)),
              (std::vector<float>{0.25f, 1.0f}));
}

TEST(ResampleFiltersTest, BoxOfAnOddSideAveragesTheAreaCovered) {
    // 3 -> 1 covers all three pixels; 3 -> 2 covers 1.5 pixels each.
    const FloatImage row = Grey(3, 1, {0.0f, 0.3f, 0.9f});
    Expect_Near(Reds(d3dximg::Resample(row, 1, 1, ResampleFilter::BOX)), {0.4f}, 1e-6f);
    Expect_Near(Reds(d3dximg::Resample(row, 2, 1, ResampleFilter::BOX)),
                {(0.0f + 0.5f * 0.3f) / 1.5f, (0.5f * 0.3f + 0.9f) / 1.5f}, 1e-6f);
}

TEST(ResampleFiltersTest, TriangleWeighsSourcePixelsByOverlap) {
    const FloatImage row = Grey(5, 1, {1, 0, 0, 0, 1});
    // 5 -> 2: pixels 0..2.5 and 2.5..5.
    Expect_Near(Reds(d3dximg::Resample(row, 2, 1, ResampleFilter::TRIANGLE)), {0.4f, 0.4f}, 1e-5f);
    // Enlarging interpolates between centres and holds the edges.
    const FloatImage two = Grey(2, 1, {0, 1});
    Expect_Near(Reds(d3dximg::Resample(two, 4, 1, ResampleFilter::TRIANGLE)), {0, 0.25f, 0.75f, 1},
                1e-5f);
}

TEST(ResampleFiltersTest, PointAndLinearSampleAtPixelCentres) {
    const FloatImage row = Grey(4, 1, {0.1f, 0.2f, 0.3f, 0.4f});
    // New centres 0.5 and 1.5 fall on source positions 1.0 and 3.0.
    EXPECT_EQ(Reds(d3dximg::Resample(row, 2, 1, ResampleFilter::POINT)),
              (std::vector<float>{0.2f, 0.4f}));
    // Linear reads halfway between source centres 0 and 1, and 2 and 3.
    Expect_Near(Reds(d3dximg::Resample(row, 2, 1, ResampleFilter::LINEAR)), {0.15f, 0.35f}, 1e-6f);
}

TEST(ResampleFiltersTest, NoneCopiesAndClipsWithTransparentBlackOutside) {
    const FloatImage image = Grey(2, 2, {0.1f, 0.2f, 0.3f, 0.4f});
    const FloatImage larger = d3dximg::Resample(image, 3, 3, ResampleFilter::NONE);
    EXPECT_EQ(larger.At(1, 1).r, 0.4f);
    EXPECT_EQ(larger.At(2, 0).a, 0.0f);
    EXPECT_EQ(larger.At(0, 2).a, 0.0f);
    const FloatImage smaller = d3dximg::Resample(image, 1, 1, ResampleFilter::NONE);
    EXPECT_EQ(smaller.At(0, 0).r, 0.1f);
}

TEST(ResampleFiltersTest, EqualSizesCopyForEveryFilter) {
    const FloatImage image = Grey(3, 2, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f});
    for (ResampleFilter filter : {ResampleFilter::POINT, ResampleFilter::LINEAR,
                                  ResampleFilter::TRIANGLE, ResampleFilter::BOX}) {
        EXPECT_EQ(Reds(d3dximg::Resample(image, 3, 2, filter)), Reds(image));
    }
}

TEST(ResampleFiltersTest, ColourKeyClearsOnlyMatchingPixels) {
    FloatImage image(3, 1);
    image.pixels = {{1, 0, 1, 1}, {1, 0, 1, 0.5f}, {1, 0, 0.99f, 1}};
    d3dximg::Apply_Colour_Key(image, 0xFFFF00FF);
    EXPECT_EQ(image.pixels[0].a, 0.0f);
    EXPECT_EQ(image.pixels[0].r, 0.0f);
    EXPECT_EQ(image.pixels[1].a, 0.5f); // alpha differs from the key's
    EXPECT_EQ(image.pixels[2].a, 1.0f); // blue rounds to 252
    FloatImage black(1, 1);
    d3dximg::Apply_Colour_Key(black, 0); // 0 keys nothing, not transparent black
    EXPECT_EQ(black.pixels[0].a, 0.0f);
}

} // namespace
