#pragma once
// The display adapters the Direct3D 8 stand-in reports, with everything a simulated card can
// answer: identifier, display modes, caps, per-format support and injected failures.
//
// Sources, in this order of precedence:
//  1. the description file named by the environment variable VNCONFIG_D3D8_ADAPTERS
//     (simulated cards; see description_file.h for the format);
//  2. the machine's DRM cards under /sys/class/drm;
//  3. one built-in "Software Display Adapter".
// Caps and format tables of sources 2 and 3 are the device core's own (default_caps.h).

#include "d3d8/d3d8_caps.h"
#include "d3d8/d3d8_types.h"

#include <string>
#include <vector>

// A pair that CheckDepthStencilMatch refuses.
struct D3D8DepthStencilMismatch {
    D3DFORMAT render_target_format;
    D3DFORMAT depth_stencil_format;
};

// Failures a simulated adapter injects.
struct D3D8AdapterFailures {
    bool identifier = false;   // GetAdapterIdentifier fails (D3DERR_INVALIDCALL)
    bool caps = false;         // GetDeviceCaps fails (D3DERR_INVALIDCALL)
    bool display_mode = false; // GetAdapterDisplayMode fails (D3DERR_INVALIDCALL)
    // EnumAdapterModes fails (D3DERR_INVALIDCALL) for these mode indices.
    std::vector<UINT> mode_indices;
    // CreateDevice fails with create_device_result for the first create_device_count calls
    // (-1: every call). D3D_OK with count 0 means creation works.
    int create_device_count = 0;
    HRESULT create_device_result = D3D_OK;
    // CreateDevice fails with D3DERR_OUTOFVIDEOMEMORY whenever the automatic depth-stencil
    // format is one of these (drives the retry with D3DFMT_D16).
    std::vector<D3DFORMAT> create_device_depth_formats;
};

struct D3D8AdapterDescription {
    D3DADAPTER_IDENTIFIER8 identifier{};
    // Display modes in the order EnumAdapterModes lists them.
    std::vector<D3DDISPLAYMODE> modes;
    // What GetAdapterDisplayMode answers.
    D3DDISPLAYMODE desktop{};
    // What GetDeviceCaps answers (AdapterOrdinal is set to the adapter's index when listed).
    D3DCAPS8 caps{};
    // CheckDeviceType: adapter (display) formats and back-buffer formats accepted.
    std::vector<D3DFORMAT> display_formats;
    std::vector<D3DFORMAT> back_buffer_formats;
    // CheckDeviceFormat answers by usage and resource type.
    std::vector<D3DFORMAT> texture_formats;       // usage 0, textures and surfaces
    std::vector<D3DFORMAT> render_target_formats; // D3DUSAGE_RENDERTARGET
    std::vector<D3DFORMAT> depth_formats;         // D3DUSAGE_DEPTHSTENCIL on surfaces
    std::vector<D3DFORMAT> depth_texture_formats; // D3DUSAGE_DEPTHSTENCIL on textures
    // CheckDepthStencilMatch refuses these pairs and accepts every other one.
    std::vector<D3D8DepthStencilMismatch> depth_stencil_mismatches;
    // Video memory in bytes for default-pool resources; 0 = no limit. Creation past it fails with
    // D3DERR_OUTOFVIDEOMEMORY.
    unsigned long long video_memory = 0;
    D3D8AdapterFailures failures;
};

// Where the adapter list comes from. The defaults are the machine's.
struct D3D8AdapterSources {
    // Description file; empty = the value of VNCONFIG_D3D8_ADAPTERS (unset or empty: none).
    std::string description_file;
    // Root of the sysfs tree holding class/drm and module/.
    std::string sysfs_root = "/sys";
    // pci.ids files tried in order for card names; empty = the usual places.
    std::vector<std::string> pci_ids_paths;
};

// Which source gave the current list.
enum class D3D8AdapterOrigin { DescriptionFile, DrmCards, BuiltIn };

// The adapter list, read from the sources at the first call and kept.
const std::vector<D3D8AdapterDescription>& D3D8_Adapters();
// The origin of the list D3D8_Adapters() answers.
D3D8AdapterOrigin D3D8_Adapters_Origin();
// Reads the list again from the given sources (tests; the default re-reads the machine's).
const std::vector<D3D8AdapterDescription>&
D3D8_Reload_Adapters(const D3D8AdapterSources& sources = D3D8AdapterSources());
// Replaces the list with the given adapters (tests; origin DescriptionFile).
void D3D8_Set_Adapters(std::vector<D3D8AdapterDescription> adapters);

// Small queries over a description.
bool D3D8_Has_Format(const std::vector<D3DFORMAT>& formats, D3DFORMAT format);
bool D3D8_Depth_Stencil_Matches(const D3D8AdapterDescription& adapter,
                                D3DFORMAT render_target_format, D3DFORMAT depth_stencil_format);
