// Vertex colour channels written back from floats: truncated, clamped, and never undefined for a
// value that is not a number (a model file can hold one in a material colour).
#include "meshes/model/vertex_color.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct ChannelCase {
    float value;
    uint32_t expected;
};

TEST(VertexColor, ChannelsAreTruncatedAndClamped) {
    constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
    constexpr float INFINITE = std::numeric_limits<float>::infinity();
    const ChannelCase cases[] = {
        {0.0f, 0u},       {0.5f, 127u},    {1.0f, 255u},       {-0.25f, 0u},        {2.0f, 255u},
        {INFINITE, 255u}, {-INFINITE, 0u}, {NOT_A_NUMBER, 0u}, {-NOT_A_NUMBER, 0u},
    };
    for (const ChannelCase& c : cases) {
        EXPECT_EQ(VertexColor::Channel(c.value), c.expected) << c.value;
    }
    EXPECT_EQ(VertexColor::Pack(Float4Class(NOT_A_NUMBER, 1.0f, 0.5f, 1.0f)), 0xFF00FF7Fu);
}

// The table gives for every colour what scaling each one does, whatever the factor.
TEST(VertexColor, ScaleTableMatchesScalingEachColour) {
    constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
    const Float4Class factors[] = {
        Float4Class(1.0f, 1.0f, 1.0f, 1.0f),
        Float4Class(0.5f, 0.25f, 0.7f, 0.3f),
        Float4Class(2.0f, -1.0f, 0.0f, 1.5f),
        Float4Class(NOT_A_NUMBER, 0.9f, 1.1f, NOT_A_NUMBER),
        Float4Class(0.333f, 0.999f, 0.01f, 1.0f),
    };
    for (const Float4Class& f : factors) {
        VertexColor::ScaleTable table;
        table.Set(f);
        for (uint32_t b = 0; b < 256; ++b) {
            // Each byte value in each channel, the other channels different.
            const uint32_t colors[] = {b * 0x01010101u, b << 24 | 0x123456u, 0x12000000u | b << 16,
                                       0x9A00BCu | b << 8, 0xDEADBE00u | b};
            for (uint32_t c : colors) {
                ASSERT_EQ(table(c), VertexColor::Scale(c, f)) << std::hex << c;
            }
        }
    }
}

} // namespace
