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

} // namespace
