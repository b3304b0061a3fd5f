/*
 * Holds the filter tables in one static array indexed by kind, stage and slot;
 * Init_Texture_Filters fills them and Get_Texture_Filter reads them. Init must run once the device
 * caps are available, because the best slot is chosen from them; without caps it falls back to
 * point filtering. Set_Default_Texture_Filter only copies within the tables and changes no device
 * state.
 */
#include "device/textures/texture_filter.h"

#include "device/caps/device_caps.h"
#include "device/resource_hook_log.h"
#include "device/wrapper/dx8_wrapper.h"

namespace {

constexpr int KINDS = 3;
constexpr int DEFAULT_SLOT = 3;
constexpr int BEST_SLOT = 2;

int Filter_Mode = 0;
D3DTEXTUREFILTERTYPE Filters[KINDS][TEXTURE_FILTER_STAGES][TEXTURE_FILTER_SLOTS] = {};

D3DTEXTUREFILTERTYPE& At(TextureFilterKind kind, int stage, int slot) {
    return Filters[int(kind)][stage][slot];
}

bool Valid(int stage, int slot) {
    return stage >= 0 && stage < TEXTURE_FILTER_STAGES && slot >= 0 && slot < TEXTURE_FILTER_SLOTS;
}

// Slot 2 of stage 0 from the caps.
void Fill_Best_Slot(int filter_mode) {
    // With no caps the mask is 0, so every choice below ends at point.
    const DeviceCapsClass* caps = DX8Wrapper::Peek_Current_Caps();
    const DWORD filter_caps = caps != nullptr ? caps->Get_DX8_Caps().TextureFilterCaps : 0;
    // Example: mode 2 with the anisotropic cap gives anisotropic; mode 0 or 1 with only the linear
    // cap gives linear.
    const auto choose = [&](DWORD linear_cap, DWORD anisotropic_cap) {
        if (filter_mode == 2 && (filter_caps & anisotropic_cap) != 0) {
            return D3DTEXF_ANISOTROPIC;
        }
        return (filter_caps & linear_cap) != 0 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    };
    At(TextureFilterKind::MIN, 0, BEST_SLOT) =
        choose(D3DPTFILTERCAPS_MINFLINEAR, D3DPTFILTERCAPS_MINFANISOTROPIC);
    At(TextureFilterKind::MAG, 0, BEST_SLOT) =
        choose(D3DPTFILTERCAPS_MAGFLINEAR, D3DPTFILTERCAPS_MAGFANISOTROPIC);
    // Linear mipmapping needs mode 1 or 2 and the cap; mode 0 keeps point between levels.
    At(TextureFilterKind::MIP, 0, BEST_SLOT) =
        (filter_mode == 1 || filter_mode == 2) && (filter_caps & D3DPTFILTERCAPS_MIPFLINEAR) != 0
            ? D3DTEXF_LINEAR
            : D3DTEXF_POINT;
}

} // namespace

void Init_Texture_Filters(int filter_mode) {
    ResourceHookLog::Note("Init_Texture_Filters");
    Filter_Mode = filter_mode;
    for (int stage = 0; stage < TEXTURE_FILTER_STAGES; ++stage) {
        At(TextureFilterKind::MIN, stage, 0) = D3DTEXF_POINT;
        At(TextureFilterKind::MAG, stage, 0) = D3DTEXF_POINT;
        // The point slot turns mipmapping off; the linear slot still steps between levels by
        // point.
        At(TextureFilterKind::MIP, stage, 0) = D3DTEXF_NONE;
        At(TextureFilterKind::MIN, stage, 1) = D3DTEXF_LINEAR;
        At(TextureFilterKind::MAG, stage, 1) = D3DTEXF_LINEAR;
        At(TextureFilterKind::MIP, stage, 1) = D3DTEXF_POINT;
    }
    Fill_Best_Slot(filter_mode);
    // Anisotropic filtering is for stage 0 only.
    for (int kind = 0; kind < KINDS; ++kind) {
        // Each stage copies the stage before, so stages 1 to 7 all end equal to stage 0's best
        // with anisotropic turned into linear.
        for (int stage = 1; stage < TEXTURE_FILTER_STAGES; ++stage) {
            const D3DTEXTUREFILTERTYPE before = Filters[kind][stage - 1][BEST_SLOT];
            Filters[kind][stage][BEST_SLOT] =
                before == D3DTEXF_ANISOTROPIC ? D3DTEXF_LINEAR : before;
        }
        // Re-running Init resets every default slot to the best slot, undoing earlier
        // Set_Default_Texture_Filter calls.
        for (int stage = 0; stage < TEXTURE_FILTER_STAGES; ++stage) {
            Filters[kind][stage][DEFAULT_SLOT] = Filters[kind][stage][BEST_SLOT];
        }
    }
    for (int stage = 0; stage < TEXTURE_FILTER_STAGES; ++stage) {
        // Set on every stage, although only stage 0 can hold anisotropic.
        DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_MAXANISOTROPY, 2);
    }
}

int Get_Texture_Filter_Mode() {
    return Filter_Mode;
}

D3DTEXTUREFILTERTYPE Get_Texture_Filter(TextureFilterKind kind, int stage, int slot) {
    // An out-of-range stage or slot reads as point rather than outside the array.
    return Valid(stage, slot) ? At(kind, stage, slot) : D3DTEXF_POINT;
}

void Set_Default_Texture_Filter(TextureFilterKind kind, int slot) {
    // Only the slot is checked, with stage 0 standing in; slot 3 copies onto itself.
    if (!Valid(0, slot)) {
        return;
    }
    for (int stage = 0; stage < TEXTURE_FILTER_STAGES; ++stage) {
        At(kind, stage, DEFAULT_SLOT) = At(kind, stage, slot);
    }
}
