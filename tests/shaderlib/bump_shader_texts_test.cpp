/*
 * Assembles each bump shader text with validation and checks the registers it touches against an
 * expected table, then checks the sizes of two vertex declarations. Usage_Of assembles a text and
 * parses the tokens back with Read_Shader_Function. It then walks the instructions and gathers
 * input, texture and constant registers and vertex outputs into a UsageStruct. The table test
 * compares each field on its own, so a failure names both the field and the row.
 */
#include "d3d8/shaders/shader_reader.h"
#include "d3dx8/d3dx8_assemble.h"
#include "shaderlib/programs/bump_shader_texts.h"
#include "shaderlib/programs/vertex_declarations.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// What a program reads and writes, as the table of the texts states it.
struct UsageStruct {
    std::set<int> inputs;    // v#
    std::set<int> textures;  // t# (pixel shaders)
    std::set<int> constants; // c#
    // Only the component picked by the first swizzle lane of each c27 read is recorded, so c27.y
    // with a replicate swizzle adds 1.
    std::set<int> range;     // components of c27 read (0 x .. 3 w)
    std::set<std::string> outputs;
    bool operator==(const UsageStruct&) const = default;
};

// Adds first..last inclusive to more and returns it, so nesting builds a union: Span(0, 4,
// Span(12, 14)) is {0..4, 12..14}. If first exceeds last, more comes back unchanged.
std::set<int> Span(int first, int last, std::set<int> more = {}) {
    for (int i = first; i <= last; ++i) {
        more.insert(i);
    }
    return more;
}

// Any register type other than position, colour or texture-coordinate output maps to the empty
// string, which Usage_Of takes to mean "not an output".
std::string Output_Name(const ShaderDestinationStruct& destination) {
    switch (destination.Type) {
    case D3DSPR_RASTOUT:
        return "oPos";
    case D3DSPR_ATTROUT:
        return "oD" + std::to_string(destination.Number);
    case D3DSPR_TEXCRDOUT:
        return "oT" + std::to_string(destination.Number);
    default:
        return "";
    }
}

// Assembles with validation and reads the usage back from the tokens.
UsageStruct Usage_Of(const char* text, std::string& errors) {
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* error_buffer = nullptr;
    UsageStruct usage;
    if (FAILED(
            D3DXAssembleShader(text, UINT(std::strlen(text)), 0, nullptr, &code, &error_buffer))) {
        // On an assembly failure the assembler's message goes to errors and the usage comes back
        // empty, so every set in that row fails too.
        errors = static_cast<const char*>(error_buffer->GetBufferPointer());
        error_buffer->Release();
        return usage;
    }
    ShaderProgramStruct program;
    ShaderIssueStruct issue;
    const auto* tokens = static_cast<const DWORD*>(code->GetBufferPointer());
    // The buffer size is in bytes, and dividing by 4 gives the count of DWORD tokens.
    EXPECT_TRUE(Read_Shader_Function(tokens, code->GetBufferSize() / 4, program, issue));
    code->Release();
    // A pixel shader's version token carries 0xFFFF in its high word, and a vertex shader's
    // carries 0xFFFE.
    const bool pixel = (program.Version >> 16) == 0xFFFF;
    for (const ShaderInstructionStruct& instruction : program.Instructions) {
        if (instruction.HasDestination) {
            const std::string name = Output_Name(instruction.Destination);
            // Outputs are gathered only for vertex shaders, because a pixel shader's result
            // register is not one of the mapped types.
            if (!pixel && !name.empty()) {
                usage.outputs.insert(name);
            }
            // A texture register counts only when tex or texcoord writes it, that is, when the
            // stage is sampled or its coordinates are loaded.
            if (pixel && instruction.Destination.Type == D3DSPR_TEXTURE &&
                (instruction.Opcode == D3DSIO_TEX || instruction.Opcode == D3DSIO_TEXCOORD)) {
                usage.textures.insert(int(instruction.Destination.Number));
            }
        }
        for (int s = 0; s < instruction.SourceCount; ++s) {
            const ShaderSourceStruct& source = instruction.Sources[s];
            if (source.Type == D3DSPR_INPUT) {
                usage.inputs.insert(int(source.Number));
            } else if (source.Type == D3DSPR_CONST) {
                usage.constants.insert(int(source.Number));
                if (source.Number == 27) {
                    usage.range.insert(int(Swizzle_Component(source.Swizzle, 0)));
                }
            }
        }
    }
    return usage;
}

TEST(BumpShaderTexts, EachTextAssemblesAndUsesExactlyTheRegistersOfItsTable) {
    // Every vertex text except Tangent_Half_Vector_VS reads these constants: {0..4, 12..14,
    // 16..25}.
    const std::set<int> lit = Span(0, 4, Span(12, 14, Span(16, 25)));
    struct Row {
        const char* name;
        const char* text;
        UsageStruct expected;
    };
    const std::set<std::string> tangent_outputs = {"oPos", "oD0", "oD1", "oT0", "oT1"};
    const Row rows[] = {
        {"Vertex_Diffuse_VS", Vertex_Diffuse_VS, {Span(0, 3), {}, lit, {}, {"oPos", "oD0", "oT0"}}},
        {"Vertex_Specular_VS",
         Vertex_Specular_VS,
         {Span(0, 3), {}, Span(26, 26, Span(28, 28, lit)), {}, {"oPos", "oD0", "oD1", "oT0"}}},
        {"Tangent_Light_VS",
         Tangent_Light_VS,
         {Span(0, 6), {}, Span(27, 27, lit), {0, 1}, tangent_outputs}},
        {"Tangent_Light_Back_VS",
         Tangent_Light_Back_VS,
         {Span(0, 6), {}, Span(27, 27, lit), {0, 1}, tangent_outputs}},
        {"Tangent_Half_Vector_VS",
         Tangent_Half_Vector_VS,
         {{0, 1, 3, 4, 5, 6},
          {},
          Span(0, 4, {12, 13, 14, 16, 20, 26, 27, 28}),
          {2, 3},
          tangent_outputs}},
        {"Tangent_Light_Shade_VS",
         Tangent_Light_Shade_VS,
         {Span(0, 6), {}, Span(27, 27, lit), {0, 1}, tangent_outputs}},
        {"Tangent_Light_Shade_Specular_VS",
         Tangent_Light_Shade_Specular_VS,
         {Span(0, 6), {}, Span(26, 28, lit), {0, 1}, {"oPos", "oD0", "oD1", "oT0", "oT1", "oT2"}}},
        {"Projected_Texture_VS",
         Projected_Texture_VS,
         {{0, 1, 2, 4, 5, 6},
          {},
          Span(30, 33, Span(27, 27, lit)),
          {0, 1},
          {"oPos", "oD0", "oD1", "oT0"}}},
        {"Bump_Diffuse_PS", Bump_Diffuse_PS, {{0, 1}, {0, 1}, {}, {}, {}}},
        {"Bump_Specular_PS", Bump_Specular_PS, {{0, 1}, {0, 1, 2}, {}, {}, {}}},
        {"Projected_Texture_PS", Projected_Texture_PS, {{}, {0}, {}, {}, {}}},
    };
    for (const Row& row : rows) {
        std::string errors;
        const UsageStruct usage = Usage_Of(row.text, errors);
        EXPECT_EQ(errors, "") << row.name;
        EXPECT_EQ(usage.inputs, row.expected.inputs) << row.name;
        EXPECT_EQ(usage.textures, row.expected.textures) << row.name;
        EXPECT_EQ(usage.constants, row.expected.constants) << row.name;
        EXPECT_EQ(usage.range, row.expected.range) << row.name;
        EXPECT_EQ(usage.outputs, row.expected.outputs) << row.name;
    }
}

TEST(BumpShaderTexts, DeclarationsDescribeThe36And72ByteVertices) {
    // Element sizes by declaration type: float2, float3, colour.
    auto stride = [](const DWORD* tokens) {
        int bytes = 0;
        // Token 0 is skipped, and the walk stops at the end token 0xFFFFFFFF.
        for (int i = 1; tokens[i] != 0xFFFFFFFF; ++i) {
            // Bits 16 to 19 of an element token hold its data type. Types 1, 2 and 4 are float2 (8
            // bytes), float3 (12) and colour (4), and any other type adds 0.
            const DWORD type = (tokens[i] >> 16) & 0xF;
            bytes += type == 1 ? 8 : type == 2 ? 12 : type == 4 ? 4 : 0;
        }
        return bytes;
    };
    // 36 = position 12 + normal 12 + colour 4 + coordinates 8.
    EXPECT_EQ(stride(ShdBasicVertexDecl), 36);
    // The bump layout adds three float3 elements: 36 + 3 × 12 = 72.
    EXPECT_EQ(stride(ShdBumpVertexDecl), 72);
    // The first five tokens, the leading token and the four basic elements, are identical, so the
    // bump vertex begins with the basic one.
    EXPECT_EQ(std::memcmp(ShdBumpVertexDecl, ShdBasicVertexDecl, 5 * sizeof(DWORD)), 0);
    // 5 shared tokens + 3 basis elements + the end token = 9.
    EXPECT_EQ(std::size(ShdBumpVertexDecl), 9u);
}

} // namespace
