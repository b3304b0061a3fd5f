#pragma once
// GL programs for draws, compiled once per key and kept. A program source turns the device state
// of a draw into a key (equal keys, equal GLSL), the GLSL text, and the uniform values; the
// fixed-function pipeline is one source, a translation of vertex and pixel shader tokens
// plugs in as another.

#include "d3d8/gl/gl_resources.h"
#include "d3d8/gl/gl_vertex_layout.h"

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace d3d8gl {

// What a source reads for one draw.
struct DrawInputs {
    const d3d8core::DeviceState* state = nullptr;
    const VertexLayout* layout = nullptr;
    SampledTexture
        textures[D3D8_MAX_TEXTURE_STAGES]; // what each stage samples (texture 0: nothing bound)
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    bool clip_control = false; // GL clips z to [0, w]; otherwise the vertex shader remaps z
    float target_width = 1.0f;
    float target_height = 1.0f;
};

struct ProgramText {
    std::string vertex;
    std::string fragment;
};

// A linked program with its uniform slots and the values last sent to each.
class GlProgram {
public:
    explicit GlProgram(GLuint name) : name_(name) {}
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint Name() const { return name_; }
    // Finds the uniform `vec4 name[...]` (or `name`) for slot number `slot`.
    void Add_Slot(size_t slot, const char* uniform);
    // Sends `count` vec4s to a slot unless they equal what it holds.
    void Send(size_t slot, const float* vec4s, size_t count);
    void Set_Sampler(const char* uniform, GLint unit);

private:
    struct Slot {
        GLint location = -1;
        std::vector<float> sent;
    };
    GLuint name_;
    std::vector<Slot> slots_;
};

class GlProgramSource {
public:
    virtual ~GlProgramSource() = default;
    // Whether this source can draw the inputs.
    virtual bool Draws(const DrawInputs& inputs) const = 0;
    // Appends the words that decide the program's text. The first word names the source.
    virtual void Key(const DrawInputs& inputs, std::vector<uint32_t>& key) const = 0;
    virtual ProgramText Text(const DrawInputs& inputs) const = 0;
    // After linking: uniform slots and sampler units.
    virtual void Prepare(GlProgram& program) const = 0;
    // Before each draw with the program.
    virtual void Set_Uniforms(const DrawInputs& inputs, GlProgram& program) = 0;
};

class GlProgramCache {
public:
    GlProgramCache(GlStateCache& state, d3d8core::PixelStats& stats)
        : state_(state), stats_(stats) {}
    ~GlProgramCache();

    // The program for the inputs, built on first use; null when it does not compile (said
    // once per key through the debugger output).
    GlProgram* Find(GlProgramSource& source, const DrawInputs& inputs);
    // Deletes every program (the context is going back to the pool).
    void Clear();

private:
    struct Key_Hash {
        size_t operator()(const std::vector<uint32_t>& key) const;
    };
    std::unique_ptr<GlProgram> Build(GlProgramSource& source, const DrawInputs& inputs);

    GlStateCache& state_;
    d3d8core::PixelStats& stats_;
    std::vector<uint32_t> key_; // reused between draws
    std::unordered_map<std::vector<uint32_t>, std::unique_ptr<GlProgram>, Key_Hash> programs_;
};

} // namespace d3d8gl
