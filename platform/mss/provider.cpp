// The 3D providers, their speaker types, and the filter list.
#include <cstring>

#include "mss/state.h"

namespace vn::mss {

namespace {

// The only filter handle the enumeration gives out. AIL_set_sample_processor accepts a filter only
// when the enumeration lists it.
constexpr HPROVIDER REVERB_FILTER = 0x101;

// Built on first use with one Provider per MSS_PROVIDERS row, in table order. Each keeps a pointer
// into the constexpr table.
std::vector<Provider>& Providers() {
    State& st = St();
    if (st.providers.empty()) {
        for (const MssProviderRow& row : MSS_PROVIDERS) {
            st.providers.push_back({&row});
        }
    }
    return st.providers;
}

// HRTF is wanted only when the provider's row allows it and its speaker type is headphones.
bool Wants_Hrtf(const Provider& p) {
    return p.row->headphones_hrtf && p.speaker_type == AIL_3D_HEADPHONE;
}

// Output attributes are reapplied only on a change, and only while a driver is open.
void Apply_Hrtf(bool on) {
    Driver* driver = St().driver;
    if (driver != nullptr && driver->hrtf != on) {
        Apply_Output_Attributes(driver, on);
    }
}

} // namespace

// Handles are 1-based indexes, so 0 is never a provider. Example: 3 maps to list[2], the EAX row.
Provider* Find_Provider(HPROVIDER provider) {
    auto& list = Providers();
    if (provider < 1 || provider > static_cast<HPROVIDER>(list.size())) {
        return nullptr;
    }
    return &list[static_cast<size_t>(provider - 1)];
}

} // namespace vn::mss

using namespace vn::mss;

S32 AIL_enumerate_3D_providers(HPROENUM* next, HPROVIDER* provider, const char** name) {
    Locked lock;
    auto& list = Providers();
    // The cursor is a 0-based index that each call advances. Past the last provider it answers 0,
    // which ends the caller's loop.
    if (next == nullptr || *next < 0 || *next >= static_cast<HPROENUM>(list.size())) {
        return 0;
    }
    HPROENUM index = (*next)++;
    if (provider != nullptr) {
        *provider = index + 1;
    }
    if (name != nullptr) {
        *name = list[static_cast<size_t>(index)].row->name;
    }
    return 1;
}

S32 AIL_enumerate_filters(HPROENUM* next, HPROVIDER* filter, const char** name) {
    Locked lock;
    // There is one filter, so only the first call (cursor 0) succeeds.
    if (next == nullptr || *next != HPROENUM_FIRST) {
        return 0;
    }
    ++*next;
    if (filter != nullptr) {
        *filter = REVERB_FILTER;
    }
    if (name != nullptr) {
        *name = "Reverb Filter";
    }
    return 1;
}

S32 AIL_open_3D_provider(HPROVIDER handle) {
    Locked lock;
    State& st = St();
    Provider* provider = Find_Provider(handle);
    if (provider == nullptr) {
        Set_Error("Invalid provider");
        return M3D_INTERNAL_ERR;
    }
    if (st.driver == nullptr) {
        Set_Error("No output device open");
        return M3D_INTERNAL_ERR;
    }
    // Reopening the provider already open succeeds without change.
    if (st.open_provider == handle) {
        return M3D_NOERR;
    }
    // Only one provider is open at a time. The old one is closed first, along with its samples and
    // reverb.
    if (st.open_provider != 0) {
        AIL_close_3D_provider(st.open_provider);
    }
    // By this point the previous provider is closed, so a failure here leaves open_provider at 0.
    if (provider->row->reverb && (!st.driver->efx || !st.provider_reverb.Create())) {
        Set_Error("Environmental effects not available");
        return M3D_INTERNAL_ERR;
    }
    if (provider->row->reverb) {
        alEffectf(st.provider_reverb.effect, AL_REVERB_DECAY_TIME, 1.49f);
        alAuxiliaryEffectSloti(st.provider_reverb.slot, AL_EFFECTSLOT_EFFECT,
                               static_cast<ALint>(st.provider_reverb.effect));
        // Clears the error flag so later checks see only their own calls.
        alGetError();
    }
    Apply_Hrtf(Wants_Hrtf(*provider));
    st.open_provider = handle;
    return M3D_NOERR;
}

void AIL_close_3D_provider(HPROVIDER handle) {
    Locked lock;
    State& st = St();
    // Closing 0 or any provider other than the open one does nothing.
    if (handle == 0 || handle != st.open_provider) {
        return;
    }
    Close_Provider_Samples(handle);
    st.provider_reverb.Destroy();
    Apply_Hrtf(false);
    st.open_provider = 0;
}

void AIL_set_3D_speaker_type(HPROVIDER handle, S32 speaker_type) {
    Locked lock;
    Provider* provider = Find_Provider(handle);
    // Only 0..3 (two-speaker to four-speaker) are kept. The type is stored even for a provider
    // that is not open, and open applies it.
    if (provider == nullptr || speaker_type < AIL_3D_2_SPEAKER || speaker_type > AIL_3D_4_SPEAKER) {
        return;
    }
    provider->speaker_type = speaker_type;
    if (St().open_provider == handle) {
        Apply_Hrtf(Wants_Hrtf(*provider));
    }
}

S32 AIL_3D_speaker_type(HPROVIDER handle) {
    Locked lock;
    Provider* provider = Find_Provider(handle);
    // An unknown handle answers 0, the same value as AIL_3D_2_SPEAKER.
    return provider ? provider->speaker_type : 0;
}
