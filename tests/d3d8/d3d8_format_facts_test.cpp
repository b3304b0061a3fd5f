/*
 * Checks the format table against its lookup and its users. Each row must be found by its own
 * format, and names must be unique. Byte sizes and depth and stencil bits must suit the row's
 * kind. The adapters' name conversions and the device core's layout helpers must agree with each
 * row, and formats outside the table must resolve to an empty row. Every test walks
 * D3D8_Format_Table() and traces the format value, so a failure names its row.
 */
#include "d3d8/d3d8_format_facts.h"

#include <cctype>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "d3d8/adapters/format_names.h"
#include "d3d8/core/formats.h"

namespace {

// Lower-cases byte by byte; the cast to unsigned char keeps std::tolower defined for bytes above
// 127.
std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

TEST(D3D8FormatFacts, EveryRowIsFoundByItsFormatAndNamedOnce) {
    std::set<std::string> names;
    for (const D3D8FormatFacts& facts : D3D8_Format_Table()) {
        SCOPED_TRACE(static_cast<DWORD>(facts.format));
        // Compares addresses, so the lookup must hand back the table's own row, not an equal row
        // found elsewhere.
        EXPECT_EQ(&D3D8_Format_Facts(facts.format), &facts);
        // Unnamed rows are skipped; a repeated name fails because insert reports false in second.
        if (facts.name != nullptr) {
            EXPECT_TRUE(names.insert(facts.name).second) << facts.name;
        }
    }
}

TEST(D3D8FormatFacts, SizesAndBitsFitTheKind) {
    for (const D3D8FormatFacts& facts : D3D8_Format_Table()) {
        SCOPED_TRACE(static_cast<DWORD>(facts.format));
        // Element size in bits, e.g. 4 bytes gives 32, the ceiling for depth plus stencil bits
        // below.
        const UINT bits = facts.bytes * 8;
        switch (facts.kind) {
        case D3D8FormatKind::NONE:
            EXPECT_EQ(facts.bytes, 0u);
            break;
        case D3D8FormatKind::COLOUR:
        case D3D8FormatKind::INDEX:
            EXPECT_GE(facts.bytes, 1u);
            EXPECT_LE(facts.bytes, 4u);
            break;
        case D3D8FormatKind::BLOCK:
            EXPECT_TRUE(D3D8_Is_Four_Character_Code(facts.format));
            // For block formats bytes counts one 4x4 block, as the pitch test below relies on.
            EXPECT_TRUE(facts.bytes == 8 || facts.bytes == 16);
            break;
        case D3D8FormatKind::DEPTH:
            EXPECT_GT(facts.depth_bits, 0u);
            EXPECT_LE(facts.depth_bits + facts.stencil_bits, bits);
            break;
        }
        // Only depth rows may carry depth or stencil bits.
        if (facts.kind != D3D8FormatKind::DEPTH) {
            EXPECT_EQ(facts.depth_bits, 0u);
            EXPECT_EQ(facts.stencil_bits, 0u);
        }
    }
}

// Description files read and write surface formats by name, with or without the prefix and in
// any case; index-buffer formats are not surface formats.
TEST(D3D8FormatFacts, DescriptionNamesRoundTrip) {
    for (const D3D8FormatFacts& facts : D3D8_Format_Table()) {
        if (facts.name == nullptr) {
            EXPECT_STREQ(d3d8_adapters::Format_Name(facts.format), "UNKNOWN");
            continue;
        }
        SCOPED_TRACE(facts.name);
        // Index formats have table names, but the adapter must neither print nor parse them.
        const bool surface = facts.kind != D3D8FormatKind::INDEX;
        EXPECT_STREQ(d3d8_adapters::Format_Name(facts.format), surface ? facts.name : "UNKNOWN");
        for (const std::string& spelling :
             {std::string(facts.name), "D3DFMT_" + std::string(facts.name), Lower(facts.name)}) {
            // A sentinel showing that a rejected spelling leaves the output unchanged.
            D3DFORMAT format = D3DFMT_FORCE_DWORD;
            EXPECT_EQ(d3d8_adapters::Format_From_Name(spelling, &format), surface) << spelling;
            EXPECT_EQ(format, surface ? facts.format : D3DFMT_FORCE_DWORD) << spelling;
        }
    }
}

// The device core stores a row of width 5 in 5 elements, or in 2 blocks of 4x4 pixels.
TEST(D3D8FormatFacts, SoftwareDeviceLaysOutEachFormatByTheTable) {
    for (const D3D8FormatFacts& facts : D3D8_Format_Table()) {
        SCOPED_TRACE(static_cast<DWORD>(facts.format));
        const bool block = facts.kind == D3D8FormatKind::BLOCK;
        // Width 5 forces rounding up for blocks: 5 pixels need 2 blocks of 4, so pitch is 2 *
        // bytes; other formats give 5 * bytes.
        EXPECT_EQ(d3d8core::Format_Pitch(facts.format, 5), (block ? 2 : 5) * facts.bytes);
        EXPECT_EQ(d3d8core::Format_Rows(facts.format, 5), block ? 2u : 5u);
        EXPECT_EQ(d3d8core::Is_Depth_Format(facts.format), facts.kind == D3D8FormatKind::DEPTH);
        EXPECT_EQ(d3d8core::Has_Stencil(facts.format), facts.stencil_bits != 0);
        // The core falls back to "format" for rows without a name.
        EXPECT_STREQ(d3d8core::Format_Name(facts.format),
                     facts.name != nullptr ? facts.name : "format");
    }
}

TEST(D3D8FormatFacts, FormatsOutsideTheTableHaveNoFacts) {
    // Gaps between numbered formats, vertex data, past the index formats, past the index by value,
    // an unknown four-character code and the largest values.
    const DWORD unlisted[] = {
        1,           19,          32,  35,  72,      81,
        100,         103,         255, 256, 0x10000, MAKEFOURCC('D', 'X', 'T', '6'),
        0x7FFFFFFFu, 0xFFFFFFFFu,
    };
    for (const DWORD value : unlisted) {
        SCOPED_TRACE(value);
        const auto format = static_cast<D3DFORMAT>(value);
        const D3D8FormatFacts& facts = D3D8_Format_Facts(format);
        EXPECT_EQ(facts.name, nullptr);
        EXPECT_EQ(facts.bytes, 0u);
        EXPECT_EQ(facts.kind, D3D8FormatKind::NONE);
        EXPECT_STREQ(d3d8_adapters::Format_Name(format), "UNKNOWN");
        EXPECT_STREQ(d3d8core::Format_Name(format), "format");
        // An unlisted format gives a 4x4 surface of 0 bytes.
        EXPECT_EQ(d3d8core::Surface_Bytes(format, 4, 4), 0u);
    }
}

} // namespace
