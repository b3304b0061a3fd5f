/*
 * Keeps one process-wide adapter list behind a mutex. Load fills it from a description file, then
 * from the machine's DRM cards, then from the built-in adapter, and D3D8_Adapters runs Load on
 * first use. D3D8_Reload_Adapters runs Load again with given sources. D3D8_Set_Adapters installs a
 * list directly and marks it loaded, so no later call reads the sources over it.
 * D3D8_Adapters_Origin also loads first, then reports which branch of Load filled the list.
 */
#include "d3d8/adapters/adapter_list.h"

#include "d3d8/adapters/default_caps.h"
#include "d3d8/adapters/description_file.h"
#include "d3d8/adapters/drm_adapters.h"
#include "d3d8/adapters/drm_cards.h"
#include "win32/debug/debug.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace {

constexpr char ENVIRONMENT_NAME[] = "VNCONFIG_D3D8_ADAPTERS";

// loaded turns true at the start of Load, so a load that ends with the built-in adapter is not
// retried on the next call.
struct AdapterState {
    std::mutex lock;
    bool loaded = false;
    std::vector<D3D8AdapterDescription> adapters;
    D3D8AdapterOrigin origin = D3D8AdapterOrigin::BuiltIn;
};

AdapterState& State() {
    static AdapterState state;
    return state;
}

// Clears the list first, so each path below fills it from empty. The file path falls back only
// when the file cannot be read at all. A file whose sections all have errors still returns true
// and leaves an empty list with origin DescriptionFile.
void Load(const D3D8AdapterSources& sources, AdapterState* state) {
    state->adapters.clear();
    state->loaded = true;
    std::string file = sources.description_file;
    if (file.empty()) {
        const char* value = std::getenv(ENVIRONMENT_NAME);
        file = value != nullptr ? value : "";
    }
    if (!file.empty()) {
        d3d8_adapters::DescriptionParse parse;
        if (d3d8_adapters::Load_Adapter_Description_File(file, &parse)) {
            state->adapters = std::move(parse.adapters);
            state->origin = D3D8AdapterOrigin::DescriptionFile;
            return;
        }
        OutputDebugStringA("d3d8 adapters: using the machine's adapters instead\n");
    }
    const std::vector<d3d8_adapters::DrmCard> cards =
        d3d8_adapters::Read_Drm_Cards(sources.sysfs_root);
    // Cards are used only if at least one has a mode. Every card is then listed, including cards
    // without modes, and each ordinal is its place in the list: three cards give ordinals 0, 1 and
    // 2.
    const bool any_mode = std::any_of(cards.begin(), cards.end(),
                                      [](const auto& card) { return !card.modes.empty(); });
    if (any_mode) {
        for (const d3d8_adapters::DrmCard& card : cards) {
            D3D8AdapterDescription adapter =
                d3d8_adapters::Drm_Card_Description(card, sources.pci_ids_paths);
            adapter.caps.AdapterOrdinal = static_cast<UINT>(state->adapters.size());
            state->adapters.push_back(std::move(adapter));
        }
        state->origin = D3D8AdapterOrigin::DrmCards;
        return;
    }
    // With no cards at all the fallback is silent; this message covers only cards with no
    // connected display.
    if (!cards.empty()) {
        OutputDebugStringA("d3d8 adapters: no display connected to any DRM card; using the "
                           "built-in adapter\n");
    }
    state->adapters.push_back(D3D8_Builtin_Adapter());
    state->origin = D3D8AdapterOrigin::BuiltIn;
}

} // namespace

const std::vector<D3D8AdapterDescription>& D3D8_Adapters() {
    AdapterState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.loaded) {
        Load(D3D8AdapterSources(), &state);
    }
    return state.adapters;
}

D3D8AdapterOrigin D3D8_Adapters_Origin() {
    D3D8_Adapters();
    AdapterState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.origin;
}

const std::vector<D3D8AdapterDescription>& D3D8_Reload_Adapters(const D3D8AdapterSources& sources) {
    AdapterState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    Load(sources, &state);
    return state.adapters;
}

// Ordinals in the given descriptions are kept exactly as passed.
void D3D8_Set_Adapters(std::vector<D3D8AdapterDescription> adapters) {
    AdapterState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.adapters = std::move(adapters);
    state.origin = D3D8AdapterOrigin::DescriptionFile;
    state.loaded = true;
}

bool D3D8_Has_Format(const std::vector<D3DFORMAT>& formats, D3DFORMAT format) {
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// An empty mismatch list accepts every pair.
bool D3D8_Depth_Stencil_Matches(const D3D8AdapterDescription& adapter,
                                D3DFORMAT render_target_format, D3DFORMAT depth_stencil_format) {
    for (const D3D8DepthStencilMismatch& pair : adapter.depth_stencil_mismatches) {
        if (pair.render_target_format == render_target_format &&
            pair.depth_stencil_format == depth_stencil_format) {
            return false;
        }
    }
    return true;
}
