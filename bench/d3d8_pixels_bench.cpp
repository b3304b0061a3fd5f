// A frame of textured, lit cubes drawn through the Direct3D stand-in and straight to OpenGL on
// the device's own context: the same cube mesh, two textures, one directional light, a world
// matrix and a texture change per draw, a target with depth, finished with glFinish. Two loads:
// draw-bound (4000 small cubes on 256 x 256) and fill-bound (16 flat cubes covering 1024 x 1024).
// BM_Stand_In reports the program-cache hit rate and the programs built after the first frame
// (goal: none); BM_Stand_In_Versus_Plain_Gl runs both frames alternately and reports how fast
// the stand-in is relative to plain GL (goal: at least 0.85 draw-bound, 1 fill-bound).
#include <benchmark/benchmark.h>

#include "d3d8/adapters/adapter_list.h"
#include "d3d8/adapters/default_caps.h"
#include "d3d8/d3d8.h"
#include "d3d8/d3d8_test_control.h"

#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Each benchmark runs one of two loads, picked by its first argument. Each field feeds either
// World or the target size set in Scene::Open.
struct Load {
    int draws;
    UINT target; // width and height
    float size;  // of a cube across the view
    float depth; // of a cube along the view
    float spin;  // radians per draw
    bool grid;   // small cubes spread across the view, or all in the middle
};
// Draw-bound: 4000 cubes 0.08 wide in clip units, so each covers about 0.08 / 2 x 256 ≈ 10 pixels.
// Draw i is turned by 0.01 i radians.
constexpr Load DRAW_BOUND{4000, 256, 0.08f, 0.08f, 0.01f, true};
// Fill-bound: 16 cubes 2.2 wide, wider than the clip square of 2, all in the middle with no turn,
// so every draw covers the whole 1024 x 1024 target.
constexpr Load FILL_BOUND{16, 1024, 2.2f, 0.4f, 0.0f, false};
// Argument 0 picks DRAW_BOUND and any other value picks FILL_BOUND; the registrations below pass
// only 0 and 1.
const Load& Load_Of(const benchmark::State& state) {
    return state.range(0) == 0 ? DRAW_BOUND : FILL_BOUND;
}

// The fields follow FVF order with no padding: position at byte 0, normal at 12, colour at 24 and
// texture coordinates at 28, 36 bytes in all. Open_Plain_Gl's attribute offsets rely on this
// layout.
struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR diffuse;
    float u, v;
};
constexpr DWORD FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A unit cube: four vertices and two triangles per face.
void Cube(std::vector<Vertex>* vertices, std::vector<WORD>* indices) {
    // Face normals; each face is built by moving its corners half a unit out along its normal.
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f) {
        float nx = n[f][0], ny = n[f][1], nz = n[f][2];
        // Two axes across the face.
        float ax = ny != 0 || nz != 0 ? 1.0f : 0.0f, ay = nx != 0 ? 1.0f : 0.0f, az = 0.0f;
        // b is n × a, so n, a and b are mutually perpendicular. For n = (1,0,0) this gives a =
        // (0,1,0) and b = (0,0,1); for n = (0,1,0) it gives a = (1,0,0) and b = (0,0,-1).
        float bx = ny * az - nz * ay, by = nz * ax - nx * az, bz = nx * ay - ny * ax;
        // Index of the face's first vertex. Six faces of four vertices put the largest index at
        // 23, well within a WORD.
        WORD base = WORD(vertices->size());
        for (int c = 0; c < 4; ++c) {
            // Bit 0 of c picks the side along a and bit 1 the side along b, giving corners (-,-),
            // (+,-), (-,+), (+,+). Adding 0.5 maps each to texture coordinate 0 or 1, so every
            // face shows the whole texture.
            float s = (c & 1) ? 0.5f : -0.5f, t = (c & 2) ? 0.5f : -0.5f;
            // The vertex colour is white, so when the plain GL shader multiplies by it the light
            // is left unchanged.
            vertices->push_back({0.5f * nx + s * ax + t * bx, 0.5f * ny + s * ay + t * by,
                                 0.5f * nz + s * az + t * bz, nx, ny, nz, 0xFFFFFFFFu, s + 0.5f,
                                 t + 0.5f});
        }
        // Triangles (0,1,2) and (2,1,3) split the quad along the diagonal from corner 1 to corner
        // 2. Six faces give 24 vertices and 36 indices, so each draw is 12 triangles.
        for (WORD i : {0, 1, 2, 2, 1, 3}) {
            indices->push_back(WORD(base + i));
        }
    }
}

// Also used as the view and projection matrices, which makes world positions the clip positions
// directly.
D3DMATRIX Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// The world matrix of draw i: the cube turned by i, on a grid across the view or in the middle.
D3DMATRIX World(int i, const Load& load) {
    // The matrix is a turn about the y axis, scaled by size in x and y and by depth in z. It uses
    // D3D's row-vector layout, where row 4 holds the translation.
    float angle = load.spin * float(i);
    float c = std::cos(angle), s = std::sin(angle);
    D3DMATRIX m = Identity();
    m._11 = c * load.size;
    m._13 = -s * load.size;
    m._22 = load.size;
    m._31 = s * load.depth;
    m._33 = c * load.depth;
    if (load.grid) {
        // Ten columns and ten rows run from -0.9 to 0.9 in steps of 0.2, so draw 23 sits at x =
        // -0.3, y = -0.5. From draw 100 on the cells repeat, so the 4000 draw-bound cubes stack 40
        // to a cell, each at its own angle.
        m._41 = -0.9f + 0.2f * float(i % 10);
        m._42 = -0.9f + 0.2f * float((i / 10) % 10);
    }
    // Every cube is centred at depth 0.5, so a depth of 0.4 spans 0.3 to 0.7, inside the clip
    // range 0 to 1.
    m._43 = 0.5f;
    return m;
}

class Scene {
public:
    explicit Scene(const Load& load) : load_(load) {}

    bool Open() {
        // The adapter is installed before Direct3DCreate8; CreateDevice below asks for adapter 0.
        D3D8_Set_Adapters({D3D8_Builtin_Adapter()});
        // Without pixel output there is nothing to measure; the callers report this false as
        // having no OpenGL context.
        if (!d3d8core::Pixels_Available()) {
            return false;
        }
        d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = load_.target;
        p.BackBufferHeight = load_.target;
        p.BackBufferFormat = D3DFMT_A8R8G8B8;
        p.BackBufferCount = 1;
        p.SwapEffect = D3DSWAPEFFECT_DISCARD;
        p.hDeviceWindow = reinterpret_cast<HWND>(0x1000);
        p.Windowed = TRUE;
        // A D24S8 depth buffer gives D3DRS_ZENABLE something to test, and it matches the
        // depth-stencil texture on the GL side.
        p.EnableAutoDepthStencil = TRUE;
        p.AutoDepthStencilFormat = D3DFMT_D24S8;
        if (!d3d_ || d3d_->CreateDevice(0, D3DDEVTYPE_HAL, p.hDeviceWindow,
                                        D3DCREATE_MIXED_VERTEXPROCESSING, &p, &device_) != D3D_OK) {
            return false;
        }
        Cube(&vertices_, &indices_);
        device_->CreateVertexBuffer(UINT(vertices_.size() * sizeof(Vertex)), D3DUSAGE_WRITEONLY,
                                    FVF, D3DPOOL_MANAGED, &vertex_buffer_);
        // The size is in bytes: 36 indices of 2 bytes each for D3DFMT_INDEX16.
        device_->CreateIndexBuffer(UINT(indices_.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                   D3DPOOL_MANAGED, &index_buffer_);
        BYTE* data = nullptr;
        // An offset and size of 0 lock the whole buffer; the mesh is copied in once and never
        // changed.
        vertex_buffer_->Lock(0, 0, &data, 0);
        std::memcpy(data, vertices_.data(), vertices_.size() * sizeof(Vertex));
        vertex_buffer_->Unlock();
        index_buffer_->Lock(0, 0, &data, 0);
        std::memcpy(data, indices_.data(), indices_.size() * 2);
        index_buffer_->Unlock();
        // Two 8 x 8 checkerboards. XOR with t swaps the squares, so texel (0,0) is the non-white
        // colour in texture 0 and white in texture 1.
        for (int t = 0; t < 2; ++t) {
            device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &textures_[t]);
            D3DLOCKED_RECT locked{};
            textures_[t]->LockRect(0, &locked, nullptr, 0);
            for (UINT y = 0; y < 8; ++y) {
                for (UINT x = 0; x < 8; ++x) {
                    D3DCOLOR c = ((x ^ y ^ UINT(t)) & 1) ? 0xFFFFFFFFu : 0xFF4080C0u;
                    // Rows are stepped by the returned Pitch rather than by 32 bytes, since a
                    // locked row may be longer than its texels.
                    std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + 4 * x, &c, 4);
                }
            }
            textures_[t]->UnlockRect(0);
        }
        // The GL side is built after the mesh exists, because it uploads vertices_ and indices_.
        return Open_Plain_Gl();
    }

    // Runs whether or not Open succeeded. Every pointer and GL name starts null or zero, so a
    // partial setup is torn down only as far as it got.
    ~Scene() {
        if (device_) {
            // The texture, stream and indices are unbound first, so the device holds none of them
            // when they are released below.
            device_->SetTexture(0, nullptr);
            device_->SetStreamSource(0, nullptr, 0);
            device_->SetIndices(nullptr, 0);
            // GL objects can be deleted only while the device's context is current; if it cannot
            // be made current, they are left as they are.
            if (d3d8core::Make_Pixel_Context_Current(device_)) {
                glDeleteProgram(program_);
                glDeleteBuffers(2, buffers_);
                glDeleteVertexArrays(1, &vertex_array_);
                glDeleteTextures(2, gl_textures_);
                glDeleteTextures(2, targets_);
                glDeleteFramebuffers(1, &framebuffer_);
            }
            for (IDirect3DTexture8* texture : textures_) {
                if (texture) {
                    texture->Release();
                }
            }
            if (vertex_buffer_) {
                vertex_buffer_->Release();
            }
            if (index_buffer_) {
                index_buffer_->Release();
            }
            // The device is released after the resources created from it, and the Direct3D object
            // last.
            device_->Release();
        }
        if (d3d_) {
            d3d_->Release();
        }
    }

    // One frame through the stand-in.
    void Stand_In_Frame() {
        IDirect3DDevice8* d = device_;
        d->BeginScene();
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        // Identity view and projection leave World as the only transform, the same single matrix
        // the plain GL shader applies.
        D3DMATRIX identity = Identity();
        d->SetTransform(D3DTS_VIEW, &identity);
        d->SetTransform(D3DTS_PROJECTION, &identity);
        // All state is set again every frame, so every frame makes the same calls, the first one
        // included.
        d->SetRenderState(D3DRS_LIGHTING, TRUE);
        // 0x20 out of 0xFF in each channel is about 0.125, the constant the plain GL shader adds.
        d->SetRenderState(D3DRS_AMBIENT, 0xFF202020u);
        d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        // With no culling, both frames draw every face whatever its winding, matching
        // glDisable(GL_CULL_FACE) on the GL side.
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        D3DMATERIAL8 material{};
        material.Diffuse = material.Ambient = D3DCOLORVALUE{1, 1, 1, 1};
        d->SetMaterial(&material);
        D3DLIGHT8 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = D3DCOLORVALUE{1, 1, 1, 1};
        light.Direction = D3DVECTOR{0.3f, -0.5f, 0.8f};
        d->SetLight(0, &light);
        d->LightEnable(0, TRUE);
        // In D3D8, passing an FVF code to SetVertexShader selects fixed-function processing of
        // that vertex format.
        d->SetVertexShader(FVF);
        d->SetStreamSource(0, vertex_buffer_, sizeof(Vertex));
        d->SetIndices(index_buffer_, 0);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        for (int i = 0; i < load_.draws; ++i) {
            D3DMATRIX world = World(i, load_);
            d->SetTransform(D3DTS_WORLD, &world);
            // i & 1 alternates the two textures, so every draw changes the bound texture.
            d->SetTexture(0, textures_[i & 1]);
            // Draws the whole mesh: 24 vertices from index 0 and 36 / 3 = 12 triangles.
            d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, UINT(vertices_.size()), 0,
                                    UINT(indices_.size() / 3));
        }
        d->EndScene();
        // glFinish acts on the current context, so the device's context is made current first.
        // Waiting for the GPU makes each timed frame include its rendering.
        d3d8core::Make_Pixel_Context_Current(device_);
        glFinish();
    }

    // The same frame in plain GL on the same context.
    void Plain_Gl_Frame() {
        d3d8core::Make_Pixel_Context_Current(device_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glViewport(0, 0, GLsizei(load_.target), GLsizei(load_.target));
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program_);
        glBindVertexArray(vertex_array_);
        glActiveTexture(GL_TEXTURE0);
        // Unbinds any sampler object on unit 0, so the nearest filtering set on the textures
        // themselves applies.
        glBindSampler(0, 0);
        // This is the D3D light direction negated. D3D's direction points away from the light,
        // while the shader takes the dot product with a vector pointing towards it.
        glUniform3f(light_location_, -0.3f, 0.5f, -0.8f);
        for (int i = 0; i < load_.draws; ++i) {
            D3DMATRIX world = World(i, load_);
            // GL reads D3D's row-major matrix as column-major, so it arrives transposed, and
            // u_world * v in the shader equals D3D's v * M.
            glUniformMatrix4fv(world_location_, 1, GL_FALSE, &world.m[0][0]);
            glBindTexture(GL_TEXTURE_2D, gl_textures_[i & 1]);
            glDrawElements(GL_TRIANGLES, GLsizei(indices_.size()), GL_UNSIGNED_SHORT, nullptr);
        }
        glFinish();
    }

    IDirect3DDevice8* Device() const { return device_; }

private:
    bool Open_Plain_Gl() {
        if (!d3d8core::Make_Pixel_Context_Current(device_)) {
            return false;
        }
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glGenTextures(2, targets_);
        // The colour target is RGBA8, matching D3DFMT_A8R8G8B8, and has no initial data because it
        // is cleared every frame.
        glBindTexture(GL_TEXTURE_2D, targets_[0]);
        const GLsizei target = GLsizei(load_.target);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target, target, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targets_[0], 0);
        glBindTexture(GL_TEXTURE_2D, targets_[1]);
        // A depth-stencil texture matching D3DFMT_D24S8, attached as both depth and stencil.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, target, target, 0, GL_DEPTH_STENCIL,
                     GL_UNSIGNED_INT_24_8, nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                               targets_[1], 0);
        glGenTextures(2, gl_textures_);
        for (int t = 0; t < 2; ++t) {
            std::vector<D3DCOLOR> texels(64);
            for (UINT y = 0; y < 8; ++y) {
                for (UINT x = 0; x < 8; ++x) {
                    // The same checkerboards as in Open. A D3DCOLOR held in memory on a
                    // little-endian host has its bytes in B, G, R, A order, hence GL_BGRA on
                    // upload.
                    texels[y * 8 + x] = ((x ^ y ^ UINT(t)) & 1) ? 0xFFFFFFFFu : 0xFF4080C0u;
                }
            }
            glBindTexture(GL_TEXTURE_2D, gl_textures_[t]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         texels.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            // A single level with nearest filtering makes the textures complete without mipmaps.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        }
        // The vertex array records the buffers and the attribute layout below, so each frame only
        // has to bind it.
        glGenVertexArrays(1, &vertex_array_);
        glBindVertexArray(vertex_array_);
        glGenBuffers(2, buffers_);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)),
                     vertices_.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * 2), indices_.data(),
                     GL_STATIC_DRAW);
        // Locations 0, 3, 5 and 7 match the vertex shader's layout qualifiers; offsets 12, 24 and
        // 28 follow Vertex.
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(12));
        glEnableVertexAttribArray(5);
        // A size of GL_BGRA with normalized unsigned bytes reads the D3DCOLOR's bytes in B, G, R,
        // A order and gives the shader red, green, blue and alpha in the range 0 to 1.
        glVertexAttribPointer(5, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<const void*>(24));
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(28));
        // The lighting is done by hand in the shader: ambient 0.125 plus vertex colour times the
        // clamped cosine to the light, with y mirrored in clip space. The fragment shader then
        // modulates the result by the texture.
        const char* vertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec3 a_normal;
layout(location = 5) in vec4 a_diffuse;
layout(location = 7) in vec2 a_uv;
uniform mat4 u_world;
uniform vec3 u_light;
out vec4 v_colour;
out vec2 v_uv;
void main() {
    gl_Position = u_world * vec4(a_position, 1.0);
    gl_Position.y = -gl_Position.y;
    vec3 n = mat3(u_world) * a_normal;
    v_colour = vec4(clamp(vec3(0.125) + a_diffuse.rgb * max(dot(n, u_light), 0.0), 0.0, 1.0), 1.0);
    v_uv = a_uv;
})";
        const char* fragment = R"(#version 330 core
in vec4 v_colour;
in vec2 v_uv;
uniform sampler2D u_texture;
out vec4 o_colour;
void main() { o_colour = texture(u_texture, v_uv) * v_colour; })";
        program_ = glCreateProgram();
        for (auto [kind, text] :
             {std::pair{GL_VERTEX_SHADER, vertex}, {GL_FRAGMENT_SHADER, fragment}}) {
            GLuint shader = glCreateShader(kind);
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            glAttachShader(program_, shader);
            // Deleting a shader after attaching it only flags it; it lives until the program is
            // deleted.
            glDeleteShader(shader);
        }
        // Compile status is not read on its own; a failed compile shows up as a failed link.
        glLinkProgram(program_);
        GLint linked = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &linked);
        // u_texture is never looked up; it keeps its default value of 0, the unit bound each
        // frame.
        world_location_ = glGetUniformLocation(program_, "u_world");
        light_location_ = glGetUniformLocation(program_, "u_light");
        return linked == GL_TRUE &&
               glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    Load load_;
    IDirect3D8* d3d_ = nullptr;
    IDirect3DDevice8* device_ = nullptr;
    IDirect3DVertexBuffer8* vertex_buffer_ = nullptr;
    IDirect3DIndexBuffer8* index_buffer_ = nullptr;
    IDirect3DTexture8* textures_[2] = {};
    std::vector<Vertex> vertices_;
    std::vector<WORD> indices_;
    // targets_ holds the colour target then the depth-stencil target; buffers_ holds vertices then
    // indices.
    GLuint framebuffer_ = 0, targets_[2] = {}, gl_textures_[2] = {}, buffers_[2] = {};
    GLuint vertex_array_ = 0, program_ = 0;
    // Stays -1 if the name is not found, and glUniform calls with -1 do nothing.
    GLint world_location_ = -1, light_location_ = -1;
};

void BM_Stand_In(benchmark::State& state) {
    Scene scene(Load_Of(state));
    if (!scene.Open()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    scene.Stand_In_Frame(); // the first frame builds the programs
    // Stats are taken after the first frame, so the counters cover only the timed frames.
    d3d8core::PixelStats first = d3d8core::Pixel_Stats(scene.Device());
    for (auto _ : state) {
        scene.Stand_In_Frame();
    }
    d3d8core::PixelStats last = d3d8core::Pixel_Stats(scene.Device());
    double lookups = double(last.program_lookups - first.program_lookups);
    // Hits over lookups during the timed frames, or 0 when no lookups happened; a value of 1 means
    // every program was found in the cache.
    state.counters["cache_hit_rate"] =
        lookups > 0 ? double(last.program_hits - first.program_hits) / lookups : 0.0;
    state.counters["programs_built_after_first_frame"] =
        double(last.programs_built - first.programs_built);
    // kIsRate divides by the elapsed time, so 10 iterations of 4000 draws in 0.5 s show 80000
    // draws per second.
    state.counters["draws_per_second"] = benchmark::Counter(
        double(Load_Of(state).draws) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Stand_In)->ArgName("fill_bound")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Plain GL alone, for comparison with BM_Stand_In; the frame before the loop is not timed.
void BM_Plain_Gl(benchmark::State& state) {
    Scene scene(Load_Of(state));
    if (!scene.Open()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    scene.Plain_Gl_Frame();
    for (auto _ : state) {
        scene.Plain_Gl_Frame();
    }
    state.counters["draws_per_second"] = benchmark::Counter(
        double(Load_Of(state).draws) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Plain_Gl)->ArgName("fill_bound")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Both frames alternately; speed_ratio is plain GL time over stand-in time.
void BM_Stand_In_Versus_Plain_Gl(benchmark::State& state) {
    Scene scene(Load_Of(state));
    if (!scene.Open()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    // One untimed frame of each side, so neither side's first-use cost falls inside the loop.
    scene.Stand_In_Frame();
    scene.Plain_Gl_Frame();
    using Clock = std::chrono::steady_clock;
    Clock::duration stand_in{}, plain{};
    // The two sides are timed with the same clock within the same iterations and summed
    // separately.
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        scene.Stand_In_Frame();
        Clock::time_point middle = Clock::now();
        scene.Plain_Gl_Frame();
        plain += Clock::now() - middle;
        stand_in += middle - start;
    }
    state.counters["speed_ratio"] = std::chrono::duration<double>(plain).count() /
                                    std::max(1e-9, std::chrono::duration<double>(stand_in).count());
}
BENCHMARK(BM_Stand_In_Versus_Plain_Gl)
    ->ArgName("fill_bound")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
