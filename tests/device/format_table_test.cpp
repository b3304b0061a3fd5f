#include "device/format_codes.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "d3d8/adapters/format_names.h"
#include "d3d8/d3d8_format_facts.h"
#include "device/wrapper/dx8_wrapper.h"

namespace {

class FormatTableTest : public ::testing::Test {
protected:
    void SetUp() override { DX8Wrapper::Init_Format_Tables(); }
};

// Walks a table: names are unique, each code goes to its Direct3D format and back, a description
// file can name that format (so a test adapter can offer it), and the row agrees with what the
// Direct3D table says of the format.
template <typename Row, std::size_t COUNT, typename Code, typename Agrees>
void Walk_Rows(const Row (&rows)[COUNT], D3DFORMAT (*to_d3d)(Code), Code (*from_d3d)(D3DFORMAT),
               Agrees agrees) {
    std::set<std::string> names;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_TRUE(names.insert(row.Name).second);
        EXPECT_EQ(to_d3d(row.Code), row.D3DFormat);
        EXPECT_EQ(from_d3d(row.D3DFormat), row.Code);
        D3DFORMAT parsed = D3DFMT_FORCE_DWORD;
        EXPECT_TRUE(
            d3d8_adapters::Format_From_Name(d3d8_adapters::Format_Name(row.D3DFormat), &parsed));
        EXPECT_EQ(parsed, row.D3DFormat);
        agrees(row, D3D8_Format_Facts(row.D3DFormat));
    }
}

TEST_F(FormatTableTest, EveryTextureCodeRoundTripsAndAgreesWithTheDirect3DTable) {
    Walk_Rows(TEXTURE_FORMAT_ROWS, DX8Wrapper::To_D3D_Format, DX8Wrapper::From_D3D_Format,
              [](const TextureFormatRow& row, const D3D8FormatFacts& facts) {
                  switch (facts.kind) {
                  case D3D8FormatKind::NONE:
                      EXPECT_EQ(row.Code, TF_UNKNOWN);
                      EXPECT_EQ(row.BytesPerPixel, 0);
                      break;
                  case D3D8FormatKind::COLOUR:
                      EXPECT_EQ(static_cast<UINT>(row.BytesPerPixel), facts.bytes);
                      break;
                  case D3D8FormatKind::BLOCK: // the size is per block, not per pixel
                      EXPECT_EQ(row.BytesPerPixel, 0);
                      break;
                  default:
                      ADD_FAILURE() << "not a texture format";
                  }
              });
}

TEST_F(FormatTableTest, EveryDepthCodeRoundTripsAndAgreesWithTheDirect3DTable) {
    Walk_Rows(DEPTH_FORMAT_ROWS, DX8Wrapper::To_D3D_Depth_Format, DX8Wrapper::From_D3D_Depth_Format,
              [](const DepthFormatRow& row, const D3D8FormatFacts& facts) {
                  EXPECT_EQ(facts.kind,
                            row.Code == DF_UNKNOWN ? D3D8FormatKind::NONE : D3D8FormatKind::DEPTH);
                  EXPECT_EQ(static_cast<UINT>(row.DepthBits), facts.depth_bits);
                  EXPECT_EQ(static_cast<UINT>(row.StencilBits), facts.stencil_bits);
              });
}

} // namespace
