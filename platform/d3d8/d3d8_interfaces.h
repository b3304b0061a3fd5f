/*
 * Declares the Direct3D 8 object model as pure virtual classes derived from IUnknown, so each
 * object is reached through an interface and ends by reference count rather than delete.
 * IDirect3D8 builds devices. A device creates swap chains, textures, surfaces and buffers, and
 * holds the state that draws read. Textures derive through IDirect3DBaseTexture8 from
 * IDirect3DResource8 and expose their levels as surfaces or volumes, which name their owner
 * through GetContainer.
 */
#pragma once
// Direct3D 8 interfaces as abstract classes: the API's method names and argument order.
// Every object starts with one reference; Get* accessors that hand out an interface add one.

#include "d3d8/d3d8_caps.h"
#include "d3d8/d3d8_flags.h"
#include "d3d8/d3d8_states.h"
#include "d3d8/d3d8_types.h"

// These forward declarations let the interfaces below name one another in parameters before they
// are defined, as CreateDevice does with IDirect3DDevice8.
class IDirect3D8;
class IDirect3DDevice8;
class IDirect3DSwapChain8;
class IDirect3DResource8;
class IDirect3DBaseTexture8;
class IDirect3DTexture8;
class IDirect3DCubeTexture8;
class IDirect3DVolumeTexture8;
class IDirect3DSurface8;
class IDirect3DVolume8;
class IDirect3DVertexBuffer8;
class IDirect3DIndexBuffer8;

// Interface identifiers of this layer (QueryInterface answers them).
inline constexpr IID IID_IDirect3D8 = {0x5D3D0801, 0x7A11, 0x4E00, {0x8A, 0, 0, 0, 0, 0, 0, 1}};
// All twelve identifiers share their first three fields and differ only in the last byte, which
// counts from 1 to 12, so a new interface needs a last byte not yet used.
inline constexpr IID IID_IDirect3DDevice8 = {
    0x5D3D0801, 0x7A11, 0x4E00, {0x8A, 0, 0, 0, 0, 0, 0, 2}};
inline constexpr IID IID_IDirect3DResource8 = {
    0x5D3D0801, 0x7A11, 0x4E00, {0x8A, 0, 0, 0, 0, 0, 0, 3}};
inline constexpr IID IID_IDirect3DBaseTexture8 = {
    0x5D3D0801, 0x7A11, 0x4E00, {0x8A, 0, 0, 0, 0, 0, 0, 4}};
inline constexpr IID IID_IDirect3DTexture8 = {
    0x5D3D0801, 0x7A11, 0x4E00, {0x8A, 0, 0, 0, 0, 0, 0, 5}};
inline constexpr IID IID_IDirect3DCubeTexture8 = {
    0x5D3D0801, 0x7A11, 0x4E00, {0x8A, 0, 0, 0, 0, 0, 0, 6}};
inline constexpr IID IID_IDirect3DVolumeTexture8 = {
    0x5D3D0801, 0x7A11, 0x4E00, {0x8A, 0, 0, 0, 0, 0, 0, 7}};
inline constexpr IID IID_IDirect3DVertexBuffer8 = {
    0x5D3D0801, 0x7A11, 0x4E00, {0x8A, 0, 0, 0, 0, 0, 0, 8}};
inline constexpr IID IID_IDirect3DIndexBuffer8 = {
    0x5D3D0801, 0x7A11, 0x4E00, {0x8A, 0, 0, 0, 0, 0, 0, 9}};
inline constexpr IID IID_IDirect3DSurface8 = {
    0x5D3D0801, 0x7A11, 0x4E00, {0x8A, 0, 0, 0, 0, 0, 0, 10}};
inline constexpr IID IID_IDirect3DVolume8 = {
    0x5D3D0801, 0x7A11, 0x4E00, {0x8A, 0, 0, 0, 0, 0, 0, 11}};
inline constexpr IID IID_IDirect3DSwapChain8 = {
    0x5D3D0801, 0x7A11, 0x4E00, {0x8A, 0, 0, 0, 0, 0, 0, 12}};

// The object that Direct3DCreate8 hands out: it lists adapters and their modes, checks format
// support and builds devices.
class IDirect3D8 : public IUnknown {
public:
    virtual HRESULT RegisterSoftwareDevice(void* initialize_function) = 0;
    // The adapter arguments below run from 0 to GetAdapterCount() - 1.
    virtual UINT GetAdapterCount() = 0;
    virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags,
                                         D3DADAPTER_IDENTIFIER8* identifier) = 0;
    virtual UINT GetAdapterModeCount(UINT adapter) = 0;
    // mode runs from 0 to GetAdapterModeCount(adapter) - 1.
    virtual HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* display_mode) = 0;
    virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* display_mode) = 0;
    virtual HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE check_type, D3DFORMAT display_format,
                                    D3DFORMAT back_buffer_format, BOOL windowed) = 0;
    // Checks whether check_format can serve resource_type with the given usage while the display
    // uses adapter_format. Support is reported through the HRESULT rather than a flag.
    virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE device_type,
                                      D3DFORMAT adapter_format, DWORD usage,
                                      D3DRESOURCETYPE resource_type, D3DFORMAT check_format) = 0;
    virtual HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE device_type,
                                               D3DFORMAT surface_format, BOOL windowed,
                                               D3DMULTISAMPLE_TYPE multi_sample_type) = 0;
    // Checks whether a depth-stencil format can pair with a render-target format under the given
    // adapter format.
    virtual HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE device_type,
                                           D3DFORMAT adapter_format, D3DFORMAT render_target_format,
                                           D3DFORMAT depth_stencil_format) = 0;
    virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE device_type, D3DCAPS8* caps) = 0;
    virtual HMONITOR GetAdapterMonitor(UINT adapter) = 0;
    // The new device starts with one reference, which the caller owns through returned_device.
    virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE device_type, HWND focus_window,
                                 DWORD behavior_flags,
                                 D3DPRESENT_PARAMETERS* presentation_parameters,
                                 IDirect3DDevice8** returned_device) = 0;

protected:
    // The destructor is protected and non-virtual, so code holding only an interface pointer
    // cannot delete the object and must Release it.
    ~IDirect3D8() = default;
};

// The device owns the resources it creates and the render, transform and texture-stage state that
// draws read, and it presents its own back buffers through Present and GetBackBuffer.
class IDirect3DDevice8 : public IUnknown {
public:
    // Reports whether the device is lost; a lost device needs Reset before it renders again.
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual UINT GetAvailableTextureMem() = 0;
    virtual HRESULT ResourceManagerDiscardBytes(DWORD bytes) = 0;
    virtual HRESULT GetDirect3D(IDirect3D8** d3d8) = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS8* caps) = 0;
    virtual HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) = 0;
    virtual HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) = 0;
    virtual HRESULT SetCursorProperties(UINT x_hot_spot, UINT y_hot_spot,
                                        IDirect3DSurface8* cursor_bitmap) = 0;
    virtual void SetCursorPosition(int x, int y, DWORD flags) = 0;
    virtual BOOL ShowCursor(BOOL show) = 0;
    // An additional swap chain presents to its own window. SwapChain builds BackBufferCount back
    // buffers from these parameters.
    virtual HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* presentation_parameters,
                                              IDirect3DSwapChain8** swap_chain) = 0;
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* presentation_parameters) = 0;
    // Takes the same arguments as IDirect3DSwapChain8::Present, applied to the device's own back
    // buffers.
    virtual HRESULT Present(const RECT* source_rect, const RECT* dest_rect,
                            HWND dest_window_override, const RGNDATA* dirty_region) = 0;
    virtual HRESULT GetBackBuffer(UINT back_buffer, D3DBACKBUFFER_TYPE type,
                                  IDirect3DSurface8** back_buffer_surface) = 0;
    virtual HRESULT GetRasterStatus(D3DRASTER_STATUS* raster_status) = 0;
    virtual void SetGammaRamp(DWORD flags, const D3DGAMMARAMP* ramp) = 0;
    virtual void GetGammaRamp(D3DGAMMARAMP* ramp) = 0;
    // Each Create* call returns the new object holding one reference for the caller. usage, pool
    // and format decide, in Texture, whether the levels can be locked.
    virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage,
                                  D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture) = 0;
    virtual HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels,
                                        DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DVolumeTexture8** volume_texture) = 0;
    // A cube texture takes a single edge length, since all six faces are square.
    virtual HRESULT CreateCubeTexture(UINT edge_length, UINT levels, DWORD usage, D3DFORMAT format,
                                      D3DPOOL pool, IDirect3DCubeTexture8** cube_texture) = 0;
    virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer8** vertex_buffer) = 0;
    // The format table lists INDEX16 and INDEX32 for this, at 2 and 4 bytes per index.
    virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer8** index_buffer) = 0;
    virtual HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                                       D3DMULTISAMPLE_TYPE multi_sample, BOOL lockable,
                                       IDirect3DSurface8** surface) = 0;
    virtual HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multi_sample,
                                              IDirect3DSurface8** surface) = 0;
    virtual HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format,
                                       IDirect3DSurface8** surface) = 0;
    // source_rects and dest_points are parallel arrays of rect_count entries.
    virtual HRESULT CopyRects(IDirect3DSurface8* source_surface, const RECT* source_rects,
                              UINT rect_count, IDirect3DSurface8* destination_surface,
                              const POINT* dest_points) = 0;
    virtual HRESULT UpdateTexture(IDirect3DBaseTexture8* source_texture,
                                  IDirect3DBaseTexture8* destination_texture) = 0;
    virtual HRESULT GetFrontBuffer(IDirect3DSurface8* dest_surface) = 0;
    // Sets the colour target and the depth-stencil surface in one call.
    virtual HRESULT SetRenderTarget(IDirect3DSurface8* render_target,
                                    IDirect3DSurface8* new_z_stencil) = 0;
    virtual HRESULT GetRenderTarget(IDirect3DSurface8** render_target) = 0;
    virtual HRESULT GetDepthStencilSurface(IDirect3DSurface8** z_stencil_surface) = 0;
    // Draws are issued between BeginScene and EndScene.
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                          DWORD stencil) = 0;
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) = 0;
    // Combines matrix with the transform already stored for state rather than replacing it.
    virtual HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT8* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT8* viewport) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL8* material) = 0;
    virtual HRESULT GetMaterial(D3DMATERIAL8* material) = 0;
    // Lights and clip planes are addressed by index, and LightEnable switches a light on or off
    // without changing its parameters.
    virtual HRESULT SetLight(DWORD index, const D3DLIGHT8* light) = 0;
    virtual HRESULT GetLight(DWORD index, D3DLIGHT8* light) = 0;
    virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
    virtual HRESULT GetLightEnable(DWORD index, BOOL* enable) = 0;
    virtual HRESULT SetClipPlane(DWORD index, const float* plane) = 0;
    virtual HRESULT GetClipPlane(DWORD index, float* plane) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
    // State blocks are named by DWORD tokens. EndStateBlock and CreateStateBlock hand one out, and
    // Apply, Capture and Delete take one. BeginStateBlock opens a recording that EndStateBlock
    // closes.
    virtual HRESULT BeginStateBlock() = 0;
    virtual HRESULT EndStateBlock(DWORD* token) = 0;
    virtual HRESULT ApplyStateBlock(DWORD token) = 0;
    virtual HRESULT CaptureStateBlock(DWORD token) = 0;
    virtual HRESULT DeleteStateBlock(DWORD token) = 0;
    virtual HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, DWORD* token) = 0;
    virtual HRESULT SetClipStatus(const D3DCLIPSTATUS8* clip_status) = 0;
    virtual HRESULT GetClipStatus(D3DCLIPSTATUS8* clip_status) = 0;
    // Textures are bound by stage number, and GetTexture hands out an added reference.
    virtual HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) = 0;
    virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) = 0;
    virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                         DWORD* value) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                         DWORD value) = 0;
    virtual HRESULT ValidateDevice(DWORD* num_passes) = 0;
    virtual HRESULT GetInfo(DWORD dev_info_id, void* dev_info_struct,
                            DWORD dev_info_struct_size) = 0;
    // Palettes are numbered, and SetCurrentTexturePalette picks the one that paletted formats such
    // as P8 and A8P8 read.
    virtual HRESULT SetPaletteEntries(UINT palette_number, const PALETTEENTRY* entries) = 0;
    virtual HRESULT GetPaletteEntries(UINT palette_number, PALETTEENTRY* entries) = 0;
    virtual HRESULT SetCurrentTexturePalette(UINT palette_number) = 0;
    virtual HRESULT GetCurrentTexturePalette(UINT* palette_number) = 0;
    // primitive_count counts primitives rather than vertices. For example, a triangle list of 2
    // reads 6 vertices from start_vertex, and a triangle strip of 2 reads 4.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE primitive_type, UINT start_vertex,
                                  UINT primitive_count) = 0;
    // min_index and num_vertices bound the vertices the indices reach. start_index is the first
    // index read from the buffer set with SetIndices.
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE primitive_type, UINT min_index,
                                         UINT num_vertices, UINT start_index,
                                         UINT primitive_count) = 0;
    // The UP variants read vertices from caller memory at the given stride instead of from a
    // stream source.
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE primitive_type, UINT primitive_count,
                                    const void* vertex_stream_zero_data,
                                    UINT vertex_stream_zero_stride) = 0;
    virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE primitive_type, UINT min_vertex_index,
                                           UINT num_vertex_indices, UINT primitive_count,
                                           const void* index_data, D3DFORMAT index_data_format,
                                           const void* vertex_stream_zero_data,
                                           UINT vertex_stream_zero_stride) = 0;
    virtual HRESULT ProcessVertices(UINT src_start_index, UINT dest_index, UINT vertex_count,
                                    IDirect3DVertexBuffer8* dest_buffer, DWORD flags) = 0;
    // Creation writes a handle through handle, and Set, Get and Delete take that handle.
    virtual HRESULT CreateVertexShader(const DWORD* declaration, const DWORD* function,
                                       DWORD* handle, DWORD usage) = 0;
    virtual HRESULT SetVertexShader(DWORD handle) = 0;
    virtual HRESULT GetVertexShader(DWORD* handle) = 0;
    virtual HRESULT DeleteVertexShader(DWORD handle) = 0;
    // constant_count counts registers starting at register_index.
    virtual HRESULT SetVertexShaderConstant(DWORD register_index, const void* constant_data,
                                            DWORD constant_count) = 0;
    virtual HRESULT GetVertexShaderConstant(DWORD register_index, void* constant_data,
                                            DWORD constant_count) = 0;
    // size_of_data passes the buffer size in and the size needed out.
    virtual HRESULT GetVertexShaderDeclaration(DWORD handle, void* data, DWORD* size_of_data) = 0;
    virtual HRESULT GetVertexShaderFunction(DWORD handle, void* data, DWORD* size_of_data) = 0;
    // stride is the number of bytes between consecutive vertices of the stream.
    virtual HRESULT SetStreamSource(UINT stream_number, IDirect3DVertexBuffer8* stream_data,
                                    UINT stride) = 0;
    virtual HRESULT GetStreamSource(UINT stream_number, IDirect3DVertexBuffer8** stream_data,
                                    UINT* stride) = 0;
    // base_vertex_index is added to each index that indexed draws read.
    virtual HRESULT SetIndices(IDirect3DIndexBuffer8* index_data, UINT base_vertex_index) = 0;
    virtual HRESULT GetIndices(IDirect3DIndexBuffer8** index_data, UINT* base_vertex_index) = 0;
    virtual HRESULT CreatePixelShader(const DWORD* function, DWORD* handle) = 0;
    virtual HRESULT SetPixelShader(DWORD handle) = 0;
    virtual HRESULT GetPixelShader(DWORD* handle) = 0;
    virtual HRESULT DeletePixelShader(DWORD handle) = 0;
    virtual HRESULT SetPixelShaderConstant(DWORD register_index, const void* constant_data,
                                           DWORD constant_count) = 0;
    virtual HRESULT GetPixelShaderConstant(DWORD register_index, void* constant_data,
                                           DWORD constant_count) = 0;
    virtual HRESULT GetPixelShaderFunction(DWORD handle, void* data, DWORD* size_of_data) = 0;
    // handle names a cached patch, which DeletePatch frees.
    virtual HRESULT DrawRectPatch(UINT handle, const float* num_segs,
                                  const D3DRECTPATCH_INFO* rect_patch_info) = 0;
    virtual HRESULT DrawTriPatch(UINT handle, const float* num_segs,
                                 const D3DTRIPATCH_INFO* tri_patch_info) = 0;
    virtual HRESULT DeletePatch(UINT handle) = 0;

protected:
    ~IDirect3DDevice8() = default;
};

class IDirect3DSwapChain8 : public IUnknown {
public:
    // SwapChain presents its first back buffer to dest_window_override, or to its creation window
    // when that is null. It answers D3DERR_DEVICELOST while the device is lost and refuses while
    // that buffer is locked.
    virtual HRESULT Present(const RECT* source_rect, const RECT* dest_rect,
                            HWND dest_window_override, const RGNDATA* dirty_region) = 0;
    // SwapChain accepts only D3DBACKBUFFER_TYPE_MONO and an index below its back-buffer count.
    virtual HRESULT GetBackBuffer(UINT back_buffer, D3DBACKBUFFER_TYPE type,
                                  IDirect3DSurface8** back_buffer_surface) = 0;

protected:
    ~IDirect3DSwapChain8() = default;
};

// Private data is keyed by GUID, read back through GetPrivateData with the size passed in and out,
// and removed with FreePrivateData.
class IDirect3DResource8 : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice8** device) = 0;
    virtual HRESULT SetPrivateData(REFGUID guid, const void* data, DWORD size_of_data,
                                   DWORD flags) = 0;
    virtual HRESULT GetPrivateData(REFGUID guid, void* data, DWORD* size_of_data) = 0;
    virtual HRESULT FreePrivateData(REFGUID guid) = 0;
    // Returns the previous priority.
    virtual DWORD SetPriority(DWORD priority_new) = 0;
    virtual DWORD GetPriority() = 0;
    virtual void PreLoad() = 0;
    virtual D3DRESOURCETYPE GetType() = 0;

protected:
    ~IDirect3DResource8() = default;
};

// TextureBase keeps a new LOD only for managed textures, clamped to GetLevelCount() - 1, and
// always returns the previous LOD.
class IDirect3DBaseTexture8 : public IDirect3DResource8 {
public:
    virtual DWORD SetLOD(DWORD lod_new) = 0;
    virtual DWORD GetLOD() = 0;
    virtual DWORD GetLevelCount() = 0;

protected:
    ~IDirect3DBaseTexture8() = default;
};

// A texture is one chain of level surfaces. LockRect and UnlockRect forward to the level's
// surface, and AddDirtyRect is accepted without effect.
class IDirect3DTexture8 : public IDirect3DBaseTexture8 {
public:
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface_level) = 0;
    virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked_rect, const RECT* rect,
                             DWORD flags) = 0;
    virtual HRESULT UnlockRect(UINT level) = 0;
    virtual HRESULT AddDirtyRect(const RECT* dirty_rect) = 0;

protected:
    ~IDirect3DTexture8() = default;
};

// A cube texture holds six face chains. A face value of 6 or more, or a level past the chain, is
// reported as a violation.
class IDirect3DCubeTexture8 : public IDirect3DBaseTexture8 {
public:
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face_type, UINT level,
                                      IDirect3DSurface8** cube_map_surface) = 0;
    virtual HRESULT LockRect(D3DCUBEMAP_FACES face_type, UINT level, D3DLOCKED_RECT* locked_rect,
                             const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect(D3DCUBEMAP_FACES face_type, UINT level) = 0;
    virtual HRESULT AddDirtyRect(D3DCUBEMAP_FACES face_type, const RECT* dirty_rect) = 0;

protected:
    ~IDirect3DCubeTexture8() = default;
};

// The volume counterpart of the texture, with boxes in place of rectangles.
class IDirect3DVolumeTexture8 : public IDirect3DBaseTexture8 {
public:
    virtual HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) = 0;
    virtual HRESULT GetVolumeLevel(UINT level, IDirect3DVolume8** volume_level) = 0;
    virtual HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked_volume, const D3DBOX* box,
                            DWORD flags) = 0;
    virtual HRESULT UnlockBox(UINT level) = 0;
    virtual HRESULT AddDirtyBox(const D3DBOX* dirty_box) = 0;

protected:
    ~IDirect3DVolumeTexture8() = default;
};

// Lock hands out through data a pointer offset_to_lock bytes into the buffer, and each Lock pairs
// with an Unlock.
class IDirect3DVertexBuffer8 : public IDirect3DResource8 {
public:
    virtual HRESULT Lock(UINT offset_to_lock, UINT size_to_lock, BYTE** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;

protected:
    ~IDirect3DVertexBuffer8() = default;
};

class IDirect3DIndexBuffer8 : public IDirect3DResource8 {
public:
    virtual HRESULT Lock(UINT offset_to_lock, UINT size_to_lock, BYTE** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) = 0;

protected:
    ~IDirect3DIndexBuffer8() = default;
};

// Surfaces built for a texture or swap chain carry that object as their container, which
// GetContainer answers for riid.
class IDirect3DSurface8 : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice8** device) = 0;
    virtual HRESULT SetPrivateData(REFGUID guid, const void* data, DWORD size_of_data,
                                   DWORD flags) = 0;
    virtual HRESULT GetPrivateData(REFGUID guid, void* data, DWORD* size_of_data) = 0;
    virtual HRESULT FreePrivateData(REFGUID guid) = 0;
    virtual HRESULT GetContainer(REFIID riid, void** container) = 0;
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    // While a surface is locked, SwapChain::Present refuses to show it and Is_Locked reports it.
    virtual HRESULT LockRect(D3DLOCKED_RECT* locked_rect, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect() = 0;

protected:
    ~IDirect3DSurface8() = default;
};

// A single level of a volume texture, locked by box.
class IDirect3DVolume8 : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice8** device) = 0;
    virtual HRESULT SetPrivateData(REFGUID guid, const void* data, DWORD size_of_data,
                                   DWORD flags) = 0;
    virtual HRESULT GetPrivateData(REFGUID guid, void* data, DWORD* size_of_data) = 0;
    virtual HRESULT FreePrivateData(REFGUID guid) = 0;
    virtual HRESULT GetContainer(REFIID riid, void** container) = 0;
    virtual HRESULT GetDesc(D3DVOLUME_DESC* desc) = 0;
    virtual HRESULT LockBox(D3DLOCKED_BOX* locked_volume, const D3DBOX* box, DWORD flags) = 0;
    virtual HRESULT UnlockBox() = 0;

protected:
    ~IDirect3DVolume8() = default;
};
