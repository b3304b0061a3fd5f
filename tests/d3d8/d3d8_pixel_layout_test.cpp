// One pixel of every colour format through the device core's ARGB writer and reader and
// through the D3DX stand-in's pixel codec: both read their channels from one table, so both store
// the same bytes for a colour and read each other's bytes back alike.

#include "d3d8/core/formats.h"
#include "d3d8/d3d8_format_facts.h"
#include "d3d8/d3d8_pixel_layout.h"
#include "d3dx8/images/pixel_codec.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using d3dximg::Rgba;
using d3dximg::Unit_To_Byte;

Rgba Unit_Colour(uint32_t argb) {
    const auto unit = [&](int shift) { return float((argb >> shift) & 255) / 255.0f; };
    return {unit(16), unit(8), unit(0), unit(24)};
}

uint32_t Argb_Of(const Rgba& colour) {
    return (uint32_t{Unit_To_Byte(colour.a)} << 24) | (uint32_t{Unit_To_Byte(colour.r)} << 16) |
           (uint32_t{Unit_To_Byte(colour.g)} << 8) | Unit_To_Byte(colour.b);
}

// Channels away from the steps' midpoints, and the extremes.
constexpr uint32_t COLOURS[] = {0x80C04020u, 0x00FFFFFFu, 0xFF000000u, 0x3F7FBFEFu};

TEST(D3D8PixelLayout, EveryColourFormatRoundTripsThroughTheDeviceAndD3dx) {
    for (const D3D8FormatFacts& facts : D3D8_Format_Table()) {
        if (facts.kind != D3D8FormatKind::COLOUR) {
            continue;
        }
        SCOPED_TRACE(facts.name != nullptr ? facts.name : "unnamed format");
        const D3D8PixelLayout* layout = D3D8_Pixel_Layout(facts.format);
        ASSERT_NE(layout, nullptr);
        std::array<BYTE, 4> device_bytes{};
        std::array<BYTE, 4> d3dx_bytes{};
        uint32_t read = 0;
        if (!D3D8_Is_Unsigned_Packed(*layout)) {
            // Palette, luminance, bump and video formats have no plain ARGB form on the device.
            EXPECT_FALSE(d3d8core::Write_Argb(facts.format, COLOURS[0], device_bytes.data()));
            EXPECT_FALSE(d3d8core::Read_Argb(facts.format, device_bytes.data(), &read));
            continue;
        }
        ASSERT_LE(facts.bytes, device_bytes.size());
        for (uint32_t colour : COLOURS) {
            SCOPED_TRACE(colour);
            ASSERT_TRUE(d3d8core::Write_Argb(facts.format, colour, device_bytes.data()));
            const Rgba unit = Unit_Colour(colour);
            d3dximg::Encode_Block(*layout, &unit, nullptr, d3dx_bytes.data());
            EXPECT_EQ(device_bytes, d3dx_bytes);

            Rgba decoded;
            d3dximg::Decode_Block(*layout, d3dx_bytes.data(), nullptr, &decoded);
            ASSERT_TRUE(d3d8core::Read_Argb(facts.format, d3dx_bytes.data(), &read));
            EXPECT_EQ(read, Argb_Of(decoded));
        }
    }
}

} // namespace
