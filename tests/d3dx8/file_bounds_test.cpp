// The D3DX loaders read a file whole only within their bound. A larger file is refused unread with
// E_OUTOFMEMORY, and the line names the call the program made, the file and the bound.
#include "d3dx8/d3dx8_file_bounds.h"
#include "support/debug_lines.h"
#include "support/lowered_bound.h"
#include "support/temp_dir.h"
#include "tests/d3dx8/d3dx8_device_fixture.h"
#include "tests/d3dx8/image_file_builders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Each test gets its own temporary folder to write input files into.
class D3DXFileBoundTest : public d3dxtest::D3DXDeviceTest {
protected:
    vn::test::TempDir folder;
};

TEST_F(D3DXFileBoundTest, AFilePastItsBoundIsRefusedUnderTheNameOfTheCall) {
    // A 16x16 ARGB image needs 16 * 16 * 4 = 1024 bytes of pixels, so with its header the file is
    // over 512 bytes.
    const std::string flat = folder.Write(
        "flat.dds", d3dxtest::Dds_Header(d3dxtest::Dds_Argb(16, 16)) + std::string(1024, '\x40'));
    const std::string cube = folder.Write("cube.dds", d3dxtest::Cube_Dds_File());
    std::string source = "vs.1.1\nmov oPos, v0\n";
    // Adds comment lines until the source is past 512 bytes, so the lowered bound of 512 below
    // refuses it.
    while (source.size() <= 512) {
        source += "; a comment that makes the file longer\n";
    }
    const std::string shader = folder.Write("shader.vsh", source);
    std::string errors;

    // Each case holds the call name expected in the debug line, its file, the bound that loader
    // checks, and a loader that returns the call's HRESULT; Held releases whatever the call
    // created when the lambda returns.
    const struct {
        const char* call;
        const std::string& file;
        win32::SizeBound& bound;
        std::function<HRESULT(const char*)> load;
    } cases[] = {
        {"D3DXCreateTextureFromFileA", flat, d3dxfile::Image_File_Bound,
         [&](const char* file) {
             d3dxtest::Held<IDirect3DTexture8> texture;
             return D3DXCreateTextureFromFileA(device, file, texture.out());
         }},
        {"D3DXCreateTextureFromFileExA", flat, d3dxfile::Image_File_Bound,
         [&](const char* file) {
             d3dxtest::Held<IDirect3DTexture8> texture;
             return D3DXCreateTextureFromFileExA(
                 device, file, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                 D3DX_FILTER_BOX, D3DX_FILTER_BOX, 0, nullptr, nullptr, texture.out());
         }},
        {"D3DXCreateCubeTextureFromFileA", cube, d3dxfile::Image_File_Bound,
         [&](const char* file) {
             d3dxtest::Held<IDirect3DCubeTexture8> texture;
             return D3DXCreateCubeTextureFromFileA(device, file, texture.out());
         }},
        {"D3DXAssembleShaderFromFileA", shader, d3dxfile::Shader_Source_Bound,
         [&](const char* file) {
             d3dxtest::Held<ID3DXBuffer> code;
             d3dxtest::Held<ID3DXBuffer> error_buffer;
             const HRESULT result =
                 D3DXAssembleShaderFromFileA(file, 0, nullptr, code.out(), error_buffer.out());
             // Keeps the assembler's error text for the check after the refusal; it is empty when
             // no error buffer came back.
             errors = error_buffer.get() != nullptr
                          ? static_cast<const char*>(error_buffer->GetBufferPointer())
                          : "";
             return result;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // The file's real size must be over 512 so that the bound of 512 later refuses it.
        const uint64_t size = vn::test::TempDir::Read(c.file).size();
        ASSERT_GT(size, 512u);
        {
            // With the bound equal to the file's size the load succeeds and writes no debug line,
            // so a file exactly at its bound is still read.
            vn::test::LoweredBound lowered(c.bound, size);
            vn::test::DebugLines debug;
            EXPECT_EQ(c.load(c.file.c_str()), D3D_OK);
            EXPECT_EQ(debug.text, "");
        }
        // Lowering the bound to 512 must refuse the same file with E_OUTOFMEMORY and one debug
        // line naming the call, the file and the bound.
        vn::test::LoweredBound lowered(c.bound, 512);
        vn::test::DebugLines debug;
        errors.clear();
        EXPECT_EQ(c.load(c.file.c_str()), E_OUTOFMEMORY);
        EXPECT_EQ(debug.text, std::string(c.call) + " - \"" + c.file +
                                  "\" is larger than 512 bytes; not read\n");
        // Only the shader assembler also reports the refusal through its error buffer, as the file
        // name followed by the bound.
        if (&c.bound == &d3dxfile::Shader_Source_Bound) {
            EXPECT_EQ(errors, c.file + ": larger than 512 bytes; not read\n");
        }
    }
}

} // namespace
