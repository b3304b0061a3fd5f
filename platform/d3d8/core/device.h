/*
 * Declares the device object behind the IDirect3DDevice8 interface, together with the internal
 * hooks that resources and the rest of the core call on it. The stream and draw methods call Enter
 * first, check their arguments against caps_ and state_, return a violation on misuse, and only
 * then change state_. Bound objects are held in state_ with references taken through Rebind, so
 * binding keeps them alive. Accepted draws are kept as DrawRecords in a fixed-size ring and passed
 * to a PixelPath that is made on first use. Resources register and unregister through
 * Resource_Created and Resource_Destroyed, which maintain live_ and the memory counters.
 */
#pragma once
// The device core: keeps every state, owns the implicit back buffers and depth surface,
// tracks resources, validates and records calls, and models device loss.

#include "d3d8/core/objects.h"

namespace d3d8core {

// The reference count lives in count_ and starts at 1, which is the reference the creator
// receives.
class Device final : public IDirect3DDevice8 {
public:
    Device(Direct3D* direct3d, UINT adapter, HWND focus_window, DWORD behavior,
           const D3DPRESENT_PARAMETERS& parameters);
    ~Device();

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // Life, presentation, display
    HRESULT TestCooperativeLevel() override;
    UINT GetAvailableTextureMem() override;
    HRESULT ResourceManagerDiscardBytes(DWORD bytes) override;
    HRESULT GetDirect3D(IDirect3D8** d3d8) override;
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
    HRESULT SetCursorProperties(UINT x_hot_spot, UINT y_hot_spot,
                                IDirect3DSurface8* cursor_bitmap) override;
    void SetCursorPosition(int x, int y, DWORD flags) override;
    BOOL ShowCursor(BOOL show) override;
    HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* parameters,
                                      IDirect3DSwapChain8** swap_chain) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* source_rect, const RECT* dest_rect, HWND dest_window_override,
                    const RGNDATA* dirty_region) override;
    HRESULT GetBackBuffer(UINT back_buffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface8** back_buffer_surface) override;
    HRESULT GetRasterStatus(D3DRASTER_STATUS* raster_status) override;
    void SetGammaRamp(DWORD flags, const D3DGAMMARAMP* ramp) override;
    void GetGammaRamp(D3DGAMMARAMP* ramp) override;

    // Resources
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture8** texture) override;
    HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                D3DFORMAT format, D3DPOOL pool,
                                IDirect3DVolumeTexture8** volume_texture) override;
    HRESULT CreateCubeTexture(UINT edge_length, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DCubeTexture8** cube_texture) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** vertex_buffer) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** index_buffer) override;
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                               D3DMULTISAMPLE_TYPE multi_sample, BOOL lockable,
                               IDirect3DSurface8** surface) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                      D3DMULTISAMPLE_TYPE multi_sample,
                                      IDirect3DSurface8** surface) override;
    HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format,
                               IDirect3DSurface8** surface) override;
    HRESULT CopyRects(IDirect3DSurface8* source_surface, const RECT* source_rects, UINT rect_count,
                      IDirect3DSurface8* destination_surface, const POINT* dest_points) override;
    HRESULT UpdateTexture(IDirect3DBaseTexture8* source_texture,
                          IDirect3DBaseTexture8* destination_texture) override;
    HRESULT GetFrontBuffer(IDirect3DSurface8* dest_surface) override;
    HRESULT SetRenderTarget(IDirect3DSurface8* render_target,
                            IDirect3DSurface8* new_z_stencil) override;
    HRESULT GetRenderTarget(IDirect3DSurface8** render_target) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** z_stencil_surface) override;

    // Scene and states
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT GetMaterial(D3DMATERIAL8* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT8* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetClipPlane(DWORD index, const float* plane) override;
    HRESULT GetClipPlane(DWORD index, float* plane) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT BeginStateBlock() override;
    HRESULT EndStateBlock(DWORD* token) override;
    HRESULT ApplyStateBlock(DWORD token) override;
    HRESULT CaptureStateBlock(DWORD token) override;
    HRESULT DeleteStateBlock(DWORD token) override;
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, DWORD* token) override;
    HRESULT SetClipStatus(const D3DCLIPSTATUS8* clip_status) override;
    HRESULT GetClipStatus(D3DCLIPSTATUS8* clip_status) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT ValidateDevice(DWORD* num_passes) override;
    HRESULT GetInfo(DWORD dev_info_id, void* dev_info_struct, DWORD dev_info_struct_size) override;
    HRESULT SetPaletteEntries(UINT palette_number, const PALETTEENTRY* entries) override;
    HRESULT GetPaletteEntries(UINT palette_number, PALETTEENTRY* entries) override;
    HRESULT SetCurrentTexturePalette(UINT palette_number) override;
    HRESULT GetCurrentTexturePalette(UINT* palette_number) override;

    // Drawing
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE primitive_type, UINT start_vertex,
                          UINT primitive_count) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE primitive_type, UINT min_index, UINT num_vertices,
                                 UINT start_index, UINT primitive_count) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE primitive_type, UINT primitive_count,
                            const void* vertex_stream_zero_data,
                            UINT vertex_stream_zero_stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE primitive_type, UINT min_vertex_index,
                                   UINT num_vertex_indices, UINT primitive_count,
                                   const void* index_data, D3DFORMAT index_data_format,
                                   const void* vertex_stream_zero_data,
                                   UINT vertex_stream_zero_stride) override;
    HRESULT ProcessVertices(UINT src_start_index, UINT dest_index, UINT vertex_count,
                            IDirect3DVertexBuffer8* dest_buffer, DWORD flags) override;
    HRESULT DrawRectPatch(UINT handle, const float* num_segs,
                          const D3DRECTPATCH_INFO* rect_patch_info) override;
    HRESULT DrawTriPatch(UINT handle, const float* num_segs,
                         const D3DTRIPATCH_INFO* tri_patch_info) override;
    HRESULT DeletePatch(UINT handle) override;

    // Shaders and streams
    HRESULT CreateVertexShader(const DWORD* declaration, const DWORD* function, DWORD* handle,
                               DWORD usage) override;
    HRESULT SetVertexShader(DWORD handle) override;
    HRESULT GetVertexShader(DWORD* handle) override;
    HRESULT DeleteVertexShader(DWORD handle) override;
    HRESULT SetVertexShaderConstant(DWORD register_index, const void* constant_data,
                                    DWORD constant_count) override;
    HRESULT GetVertexShaderConstant(DWORD register_index, void* constant_data,
                                    DWORD constant_count) override;
    HRESULT GetVertexShaderDeclaration(DWORD handle, void* data, DWORD* size_of_data) override;
    HRESULT GetVertexShaderFunction(DWORD handle, void* data, DWORD* size_of_data) override;
    HRESULT SetStreamSource(UINT stream_number, IDirect3DVertexBuffer8* stream_data,
                            UINT stride) override;
    HRESULT GetStreamSource(UINT stream_number, IDirect3DVertexBuffer8** stream_data,
                            UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* index_data, UINT base_vertex_index) override;
    HRESULT GetIndices(IDirect3DIndexBuffer8** index_data, UINT* base_vertex_index) override;
    HRESULT CreatePixelShader(const DWORD* function, DWORD* handle) override;
    HRESULT SetPixelShader(DWORD handle) override;
    HRESULT GetPixelShader(DWORD* handle) override;
    HRESULT DeletePixelShader(DWORD handle) override;
    HRESULT SetPixelShaderConstant(DWORD register_index, const void* constant_data,
                                   DWORD constant_count) override;
    HRESULT GetPixelShaderConstant(DWORD register_index, void* constant_data,
                                   DWORD constant_count) override;
    HRESULT GetPixelShaderFunction(DWORD handle, void* data, DWORD* size_of_data) override;

    // ---- Internal ----
    // Counts and records a device call and checks the calling thread (with the instrumentation
    // on).
    void Enter(const char* method, std::initializer_list<uint64_t> args = {});
    // A resource was created (takes a device reference) or destroyed (drops it).
    void Resource_Created(ResourceCore* resource);
    void Resource_Destroyed(ResourceCore* resource);
    // References held by implicit surfaces handed out to callers.
    void Internal_AddRef();
    void Internal_Release();
    // Whether `bytes` more of default-pool memory fit the budget.
    bool Fits_Budget(unsigned long long bytes) const;
    unsigned long long Budget() const;
    // This pre-increments, so the first value handed out is 1.
    unsigned Next_Sequence() { return ++sequence_; }

    // Returns the live state by reference, so any change made through it acts on the device
    // itself.
    DeviceState& State() { return state_; }
    const D3DCAPS8& Caps() const { return caps_; }
    const ScreenImage& Screen() const { return screen_; }
    // The kept draws, oldest first, and forgetting them.
    std::vector<DrawRecord> Draw_History() const;
    // Empties the ring and resets next_draw_ to 0, so the next record is stored at the front.
    void Clear_Draw_History();
    std::vector<std::string> Describe_Live() const;
    // Neither counter alone is the total; the two are summed on every call.
    unsigned long long Memory_Used() const { return memory_used_ + implicit_bytes_; }
    void Lose();
    void Permit_Reset();
    void Lose_At(unsigned present) { lose_at_present_ = present; }
    void Permit_Reset_At(unsigned present) { allow_reset_at_present_ = present; }
    // Any loss state other than Operational counts as lost. The draw methods then record the call
    // and return D3D_OK without validating it.
    bool Is_Lost() const { return state_.loss != LossState::Operational; }
    // Shows a surface in the window: through the pixel path where the window is a real window,
    // otherwise copied into the screen at the window's origin.
    void Present_Surface(Surface* surface, HWND window, const RECT* source_rect,
                         const RECT* dest_rect, const D3DPRESENT_PARAMETERS& parameters);
    // The window presents go to unless Present names another.
    HWND Presentation_Window() const;
    // Default viewport of a surface.
    static D3DVIEWPORT8 Full_Viewport(const Surface* surface);
    // The pixel path if one was made (null otherwise); Pixels_For_Drawing makes it on first use.
    PixelPath* Pixels() const { return pixels_.get(); }
    // May return null. Draw_Pixels then skips the pixel work, while the draw has still been
    // validated and recorded.
    PixelPath* Pixels_For_Drawing();

private:
    bool Create_Implicit_Surfaces();
    void Destroy_Implicit_Surfaces();
    void Set_Default_States();
    void Unbind_All();
    void Report_Leaks();
    void Update_Screen_Size();
    // Presentation into real windows (device_present.cpp).
    void Take_Window();
    void Give_Window_Back();
    bool Present_To_Window(Surface* surface, HWND window, const RECT* source_rect,
                           const RECT* dest_rect, const D3DPRESENT_PARAMETERS& parameters);
    bool Front_From_Window(Surface* destination);
    bool Implicit_Surfaces_Referenced() const;
    // Checks, in this order, the scene bracket, the primitive type range, the caps primitive
    // limit, that a vertex shader or format is set, that set shader handles still exist, and
    // finally the locks on bound resources. The first failure is returned.
    HRESULT Check_Draw(const char* method, D3DPRIMITIVETYPE type, UINT primitive_count);
    // Fails when a bound texture, any vertex stream, the index buffer or the render target is
    // locked.
    HRESULT Check_Bound_Resources(const char* method);
    // Keeps the draw in the history (with the instrumentation on).
    void Record_Draw(const char* method, DrawRecord record);
    // Does nothing for zero primitives and forwards the rest to the pixel path, creating the path
    // if needed.
    void Draw_Pixels(const PixelDraw& draw);
    // Folds every render state and every stage state into one 64-bit value, cached in state_hash_
    // while state_hash_known_ is set.
    uint64_t State_Hash() const;
    HRESULT Create_Texture_Checks(const char* method, UINT width, UINT height, UINT* levels,
                                  DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  D3DRESOURCETYPE type);

    std::atomic<ULONG> count_{1};
    // Separate from count_: it counts only the references taken through Internal_AddRef.
    ULONG internal_refs_ = 0;
    // Made on the first clear or draw; released last, after every mirror of a resource.
    std::unique_ptr<PixelPath> pixels_;
    bool pixels_tried_ = false;
    bool closing_ = false;
    Direct3D* direct3d_;
    UINT adapter_;
    D3DCAPS8 caps_{};
    D3DDISPLAYMODE desktop_{};
    std::thread::id thread_;
    DeviceState state_;
    // Holds the resources registered through Resource_Created and not yet through
    // Resource_Destroyed.
    std::set<ResourceCore*> live_;
    unsigned long long memory_used_ = 0;
    unsigned long long implicit_bytes_ = 0;
    unsigned sequence_ = 0;
    // The device owns these through unique_ptr rather than through their reference counts.
    std::vector<std::unique_ptr<Surface>> back_buffers_;
    std::unique_ptr<Surface> auto_depth_;
    ScreenImage screen_;
    HWND covered_window_ = nullptr; // made to cover the screen for full screen
    // The last DRAW_RECORDS_KEPT draws as a ring: once full, draws_[next_draw_] is the oldest.
    std::vector<DrawRecord> draws_;
    // Stays 0 until the ring is full, because Record_Draw only advances it when overwriting.
    // Draw_History relies on this to return a partly filled ring in order.
    size_t next_draw_ = 0;
    // Mutable so that the const State_Hash can fill the cache; state_hash_ means something only
    // while state_hash_known_ is true.
    mutable uint64_t state_hash_ = 0;
    mutable bool state_hash_known_ = false;
    unsigned lose_at_present_ = 0;
    unsigned allow_reset_at_present_ = 0;
    DWORD next_shader_handle_ = 0;
    UINT raster_line_ = 0;
    // State blocks: render and stage states captured by token.
    struct StateBlock {
        std::vector<std::pair<DWORD, DWORD>> render;
        std::vector<std::pair<std::pair<DWORD, DWORD>, DWORD>> stage;
    };
    std::map<DWORD, StateBlock> state_blocks_;
    DWORD next_state_block_ = 0;
    bool recording_block_ = false;
    StateBlock recorded_block_;

    friend class Direct3D;
};

} // namespace d3d8core
