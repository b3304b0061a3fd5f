#pragma once
// Test control of the device core: strict validation, failure injection, device
// loss, call counters and the call recorder, and read-back of every device state. Nothing here
// is used by shipped code; Reset_Stand_In() returns all of it to the defaults between tests.
// tests/d3d8/d3d8_device_fixture.h has a GoogleTest fixture that turns violations into failures
// and checks for leaked objects.

#include "bytes/byte_order.h"
#include "d3d8/d3d8.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace d3d8core {

// ---- Global state -------------------------------------------------------------------------------

// Back to defaults: lenient mode, no handler, no violations, counters and recorder empty,
// recording off, no failure scripts, no budget override, no row padding, no hooks, pixels on
// (and the missing-OpenGL notice due again), and the instrumentation on.
// Objects still alive are left alone.
void Reset_Stand_In();

// The test instrumentation: call counts, the recorder, the check of the calling thread and each
// device's draw history. A process starts without it, so a program pays for none of it;
// Reset_Stand_In, which every test begins with, turns it on. A benchmark turns it off to measure
// the call path alone. Validation does not depend on it.
void Set_Instrumented(bool on);

// A violation (a call the debug runtime refuses: lock of a locked resource, draw outside a
// scene, bad arguments, ...) always makes the call fail with D3DERR_INVALIDCALL (a few, such as
// a call from another thread, which the instrumentation checks, only report) and is kept in
// Violations(). In strict mode the handler is also called, so a test can turn it into a failure.
void Set_Strict(bool strict);
bool Is_Strict();
using ViolationHandler = std::function<void(const std::string& message)>;
void Set_Violation_Handler(ViolationHandler handler);
std::vector<std::string> Violations();
size_t Violation_Count();
void Clear_Violations();

// Failure injection: the next `count` calls of the given kind fail with `result` (creation of
// Direct3D itself answers null). Scripts of one kind run in the order they were added.
enum class FailPoint {
    Direct3DCreate,
    CreateDevice,
    CreateTexture, // CreateTexture and CreateCubeTexture
    CreateVertexBuffer,
    CreateIndexBuffer,
    CreateSurface, // CreateImageSurface, CreateRenderTarget, CreateDepthStencilSurface
    CreateSwapChain,
    AnyResource, // any of the four resource kinds above
    Reset,
    Present,
};
void Fail_Next(FailPoint point, int count, HRESULT result = D3DERR_OUTOFVIDEOMEMORY);
// Remaining failures of a kind that were not used yet.
int Pending_Failures(FailPoint point);

// Video memory for default-pool resources, replacing the adapter's figure (0 = no limit).
void Set_Video_Memory_Budget(unsigned long long bytes);
void Clear_Video_Memory_Budget();

// Extra bytes at the end of every row of uncompressed surfaces created from now on, so that
// code which ignores the pitch shows.
void Set_Row_Padding(UINT bytes);

// New resources are filled with 0xCD (in strict mode always; otherwise when asked).
void Set_Poison_New_Resources(bool poison);

// ---- Counters and recorder ----------------------------------------------------------------------

// With the instrumentation on, every interface call is counted by method name
// ("SetRenderState", "LockRect", ...).
unsigned Call_Count(std::string_view method);
void Clear_Call_Counts();

// Optional record of every call with its arguments (handles and pointers as numbers, floats as
// their bit patterns, structures left out).
struct CallRecord {
    std::string method;
    std::vector<uint64_t> args;
};
void Set_Recording(bool on);
std::vector<CallRecord> Calls();
void Clear_Calls();
// Recorded calls of `method` whose arguments start with `args`.
size_t Count_Calls(std::string_view method, std::initializer_list<uint64_t> args = {});
// The method names of the recorded calls, in order.
std::vector<std::string> Call_Sequence();

// Live Direct3D objects, devices and resources of every device.
int Live_Objects();

inline uint64_t Float_Bits(float value) {
    return ByteOrder::Bits_From_Float(value);
}

// ---- Windows and the screen ---------------------------------------------------------------------

// Client size of a window, for back buffers of width or height 0. Default: 640 x 480.
using ClientSizeSource = std::function<bool(HWND window, UINT* width, UINT* height)>;
void Set_Client_Size_Source(ClientSizeSource source);
// Where a window's client area sits on the screen (default 0, 0).
void Set_Window_Origin(HWND window, int x, int y);

// The front buffer: the display-sized A8R8G8B8 image that presents copy into.
struct ScreenImage {
    UINT width = 0;
    UINT height = 0;
    std::vector<uint32_t> pixels; // row by row, width pixels each
    uint32_t At(UINT x, UINT y) const { return pixels[size_t(y) * width + x]; }
};
// Called after every successful present with the window presented to and the screen.
using PresentSink = std::function<void(HWND window, const ScreenImage& screen)>;
void Set_Present_Sink(PresentSink sink);

// ---- Pixels -------------------------------------------------------------------------------------

// Whether this machine can make the OpenGL context that devices draw their pixels with (tried
// once per process). Without one, devices validate and record, clear on the CPU, draw nothing,
// and say so once through the debugger output.
bool Pixels_Available();
// The GL renderer's name ("llvmpipe (...)"), empty without a context.
std::string Pixels_Renderer();
// Devices that have not cleared or drawn yet behave as on a machine without OpenGL.
void Set_Pixels_Off(bool off);

struct StreamBinding {
    IDirect3DVertexBuffer8* buffer = nullptr;
    UINT stride = 0;
};

struct ShaderObject {
    std::vector<DWORD> declaration; // including the end token
    std::vector<DWORD> function;    // including the end token; empty without a function
    DWORD usage = 0;
};

enum class LossState { Operational, Lost, NotReset };

// Everything the device keeps. Pointers are the device's bindings (it holds a reference).
struct DeviceState {
    D3DPRESENT_PARAMETERS present_parameters{};
    D3DDEVICE_CREATION_PARAMETERS creation{};
    DWORD render_states[D3D8_RENDER_STATE_LIMIT] = {};
    DWORD stage_states[D3D8_MAX_TEXTURE_STAGES][D3D8_STAGE_STATE_LIMIT] = {};
    std::map<DWORD, D3DMATRIX> transforms; // every type ever set (identity otherwise)
    std::map<DWORD, D3DLIGHT8> lights;
    std::map<DWORD, bool> light_enabled;
    D3DMATERIAL8 material{};
    D3DVIEWPORT8 viewport{};
    std::map<DWORD, std::vector<float>> clip_planes;
    D3DCLIPSTATUS8 clip_status{};
    IDirect3DBaseTexture8* textures[D3D8_MAX_TEXTURE_STAGES] = {};
    StreamBinding streams[16];
    IDirect3DIndexBuffer8* indices = nullptr;
    UINT base_vertex_index = 0;
    DWORD vertex_shader = 0; // FVF code or handle
    DWORD pixel_shader = 0;
    float vertex_shader_constants[256][4] = {};
    float pixel_shader_constants[D3D8_PIXEL_SHADER_CONSTANTS][4] = {};
    std::map<DWORD, ShaderObject> vertex_shaders;
    std::map<DWORD, ShaderObject> pixel_shaders;
    IDirect3DSurface8* render_target = nullptr;
    IDirect3DSurface8* depth_stencil = nullptr;
    D3DGAMMARAMP gamma_ramp{};
    DWORD gamma_flags = 0;
    unsigned gamma_calls = 0;
    std::map<UINT, std::vector<PALETTEENTRY>> palettes;
    UINT current_palette = 0xFFFF;
    bool in_scene = false;
    unsigned scenes = 0;   // completed BeginScene/EndScene pairs
    unsigned presents = 0; // Present calls, successful or not
    unsigned successful_presents = 0;
    unsigned resets = 0; // successful resets
    LossState loss = LossState::Operational;
    unsigned long long discard_bytes_requests = 0;
    BOOL cursor_shown = FALSE;
};

// The state of a device of this stand-in (null for any other object).
const DeviceState* State(IDirect3DDevice8* device);

// Device loss: Lose_Device makes the device lost (TestCooperativeLevel and Present answer
// D3DERR_DEVICELOST); Allow_Reset makes it ready for a reset (D3DERR_DEVICENOTRESET);
// a successful Reset makes it operational. The _At_Present forms act when the device's present
// count reaches n (the n-th Present call).
void Lose_Device(IDirect3DDevice8* device);
void Allow_Reset(IDirect3DDevice8* device);
void Lose_At_Present(IDirect3DDevice8* device, unsigned n);
void Allow_Reset_At_Present(IDirect3DDevice8* device, unsigned n);

// One validated draw call.
struct DrawRecord {
    std::string method; // "DrawPrimitive", "DrawIndexedPrimitive", ...
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    UINT start_vertex = 0; // DrawPrimitive
    UINT min_index = 0;    // indexed draws
    UINT num_vertices = 0;
    UINT start_index = 0;
    UINT primitive_count = 0;
    UINT base_vertex_index = 0;
    IDirect3DVertexBuffer8* stream0 = nullptr;
    UINT stride = 0;
    IDirect3DIndexBuffer8* indices = nullptr;
    DWORD vertex_shader = 0;
    DWORD pixel_shader = 0;
    IDirect3DBaseTexture8* textures[D3D8_MAX_TEXTURE_STAGES] = {};
    uint64_t state_hash = 0; // of render and stage states
    bool lost = false;       // drawn while the device was lost (not validated)
};
// The device's draws made with the instrumentation on, oldest first: all of them, or the last
// DRAW_RECORDS_KEPT.
constexpr size_t DRAW_RECORDS_KEPT = 65536;
std::vector<DrawRecord> Draws(IDirect3DDevice8* device);
void Clear_Draws(IDirect3DDevice8* device);

// What the device's pixel path did.
struct PixelStats {
    bool drawing = false;                 // a GL context draws this device's pixels
    unsigned long long draws = 0;         // draws issued to GL
    unsigned long long draws_skipped = 0; // draws it could not draw (shader programs)
    unsigned long long program_lookups = 0;
    unsigned long long program_hits = 0; // lookups that found a compiled program
    unsigned long long programs_built = 0;
    unsigned long long uploads = 0;   // copies sent to GL, one per surface or buffer sent
    unsigned long long readbacks = 0; // surfaces read back from GL
    unsigned long long gl_errors = 0; // GL errors seen after clears and draws
};
PixelStats Pixel_Stats(IDirect3DDevice8* device);
// Makes the device's GL context current on this thread for plain GL calls (the benchmark
// compares against them). The device sets its GL state afresh on its next clear or draw.
// False when the device draws no pixels.
bool Make_Pixel_Context_Current(IDirect3DDevice8* device);

// The device's screen (front buffer); null for other objects.
const ScreenImage* Screen(IDirect3DDevice8* device);

// Descriptions of the device's live resources ("Texture #3 64x64 A8R8G8B8 MANAGED", ...).
std::vector<std::string> Live_Resources(IDirect3DDevice8* device);
// Bytes of default-pool resources (the implicit back buffers and depth surface included).
unsigned long long Video_Memory_Used(IDirect3DDevice8* device);

// Whether a resource of this stand-in is locked (any level for textures).
bool Is_Locked(IUnknown* resource);

} // namespace d3d8core
