#pragma once
// Pixel tests of shader programs: an adapter reporting vs.1.1 and ps.1.4, shaders made from
// assembler text, and quads in the layout of the shader library's basic declaration
// (position v0, normal v1, colour v2, texture coordinates v3; 36 bytes).

#include "d3dx8/d3dx8_assemble.h"
#include "tests/d3d8/d3d8_pixel_fixture.h"

#include <cctype>
#include <cstring>

namespace d3d8test {

struct ShaderVertex {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR diffuse;
    float u, v;
};
static_assert(sizeof(ShaderVertex) == 36);

inline std::vector<DWORD> Basic_Declaration() {
    return {D3DVSD_STREAM(0),
            D3DVSD_REG(0, D3DVSDT_FLOAT3),
            D3DVSD_REG(1, D3DVSDT_FLOAT3),
            D3DVSD_REG(2, D3DVSDT_D3DCOLOR),
            D3DVSD_REG(3, D3DVSDT_FLOAT2),
            D3DVSD_END()};
}

// D3DCOLOR of float channels in [0, 1].
inline D3DCOLOR Colour(float r, float g, float b, float a = 1.0f) {
    auto byte = [](float v) {
        return DWORD(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f));
    };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// Test names of table rows: the row's name with anything but letters and digits as '_'.
struct Case_Name {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    }
};

class ShaderPixelTest : public PixelTest {
protected:
    std::vector<D3D8AdapterDescription> Adapters() override {
        D3D8AdapterDescription adapter = Test_Adapter();
        adapter.caps.VertexShaderVersion = D3DVS_VERSION(1, 1);
        adapter.caps.PixelShaderVersion = D3DPS_VERSION(1, 4);
        adapter.caps.MaxPixelShaderValue = 8.0f;
        return {adapter};
    }

    void SetUp() override {
        PixelTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) {
            return;
        }
        Model_States(); // identity transforms, no lighting, the diffuse colour
        Set_Matrix(1, Identity_Matrix());
    }

    // The token stream of an assembler text; empty (and a failure) when it does not assemble.
    std::vector<DWORD> Assemble(const std::string& text, std::vector<DWORD>* constants = nullptr) {
        ID3DXBuffer* code = nullptr;
        ID3DXBuffer* defs = nullptr;
        ID3DXBuffer* errors = nullptr;
        HRESULT hr = D3DXAssembleShader(text.data(), UINT(text.size()), 0, &defs, &code, &errors);
        std::vector<DWORD> tokens;
        if (hr != D3D_OK) {
            ADD_FAILURE() << "does not assemble:\n"
                          << text << "\n"
                          << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
        } else {
            const DWORD* words = static_cast<const DWORD*>(code->GetBufferPointer());
            tokens.assign(words, words + code->GetBufferSize() / sizeof(DWORD));
            if (defs && constants) {
                const DWORD* c = static_cast<const DWORD*>(defs->GetBufferPointer());
                constants->assign(c, c + defs->GetBufferSize() / sizeof(DWORD));
            }
        }
        for (ID3DXBuffer* buffer : {code, defs, errors}) {
            if (buffer) {
                buffer->Release();
            }
        }
        return tokens;
    }

    DWORD Vertex_Shader(const std::string& text,
                        std::vector<DWORD> declaration = Basic_Declaration()) {
        std::vector<DWORD> constants;
        std::vector<DWORD> function = Assemble(text, &constants);
        if (function.empty()) {
            return 0;
        }
        declaration.insert(declaration.end() - 1, constants.begin(), constants.end());
        DWORD handle = 0;
        EXPECT_EQ(device->CreateVertexShader(declaration.data(), function.data(), &handle, 0),
                  D3D_OK);
        EXPECT_EQ(device->SetVertexShader(handle), D3D_OK);
        return handle;
    }

    DWORD Pixel_Shader(const std::string& text) {
        std::vector<DWORD> function = Assemble(text);
        if (function.empty()) {
            return 0;
        }
        DWORD handle = 0;
        EXPECT_EQ(device->CreatePixelShader(function.data(), &handle), D3D_OK);
        EXPECT_EQ(device->SetPixelShader(handle), D3D_OK);
        return handle;
    }

    // Four rows of a matrix (row i of m into c[first + i]: oPos.x = dot(v0, c[first])).
    void Set_Matrix(DWORD first, const D3DMATRIX& m) {
        ASSERT_EQ(device->SetVertexShaderConstant(first, &m.m[0][0], 4), D3D_OK);
    }
    void Set_Constant(DWORD reg, float x, float y, float z, float w) {
        const float v[4] = {x, y, z, w};
        ASSERT_EQ(device->SetVertexShaderConstant(reg, v, 1), D3D_OK);
    }
    void Set_Pixel_Constant(DWORD reg, float x, float y, float z, float w) {
        const float v[4] = {x, y, z, w};
        ASSERT_EQ(device->SetPixelShaderConstant(reg, v, 1), D3D_OK);
    }

    // A rectangle in clip space (x, y in [-1, 1], y up) with texture coordinates (0, 0) at its
    // top left and (1, 1) at its bottom right.
    void Quad(float x0, float y0, float x1, float y1, D3DCOLOR colour = 0xFFFFFFFF,
              float z = 0.5f) {
        ShaderVertex quad[4] = {{x0, y1, z, 0, 0, -1, colour, 0, 0},
                                {x1, y1, z, 0, 0, -1, colour, 1, 0},
                                {x0, y0, z, 0, 0, -1, colour, 0, 1},
                                {x1, y0, z, 0, 0, -1, colour, 1, 1}};
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ShaderVertex)),
                  D3D_OK);
    }
    void Full_Quad(D3DCOLOR colour = 0xFFFFFFFF) { Quad(-1, -1, 1, 1, colour); }

    void Expect_Pixel(UINT x, UINT y, D3DCOLOR expected, int tolerance = 3) {
        D3DCOLOR actual = Pixel(x, y);
        EXPECT_TRUE(Near(actual, expected, tolerance))
            << "pixel (" << x << ", " << y << ") is " << Hex(actual) << ", expected "
            << Hex(expected);
    }

    void Expect_Drawn(unsigned long long draws) {
        d3d8core::PixelStats stats = d3d8core::Pixel_Stats(device);
        EXPECT_EQ(stats.draws, draws);
        EXPECT_EQ(stats.draws_skipped, 0u);
    }
};

} // namespace d3d8test
