// Render states, stage states, transforms, lights, material, viewport, clip planes, palettes,
// state blocks, scenes and Clear.

#include "d3d8/core/device.h"
#include "d3d8/core/formats.h"
#include "d3d8/core/globals.h"
#include "d3d8/core/matrix.h"
#include "d3d8/d3d8_render_state_table.h"
#include "d3d8/d3d8_stage_state_table.h"

#include "bytes/byte_order.h"

#include <algorithm>
#include <cstring>

namespace d3d8core {
namespace {

// Accepts only the view and projection matrices, the eight texture matrices and world matrices in
// 256..511; any other value, including ones between those ranges, is rejected by the three
// transform methods below.
bool Valid_Transform(DWORD type) {
    return type == D3DTS_VIEW || type == D3DTS_PROJECTION ||
           (type >= D3DTS_TEXTURE0 && type <= D3DTS_TEXTURE7) || (type >= 256 && type < 512);
}

} // namespace

// Brings the whole device state back to its starting values. Every render state is zeroed first so
// that states missing from the table read as 0, and then each table row writes its initial value.
// Clearing the state hash flag makes the next user of the state recompute it.
void Device::Set_Default_States() {
    DeviceState& s = state_;
    state_hash_known_ = false;
    std::fill(std::begin(s.render_states), std::end(s.render_states), 0u);
    DWORD* rs = s.render_states;
    for (const D3D8RenderStateRow& row : D3D8_RENDER_STATES) {
        rs[row.state] = row.initial;
    }
    // With an automatic depth surface, depth testing starts on rather than at the table's value.
    if (s.present_parameters.EnableAutoDepthStencil) {
        rs[D3DRS_ZENABLE] = D3DZB_TRUE;
    }
    // A device created for software vertex processing must report that render state as set,
    // because SetRenderState refuses to turn it off on such a device.
    if (s.creation.BehaviorFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) {
        rs[D3DRS_SOFTWAREVERTEXPROCESSING] = TRUE;
    }

    // Stage states are zeroed up to the full limit and then filled from the table; the initial
    // value is taken per stage, so one row can start differently on different stages.
    for (DWORD stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage) {
        DWORD* ts = s.stage_states[stage];
        std::fill(ts, ts + D3D8_STAGE_STATE_LIMIT, 0u);
        for (const D3D8StageStateRow& row : D3D8_STAGE_STATES) {
            ts[row.state] = D3D8_Stage_State_Initial(row, stage);
        }
    }
    // Emptying the maps means GetTransform and MultiplyTransform treat every matrix as identity
    // again, GetLight reports each light as never set, and each clip plane reads back as zeros.
    s.transforms.clear();
    s.lights.clear();
    s.light_enabled.clear();
    s.material = D3DMATERIAL8{};
    s.clip_planes.clear();
    s.clip_status = D3DCLIPSTATUS8{};
    s.vertex_shader = 0;
    s.pixel_shader = 0;
    std::memset(s.vertex_shader_constants, 0, sizeof s.vertex_shader_constants);
    std::memset(s.pixel_shader_constants, 0, sizeof s.pixel_shader_constants);
    // The viewport covers the whole current render target, so it has to be reset after the target
    // is in place.
    s.viewport = Full_Viewport(As_Surface(s.render_target));
    s.in_scene = false;
}

HRESULT Device::BeginScene() {
    Enter("BeginScene");
    // Scenes do not nest: a second BeginScene before EndScene is refused and leaves the scene
    // open.
    if (state_.in_scene) {
        return Violation("BeginScene inside a scene");
    }
    state_.in_scene = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    Enter("EndScene");
    if (!state_.in_scene) {
        return Violation("EndScene without BeginScene");
    }
    state_.in_scene = false;
    // Only a completed BeginScene/EndScene pair adds to the scene count.
    ++state_.scenes;
    return D3D_OK;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                      DWORD stencil) {
    // The depth goes into the call record as its float bits, so the record holds integer arguments
    // only.
    Enter("Clear", {count, Arg(rects), flags, color, ByteOrder::Bits_From_Float(z), stencil});
    // A zero mask and any bit outside target, z-buffer and stencil are both refused before
    // anything is touched.
    if (flags == 0 || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL))) {
        return Violation("Clear with no or unknown flags");
    }
    if (count != 0 && !rects) {
        return Violation("Clear with a rectangle count and no rectangles");
    }
    Surface* target = As_Surface(state_.render_target);
    Surface* depth = As_Surface(state_.depth_stencil);
    // Both depth and stencil clears need a depth surface; this check comes before the stencil
    // check, which reads that surface's format.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depth) {
        return Violation("Clear of depth or stencil without a depth surface");
    }
    if ((flags & D3DCLEAR_STENCIL) && !Has_Stencil(depth->Format())) {
        return Violation("Clear of stencil on a depth surface without stencil");
    }
    // The test is written so that a NaN depth passes it.
    if (z < 0.0f || z > 1.0f) {
        return Violation("Clear with a depth outside 0..1");
    }
    // While the device is lost, a valid Clear reports success and writes nothing.
    if (Is_Lost()) {
        return D3D_OK;
    }
    const D3DVIEWPORT8& v = state_.viewport;
    std::vector<D3DRECT> areas;
    // The viewport as a rectangle with exclusive right and bottom edges, for example X=10,
    // Width=100 gives x1=10 and x2=110.
    D3DRECT port{LONG(v.X), LONG(v.Y), LONG(v.X + v.Width), LONG(v.Y + v.Height)};
    // With no rectangles the whole viewport is cleared.
    if (count == 0) {
        areas.push_back(port);
    }
    // Each rectangle is cut to the viewport. With a viewport of 0,0,640,480, the rectangle
    // (-10,-10,100,100) becomes (0,0,100,100). A rectangle wholly outside the viewport ends with
    // x2 <= x1 or y2 <= y1, and the fill loops then write nothing.
    for (DWORD i = 0; i < count; ++i) {
        areas.push_back(D3DRECT{std::max(rects[i].x1, port.x1), std::max(rects[i].y1, port.y1),
                                std::min(rects[i].x2, port.x2), std::min(rects[i].y2, port.y2)});
    }
    // The pixel path gets the first chance to clear. Success there ends the call, and no CPU copy
    // is touched.
    if (PixelPath* pixels = Pixels_For_Drawing()) {
        if (pixels->Clear(areas, flags, color, z, stencil)) {
            return D3D_OK;
        }
    }
    // Before the CPU writes, the pixel path is told about each surface to be written, so the CPU
    // copy is current first.
    if (pixels_) {
        if ((flags & D3DCLEAR_TARGET) && target) {
            pixels_->Before_Cpu_Access(*target);
        }
        if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && depth) {
            pixels_->Before_Cpu_Access(*depth);
        }
    }
    // Writes one pixel at a time inside the rectangle, also cut to the surface's own size and to
    // zero at the top-left. The address of each pixel is its row times the pitch plus its column
    // times the format's bytes per pixel.
    auto fill = [](Surface* surface, const D3DRECT& area, auto&& write) {
        LONG x2 = std::min<LONG>(area.x2, LONG(surface->Width()));
        LONG y2 = std::min<LONG>(area.y2, LONG(surface->Height()));
        UINT bytes = Format_Bytes(surface->Format());
        for (LONG y = std::max<LONG>(area.y1, 0); y < y2; ++y) {
            for (LONG x = std::max<LONG>(area.x1, 0); x < x2; ++x) {
                write(surface->Bits() + size_t(y) * surface->Pitch() + size_t(x) * bytes);
            }
        }
    };
    for (const D3DRECT& area : areas) {
        if ((flags & D3DCLEAR_TARGET) && target) {
            // The colour goes through the target format's own packing, so the same ARGB value
            // suits any target format.
            fill(target, area, [&](BYTE* p) { Write_Argb(target->Format(), color, p); });
        }
        if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && depth) {
            D3DFORMAT f = depth->Format();
            fill(depth, area, [&](BYTE* p) {
                // For a 16-bit depth surface, D15S1 keeps its top bit as stencil and scales z to
                // 15 bits, and other formats use all 16 bits. With z=0.5, D15S1 gets
                // 0x7FFF*0.5+0.5 = 16384 (0x4000) with the stencil bit kept, and other formats get
                // 32768 (0x8000).
                if (Format_Bytes(f) == 2) {
                    WORD value = ByteOrder::Get_U16(p);
                    if (flags & D3DCLEAR_ZBUFFER) {
                        value = WORD((f == D3DFMT_D15S1 ? 0x7FFF : 0xFFFF) * z + 0.5f) |
                                (value & (f == D3DFMT_D15S1 ? 0x8000 : 0));
                    }
                    // Only bit 0 of the stencil value fits, placed in bit 15; on other 16-bit
                    // formats a stencil request changes nothing here.
                    if ((flags & D3DCLEAR_STENCIL) && f == D3DFMT_D15S1) {
                        value = WORD((value & 0x7FFF) | ((stencil & 1) << 15));
                    }
                    ByteOrder::Put_U16(p, value);
                } else {
                    // For 32-bit surfaces, D32 stores the float's bits as they are. Other formats
                    // put 24-bit depth in the high bytes and keep the low byte: z=0.5 gives
                    // 0xFFFFFF*0.5+0.5 = 0x800000, shifted to 0x80000000, with the old low byte
                    // OR-ed back in.
                    DWORD value = ByteOrder::Get_U32(p);
                    if (flags & D3DCLEAR_ZBUFFER) {
                        value = f == D3DFMT_D32
                                    ? ByteOrder::Bits_From_Float(z)
                                    : (DWORD(0xFFFFFF * z + 0.5f) << 8) | (value & 0xFF);
                    }
                    // The stencil is cut to 8 bits and overwrites only the low byte, which the
                    // depth write above left alone.
                    if ((flags & D3DCLEAR_STENCIL) && Has_Stencil(f)) {
                        value = (value & 0xFFFFFF00u) | (stencil & 0xFF);
                    }
                    ByteOrder::Put_U32(p, value);
                }
            });
        }
    }
    if (pixels_) {
        // The pixel path could not clear: its copies follow the CPU ones.
        if ((flags & D3DCLEAR_TARGET) && target) {
            pixels_->After_Cpu_Write(*target, nullptr);
        }
        if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && depth) {
            pixels_->After_Cpu_Write(*depth, nullptr);
        }
    }
    return D3D_OK;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    Enter("SetTransform", {state});
    if (!matrix || !Valid_Transform(state)) {
        return Violation("SetTransform of type " + std::to_string(state));
    }
    // The matrix is stored as given. Storing a transform creates its entry in the map, so from
    // then on GetTransform returns this value and not identity.
    state_.transforms[state] = *matrix;
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    Enter("GetTransform", {state});
    if (!matrix || !Valid_Transform(state)) {
        return Violation("GetTransform of type " + std::to_string(state));
    }
    auto found = state_.transforms.find(state);
    *matrix = found == state_.transforms.end() ? Identity() : found->second;
    return D3D_OK;
}

HRESULT Device::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    Enter("MultiplyTransform", {state});
    if (!matrix || !Valid_Transform(state)) {
        return Violation("MultiplyTransform of type " + std::to_string(state));
    }
    auto found = state_.transforms.find(state);
    D3DMATRIX current = found == state_.transforms.end() ? Identity() : found->second;
    // The new matrix is the left factor, the stored or identity matrix the right one; the argument
    // order of Multiply sets which way the product goes.
    state_.transforms[state] = Multiply(*matrix, current);
    return D3D_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT8* viewport) {
    // A null viewport is recorded as zeros before it is refused.
    Enter("SetViewport", {viewport ? viewport->X : 0u, viewport ? viewport->Y : 0u,
                          viewport ? viewport->Width : 0u, viewport ? viewport->Height : 0u});
    if (!viewport) {
        return Violation("SetViewport without a viewport");
    }
    Surface* target = As_Surface(state_.render_target);
    // The sums are done in 64 bits so that a large X plus Width cannot wrap past the target size.
    // Without a render target only the zero-size check applies.
    if (viewport->Width == 0 || viewport->Height == 0 ||
        (target && (uint64_t(viewport->X) + viewport->Width > target->Width() ||
                    uint64_t(viewport->Y) + viewport->Height > target->Height()))) {
        return Violation("SetViewport outside the render target");
    }
    // Written as a positive test so that a NaN in MinZ or MaxZ fails it; MinZ equal to MaxZ is
    // allowed.
    if (!(viewport->MinZ >= 0.0f && viewport->MaxZ <= 1.0f && viewport->MinZ <= viewport->MaxZ)) {
        return Violation("SetViewport with a depth range outside 0..1");
    }
    state_.viewport = *viewport;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT8* viewport) {
    Enter("GetViewport");
    if (!viewport) {
        return Violation("GetViewport without a record");
    }
    *viewport = state_.viewport;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL8* material) {
    Enter("SetMaterial", {Arg(material)});
    if (!material) {
        return Violation("SetMaterial without a material");
    }
    state_.material = *material;
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL8* material) {
    Enter("GetMaterial");
    if (!material) {
        return Violation("GetMaterial without a record");
    }
    *material = state_.material;
    return D3D_OK;
}

HRESULT Device::SetLight(DWORD index, const D3DLIGHT8* light) {
    Enter("SetLight", {index, light ? DWORD(light->Type) : 0u});
    if (!light) {
        return Violation("SetLight without a light");
    }
    if (light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL) {
        return Violation("SetLight with an unknown light type");
    }
    // A NaN or negative range fails this test. Directional lights are exempt because they have no
    // range to check.
    if (light->Type != D3DLIGHT_DIRECTIONAL && !(light->Range >= 0.0f)) {
        return Violation("SetLight with a negative range");
    }
    // Theta must be non-negative and no larger than Phi, and Phi may not go above pi (the bound is
    // 3.1416). These angles are checked only for spot lights.
    if (light->Type == D3DLIGHT_SPOT &&
        !(light->Theta >= 0.0f && light->Phi >= light->Theta && light->Phi <= 3.1416f)) {
        return Violation("SetLight with spot angles out of order");
    }
    // Spot and directional lights need a direction that is not exactly zero; a point light has no
    // direction to check.
    if (light->Type != D3DLIGHT_POINT && light->Direction.x == 0.0f && light->Direction.y == 0.0f &&
        light->Direction.z == 0.0f) {
        return Violation("SetLight with a zero direction");
    }
    // Any index is accepted; lights live in a map keyed by index, so the indices need not be
    // contiguous.
    state_.lights[index] = *light;
    return D3D_OK;
}

HRESULT Device::GetLight(DWORD index, D3DLIGHT8* light) {
    Enter("GetLight", {index});
    auto found = state_.lights.find(index);
    // A light only enabled through LightEnable also counts as set here, because LightEnable stores
    // a default light for it.
    if (!light || found == state_.lights.end()) {
        return Violation("GetLight of light " + std::to_string(index) + " never set");
    }
    *light = found->second;
    return D3D_OK;
}

HRESULT Device::LightEnable(DWORD index, BOOL enable) {
    Enter("LightEnable", {index, uint64_t(enable)});
    // A MaxActiveLights of 0 puts no limit on enabling. Turning a light off is never limited.
    if (enable && caps_.MaxActiveLights != 0) {
        size_t active = 0;
        // Counts the enabled lights other than this one. With MaxActiveLights 8 and eight others
        // on, enabling a ninth is refused, but enabling one of the eight again is not.
        for (const auto& entry : state_.light_enabled) {
            active += (entry.second && entry.first != index) ? 1 : 0;
        }
        // With the software vertex processing render state set, the hardware light limit does not
        // apply.
        if (active >= caps_.MaxActiveLights &&
            !state_.render_states[D3DRS_SOFTWAREVERTEXPROCESSING]) {
            return Violation("LightEnable beyond the device's active lights");
        }
    }
    if (state_.lights.find(index) == state_.lights.end()) {
        // A light enabled before it was set is the default white directional light.
        D3DLIGHT8 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
        light.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
        state_.lights[index] = light;
    }
    // The light keeps its entry when disabled, so GetLight and GetLightEnable still find it.
    state_.light_enabled[index] = enable != FALSE;
    return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD index, BOOL* enable) {
    Enter("GetLightEnable", {index});
    auto found = state_.light_enabled.find(index);
    // The check uses the lights map, not the enable map: a light that was set but never enabled
    // reads back as FALSE and is not an error.
    if (!enable || state_.lights.find(index) == state_.lights.end()) {
        return Violation("GetLightEnable of light " + std::to_string(index) + " never set");
    }
    *enable = (found != state_.light_enabled.end() && found->second) ? TRUE : FALSE;
    return D3D_OK;
}

HRESULT Device::SetClipPlane(DWORD index, const float* plane) {
    Enter("SetClipPlane", {index});
    // At least one plane index is always accepted, even when the caps report no user clip planes.
    if (!plane || index >= std::max<DWORD>(caps_.MaxUserClipPlanes, 1)) {
        return Violation("SetClipPlane " + std::to_string(index));
    }
    // Exactly four floats are copied from the caller's array, the plane's coefficients.
    state_.clip_planes[index] = std::vector<float>(plane, plane + 4);
    return D3D_OK;
}

HRESULT Device::GetClipPlane(DWORD index, float* plane) {
    Enter("GetClipPlane", {index});
    if (!plane || index >= std::max<DWORD>(caps_.MaxUserClipPlanes, 1)) {
        return Violation("GetClipPlane " + std::to_string(index));
    }
    auto found = state_.clip_planes.find(index);
    for (int i = 0; i < 4; ++i) {
        // A plane never set reads back as four zeros.
        plane[i] = found == state_.clip_planes.end() ? 0.0f : found->second[i];
    }
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    Enter("SetRenderState", {state, value});
    // Only states listed in the render state table are accepted, so the table both limits the
    // indices into render_states and sets which states exist.
    if (D3D8_Render_State(state) == nullptr) {
        return Violation("SetRenderState of unknown state " + std::to_string(state));
    }
    // The software processing flag cannot contradict how the device was created: hardware devices
    // refuse turning it on, software devices refuse turning it off, and mixed devices may switch
    // it.
    if (state == D3DRS_SOFTWAREVERTEXPROCESSING) {
        DWORD behavior = state_.creation.BehaviorFlags;
        if ((behavior & D3DCREATE_HARDWARE_VERTEXPROCESSING) && value) {
            return Violation("software vertex processing on a hardware device");
        }
        if ((behavior & D3DCREATE_SOFTWARE_VERTEXPROCESSING) && !value) {
            return Violation("hardware vertex processing on a software device");
        }
    }
    // While recording, every accepted set is added in call order, repeats included;
    // ApplyStateBlock replays them in that order, so the last value wins. The state also takes
    // effect at once.
    if (recording_block_) {
        recorded_block_.render.emplace_back(state, value);
    }
    state_.render_states[state] = value;
    state_hash_known_ = false;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    Enter("GetRenderState", {state});
    if (!value || D3D8_Render_State(state) == nullptr) {
        return Violation("GetRenderState of unknown state " + std::to_string(state));
    }
    *value = state_.render_states[state];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    Enter("SetTextureStageState", {stage, type, value});
    // Both the stage number and the stage state table bound the two indices into stage_states.
    if (stage >= D3D8_MAX_TEXTURE_STAGES || D3D8_Stage_State(type) == nullptr) {
        return Violation("SetTextureStageState of stage " + std::to_string(stage) + " state " +
                         std::to_string(type));
    }
    if (recording_block_) {
        recorded_block_.stage.push_back({{stage, DWORD(type)}, value});
    }
    state_.stage_states[stage][type] = value;
    state_hash_known_ = false;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    Enter("GetTextureStageState", {stage, type});
    if (!value || stage >= D3D8_MAX_TEXTURE_STAGES || D3D8_Stage_State(type) == nullptr) {
        return Violation("GetTextureStageState of stage " + std::to_string(stage) + " state " +
                         std::to_string(type));
    }
    *value = state_.stage_states[stage][type];
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
    Enter("SetTexture", {stage, Arg(texture)});
    if (stage >= D3D8_MAX_TEXTURE_STAGES) {
        return Violation("SetTexture of stage " + std::to_string(stage));
    }
    if (texture) {
        ResourceCore* core = As_Texture_Core(texture);
        if (!core) {
            return Violation("SetTexture with a foreign texture");
        }
        if (core->Owner() != this) {
            return Violation("SetTexture with a texture of another device");
        }
        // Textures in system memory or the scratch pool cannot be bound; only textures of this
        // device in other pools pass.
        if (core->Pool() == D3DPOOL_SYSTEMMEM || core->Pool() == D3DPOOL_SCRATCH) {
            return Violation("SetTexture with a texture in system memory");
        }
        // The new texture gains a reference before the old one is released, so setting the texture
        // that is already bound never lets its count reach zero in between.
        texture->AddRef();
    }
    IDirect3DBaseTexture8* old = state_.textures[stage];
    state_.textures[stage] = texture;
    if (old) {
        old->Release();
    }
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) {
    Enter("GetTexture", {stage});
    if (!texture || stage >= D3D8_MAX_TEXTURE_STAGES) {
        return Violation("GetTexture of stage " + std::to_string(stage));
    }
    *texture = state_.textures[stage];
    // The caller gets its own reference and has to release it.
    if (*texture) {
        (*texture)->AddRef();
    }
    return D3D_OK;
}

HRESULT Device::BeginStateBlock() {
    Enter("BeginStateBlock");
    if (recording_block_) {
        return Violation("BeginStateBlock while recording one");
    }
    recording_block_ = true;
    // Each recording starts from an empty block, so an earlier recording cannot leak into this
    // one.
    recorded_block_ = StateBlock{};
    return D3D_OK;
}

HRESULT Device::EndStateBlock(DWORD* token) {
    Enter("EndStateBlock");
    if (!token || !recording_block_) {
        return Violation("EndStateBlock without BeginStateBlock");
    }
    recording_block_ = false;
    *token = ++next_state_block_;
    state_blocks_[*token] = std::move(recorded_block_);
    return D3D_OK;
}

HRESULT Device::CreateStateBlock(D3DSTATEBLOCKTYPE type, DWORD* token) {
    Enter("CreateStateBlock", {type});
    // Only the range of the type is checked. Every accepted type captures the same set: each table
    // render state and each table stage state on every stage.
    if (!token || type < D3DSBT_ALL || type > D3DSBT_VERTEXSTATE) {
        return Violation("CreateStateBlock of unknown type");
    }
    StateBlock block;
    for (const D3D8RenderStateRow& row : D3D8_RENDER_STATES) {
        block.render.emplace_back(row.state, state_.render_states[row.state]);
    }
    for (DWORD stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage) {
        for (const D3D8StageStateRow& row : D3D8_STAGE_STATES) {
            block.stage.push_back({{stage, row.state}, state_.stage_states[stage][row.state]});
        }
    }
    *token = ++next_state_block_;
    state_blocks_[*token] = std::move(block);
    return D3D_OK;
}

HRESULT Device::ApplyStateBlock(DWORD token) {
    Enter("ApplyStateBlock", {token});
    auto found = state_blocks_.find(token);
    // Applying is refused while a block is being recorded, as is an unknown token.
    if (found == state_blocks_.end() || recording_block_) {
        return Violation("ApplyStateBlock of unknown block " + std::to_string(token));
    }
    // Only render and stage states are replayed; transforms, lights, textures and the other state
    // are not kept in a block.
    for (const auto& [state, value] : found->second.render) {
        state_.render_states[state] = value;
    }
    for (const auto& [key, value] : found->second.stage) {
        state_.stage_states[key.first][key.second] = value;
    }
    state_hash_known_ = false;
    return D3D_OK;
}

HRESULT Device::CaptureStateBlock(DWORD token) {
    Enter("CaptureStateBlock", {token});
    auto found = state_blocks_.find(token);
    if (found == state_blocks_.end() || recording_block_) {
        return Violation("CaptureStateBlock of unknown block " + std::to_string(token));
    }
    // Capture refreshes only the states the block already holds, so a recorded block updates just
    // what was recorded and a created block updates them all.
    for (auto& [state, value] : found->second.render) {
        value = state_.render_states[state];
    }
    for (auto& [key, value] : found->second.stage) {
        value = state_.stage_states[key.first][key.second];
    }
    return D3D_OK;
}

HRESULT Device::DeleteStateBlock(DWORD token) {
    Enter("DeleteStateBlock", {token});
    if (state_blocks_.erase(token) == 0) {
        return Violation("DeleteStateBlock of unknown block " + std::to_string(token));
    }
    return D3D_OK;
}

HRESULT Device::SetClipStatus(const D3DCLIPSTATUS8* clip_status) {
    Enter("SetClipStatus");
    if (!clip_status) {
        return Violation("SetClipStatus without a record");
    }
    state_.clip_status = *clip_status;
    return D3D_OK;
}

HRESULT Device::GetClipStatus(D3DCLIPSTATUS8* clip_status) {
    Enter("GetClipStatus");
    if (!clip_status) {
        return Violation("GetClipStatus without a record");
    }
    *clip_status = state_.clip_status;
    return D3D_OK;
}

HRESULT Device::ValidateDevice(DWORD* num_passes) {
    Enter("ValidateDevice");
    if (!num_passes) {
        return Violation("ValidateDevice without a place for the count");
    }
    *num_passes = 1;
    return D3D_OK;
}

HRESULT Device::GetInfo(DWORD dev_info_id, void*, DWORD) {
    Enter("GetInfo", {dev_info_id});
    return S_FALSE; // no statistics are kept by the device core
}

HRESULT Device::SetPaletteEntries(UINT palette_number, const PALETTEENTRY* entries) {
    Enter("SetPaletteEntries", {palette_number});
    // Palette numbers are accepted up to 0xFFFF, and a set always copies 256 entries from the
    // caller.
    if (!entries || palette_number > 0xFFFF) {
        return Violation("SetPaletteEntries without entries");
    }
    state_.palettes[palette_number].assign(entries, entries + 256);
    return D3D_OK;
}

HRESULT Device::GetPaletteEntries(UINT palette_number, PALETTEENTRY* entries) {
    Enter("GetPaletteEntries", {palette_number});
    auto found = state_.palettes.find(palette_number);
    if (!entries || found == state_.palettes.end()) {
        return Violation("GetPaletteEntries of a palette never set");
    }
    // Writes the stored 256 entries into the caller's array.
    std::copy(found->second.begin(), found->second.end(), entries);
    return D3D_OK;
}

HRESULT Device::SetCurrentTexturePalette(UINT palette_number) {
    Enter("SetCurrentTexturePalette", {palette_number});
    // Only a palette that has been set can become current.
    if (state_.palettes.find(palette_number) == state_.palettes.end()) {
        return Violation("SetCurrentTexturePalette of a palette never set");
    }
    state_.current_palette = palette_number;
    return D3D_OK;
}

HRESULT Device::GetCurrentTexturePalette(UINT* palette_number) {
    Enter("GetCurrentTexturePalette");
    if (!palette_number) {
        return Violation("GetCurrentTexturePalette without a place for the number");
    }
    *palette_number = state_.current_palette;
    return D3D_OK;
}

} // namespace d3d8core
