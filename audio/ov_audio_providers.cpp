// The audio manager's 3D providers and speaker type.
#include "audio/audio_scene.h"
#include "audio/ov_audio.h"
#include "win32/runtime/crt.h"

#include <cstring>

namespace {

// Tries a case-insensitive compare of the word's length at each start position in text. For
// example, "Creative EAX" with "eax" first matches at offset 9.
bool Contains_No_Case(const char* text, const char* word) {
    const size_t length = std::strlen(word);
    for (const char* p = text; *p != '\0'; ++p) {
        if (crt::Strnicmp(p, word, length) == 0) {
            return true;
        }
    }
    return false;
}

// Returns a heap copy that includes the terminator. The owner frees it with delete[], as
// Free_3D_Provider_List and the failed-Add path below do.
char* Copy_Text(const char* text) {
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

} // namespace

// Lists every 3D provider that can be opened, closing each again after the test, then selects a
// default through Select_3D_Provider. The list and the selection both happen under the sound
// system lock.
void OVAudioClass::Build_3D_Provider_List() {
    AIL_lock();
    HPROENUM next = HPROENUM_FIRST;
    HPROVIDER provider = 0;
    const char* name = nullptr;
    while (AIL_enumerate_3D_providers(&next, &provider, &name)) {
        // A provider that fails to open is left out of the list.
        if (AIL_open_3D_provider(provider) != M3D_NOERR) {
            AIL_last_error();
            continue;
        }
        auto* record = new ProviderRecord{provider, Copy_Text(name != nullptr ? name : "")};
        // When the list refuses the record, it does not own it, so the name and record are freed
        // here.
        if (!Providers.Add(record)) {
            delete[] record->Name;
            delete record;
        }
        // Closed after the test; only Select_3D_Provider keeps a provider open.
        AIL_close_3D_provider(provider);
    }

    // Preference order. The first type whose keyword appears in a listed name wins; otherwise the
    // first listed provider is used; with an empty list nothing is selected.
    static constexpr MssProviderType DEFAULT_ORDER[] = {
        MssProviderType::DirectSound, MssProviderType::Eax, MssProviderType::Fast,
        MssProviderType::A3D, MssProviderType::Dolby};
    int chosen = -1;
    for (MssProviderType type : DEFAULT_ORDER) {
        chosen = Find_3D_Provider_By_Type(type);
        if (chosen != -1) {
            break;
        }
    }
    if (chosen == -1 && Providers.Get_Count() > 0) {
        chosen = 0;
    }
    if (chosen != -1) {
        Select_3D_Provider(Providers[chosen]->Name, Providers[chosen]->Provider);
    }
    AIL_unlock();
}

// Sound handles and 3D handles are released before the provider closes, and the records before the
// count drops to zero, so no stale pointer stays in the list.
void OVAudioClass::Free_3D_Provider_List() {
    AIL_lock();
    Free_3D_Sound_Handles();
    Release_3D_Handles();
    for (int i = 0; i < Providers.Get_Count(); ++i) {
        delete[] Providers[i]->Name;
        delete Providers[i];
    }
    if (Provider3D != 0) {
        AIL_close_3D_provider(Provider3D);
        Provider3D = 0;
    }
    Providers.Set_Count(0);
    AIL_unlock();
}

int OVAudioClass::Find_3D_Provider_By_Type(int type) const {
    return Find_3D_Provider_By_Type(static_cast<MssProviderType>(type));
}

// Uses a case-sensitive substring match, unlike the case-insensitive name lookup, and returns the
// first matching index or -1.
int OVAudioClass::Find_3D_Provider_By_Type(MssProviderType type) const {
    const char* keyword = MSS_Provider_Keyword(type);
    for (int i = 0; i < Providers.Get_Count(); ++i) {
        if (std::strstr(Providers[i]->Name, keyword) != nullptr) {
            return i;
        }
    }
    return -1;
}

// Out-of-range indices give null here and 0 from the handle getter.
const char* OVAudioClass::Get_3D_Provider_Name(int index) const {
    return (index >= 0 && index < Providers.Get_Count()) ? Providers[index]->Name : nullptr;
}

HPROVIDER OVAudioClass::Get_3D_Provider_Handle(int index) const {
    return (index >= 0 && index < Providers.Get_Count()) ? Providers[index]->Provider : 0;
}

// Gives false with no change for a null handle or the one already open. Otherwise it frees all 3D
// sounds and handles, closes the current provider, opens the new one, notifies the scene and
// reallocates handles. It then sets the effects level to 1 only when the name contains "eax" in
// any case.
bool OVAudioClass::Select_3D_Provider(const char* name, HPROVIDER provider) {
    if (provider == 0 || provider == Provider3D) {
        return false;
    }
    AIL_lock();
    Free_3D_Sound_Handles();
    Release_3D_Handles();
    if (Provider3D != 0) {
        AIL_close_3D_provider(Provider3D);
        Provider3D = 0;
    }
    AIL_unlock();

    // A provider that does not open leaves none open, and says so.
    if (AIL_open_3D_provider(provider) != M3D_NOERR) {
        return false;
    }
    Provider3D = provider;
    if (Scene != nullptr) {
        Scene->On_Provider_Changed();
    }

    AIL_lock();
    AIL_lock();
    Release_3D_Handles();
    AIL_unlock();
    Allocate_3D_Handles();
    AIL_unlock();

    // The speaker type is reset to 0 here; Apply_Registry_Settings sets the stored type
    // afterwards.
    AIL_set_3D_speaker_type(provider, 0);
    const char* text = name != nullptr ? name : "";
    EffectsLevel3D = Contains_No_Case(text, "eax") ? 1.0f : 0.0f;
    Provider3DName = text;
    return true;
}

// The first record whose name matches ignoring case is selected.
bool OVAudioClass::Select_3D_Provider(const char* name) {
    if (name == nullptr) {
        return false;
    }
    for (int i = 0; i < Providers.Get_Count(); ++i) {
        if (crt::Stricmp(Providers[i]->Name, name) == 0) {
            return Select_3D_Provider(name, Providers[i]->Provider);
        }
    }
    return false;
}

bool OVAudioClass::Select_3D_Provider(int index) {
    if (index < 0 || index >= Providers.Get_Count()) {
        return false;
    }
    // True once the record is the open provider (already open counts); false when it failed.
    HPROVIDER provider = Providers[index]->Provider;
    Select_3D_Provider(Providers[index]->Name, provider);
    return Provider3D == provider;
}

bool OVAudioClass::Select_3D_Provider_By_Type(int type) {
    return Select_3D_Provider_By_Type(static_cast<MssProviderType>(type));
}

bool OVAudioClass::Select_3D_Provider_By_Type(MssProviderType type) {
    return Select_3D_Provider(Find_3D_Provider_By_Type(type));
}

// The type is kept even with no provider open, but it is sent to the sound system only when one
// is.
void OVAudioClass::Set_Speaker_Type(int type) {
    SpeakerType = type;
    if (Provider3D != 0) {
        AIL_set_3D_speaker_type(Provider3D, type);
    }
}
