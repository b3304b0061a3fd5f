/*
 * Compiles and links GL programs on demand and caches them by the key words a GlProgramSource
 * appends for a draw. Find refills the reused key_ from the source and looks it up. On a miss it
 * calls Build, which takes the vertex and fragment text, compiles both, and links them with
 * o_color on draw buffer 0. Build then makes the program current so the source's Prepare can find
 * uniform slots and set sampler units. A GlProgram keeps the last vec4 values sent to each slot,
 * so Send skips uploads that would repeat them.
 */
#include "d3d8/gl/gl_program_cache.h"

#include "win32/debug/debug.h"

#include <cstring>

namespace d3d8gl {
namespace {

// Returns the compiled shader name. On failure it returns 0 after deleting the shader and copying
// its info log into *log; the log holds at most 2047 characters and the buffer's initial zeros
// terminate it.
GLuint Compile(GLenum kind, const std::string& text, std::string* log) {
    GLuint shader = glCreateShader(kind);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) {
        return shader;
    }
    char buffer[2048] = {};
    glGetShaderInfoLog(shader, sizeof buffer - 1, nullptr, buffer);
    *log = buffer;
    glDeleteShader(shader);
    return 0;
}

} // namespace

GlProgram::~GlProgram() {
    glDeleteProgram(name_);
}

// Grows the slot table so slot numbers need not arrive in order. Gaps keep location -1, which Send
// treats as absent, and so does a uniform the linker removed.
void GlProgram::Add_Slot(size_t slot, const char* uniform) {
    if (slots_.size() <= slot) {
        slots_.resize(slot + 1);
    }
    slots_[slot].location = glGetUniformLocation(name_, uniform);
}

void GlProgram::Send(size_t slot, const float* vec4s, size_t count) {
    if (slot >= slots_.size() || slots_[slot].location < 0) {
        return;
    }
    std::vector<float>& sent = slots_[slot].sent;
    size_t floats = count * 4;
    // Both the length and the bytes must match. Sending 2 vec4s after 3 were kept compares 8
    // floats with 12, so the values are uploaded.
    if (sent.size() == floats && std::memcmp(sent.data(), vec4s, floats * sizeof(float)) == 0) {
        return;
    }
    sent.assign(vec4s, vec4s + floats);
    glUniform4fv(slots_[slot].location, GLsizei(count), vec4s);
}

void GlProgram::Set_Sampler(const char* uniform, GLint unit) {
    GLint location = glGetUniformLocation(name_, uniform);
    if (location >= 0) {
        glUniform1i(location, unit);
    }
}

// Each word is xored in and then multiplied, so word order changes the result. The final xor folds
// the high 32 bits into the low ones for a 32-bit size_t.
size_t GlProgramCache::Key_Hash::operator()(const std::vector<uint32_t>& key) const {
    uint64_t hash = 1469598103934665603ull;
    for (uint32_t word : key) {
        hash = (hash ^ word) * 1099511628211ull;
    }
    return size_t(hash ^ (hash >> 32));
}

GlProgramCache::~GlProgramCache() {
    Clear();
}

void GlProgramCache::Clear() {
    programs_.clear();
}

GlProgram* GlProgramCache::Find(GlProgramSource& source, const DrawInputs& inputs) {
    key_.clear();
    source.Key(inputs, key_);
    ++stats_.program_lookups;
    auto found = programs_.find(key_);
    if (found != programs_.end()) {
        ++stats_.program_hits;
        return found->second.get();
    }
    // The key is stored even when Build returns null, so later lookups for it hit the null entry
    // and are counted as hits.
    std::unique_ptr<GlProgram> program = Build(source, inputs);
    GlProgram* result = program.get();
    programs_.emplace(key_, std::move(program)); // a failed build stays null: no retry
    return result;
}

std::unique_ptr<GlProgram> GlProgramCache::Build(GlProgramSource& source,
                                                 const DrawInputs& inputs) {
    ProgramText text = source.Text(inputs);
    std::string log;
    GLuint vertex = Compile(GL_VERTEX_SHADER, text.vertex, &log);
    // The fragment shader is compiled only if the vertex one compiled, so log holds the first
    // failure.
    GLuint fragment = vertex ? Compile(GL_FRAGMENT_SHADER, text.fragment, &log) : 0;
    GLuint name = 0;
    if (vertex && fragment) {
        name = glCreateProgram();
        glAttachShader(name, vertex);
        glAttachShader(name, fragment);
        // The fragment output binding must be set before linking, because it takes effect at link
        // time.
        glBindFragDataLocation(name, 0, "o_color");
        glLinkProgram(name);
        GLint ok = GL_FALSE;
        glGetProgramiv(name, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            char buffer[2048] = {};
            glGetProgramInfoLog(name, sizeof buffer - 1, nullptr, buffer);
            log = buffer;
            glDeleteProgram(name);
            name = 0;
        }
    }
    // Both shaders are deleted whether or not linking worked; an attached shader lives on inside
    // the program until the program is deleted.
    if (vertex) {
        glDeleteShader(vertex);
    }
    if (fragment) {
        glDeleteShader(fragment);
    }
    if (!name) {
        std::string message = "Direct3D 8 stand-in: a GL program did not build: " + log + "\n";
        OutputDebugStringA(message.c_str());
        return nullptr;
    }
    ++stats_.programs_built;
    auto program = std::make_unique<GlProgram>(name);
    // The program is made current through the state cache before Prepare, because the glUniform1i
    // calls in Set_Sampler act on the current program.
    state_.Use_Program(name);
    source.Prepare(*program);
    return program;
}

} // namespace d3d8gl
