// Loads outside bytes as "ovmanimsound.ini" text, builds the animation-sound table from it and
// triggers every list over a range of frames.
#include "engine/animation/anim_sound_table.h"
#include "engine/animation/hanim.h"
#include "foundation/ini/ini.h"
#include "foundation/streams/pull_stream.h"
#include "fuzz_quiet.h"
#include "math/matrix/mat34.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Counts each played sound whose name does not begin with the byte 1.
class CountingPlayer : public AnimSoundPlayerClass {
public:
    void Play_3D_Sound(const char* name, const Mat34Class&) override { Count += name[0] != 1; }
    void Play_2D_Sound(const char* name) override { Count += name[0] != 1; }
    int Count = 0;
};

class NamedAnim : public HAnimClass {
public:
    explicit NamedAnim(const char* name) : Name(name) {}
    // Each section name becomes an animation name, so the table's lists keyed by that name are
    // looked up.
    const char* Get_Name() const override { return Name.c_str(); }

private:
    std::string Name;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Quiet();
    // Empty input and input over 1 MiB (1048576 bytes) are skipped, which keeps the int32_t cast
    // in range.
    if (size == 0 || size > (1u << 20)) {
        return 0;
    }
    INIClass ini;
    MemoryPullStreamClass stream(data, static_cast<int32_t>(size));
    ini.Load(stream);
    AnimSoundTableClass::Load_From_INI(ini);
    CountingPlayer player;
    // The player is installed before any trigger and removed at the end, before it leaves scope.
    AnimSoundTableClass::Set_Player(&player);
    for (INISectionClass* section = ini.First_Section(); section != nullptr;
         section = section->Next_Section()) {
        NamedAnim* anim = new NamedAnim(section->Get_Name());
        AnimSoundTableClass::Get_Bone_Name(anim);
        // Each call's result becomes the next start, over four windows of 25 frames each starting
        // at -1.
        float frame = -1.0f;
        for (int step = 0; step < 4; ++step) {
            frame = AnimSoundTableClass::Trigger_Sounds(anim, frame, frame + 25.0f,
                                                        Mat34Class::IDENTITY);
        }
        anim->Release_Ref();
    }
    AnimSoundTableClass::Set_Player(nullptr);
    // Release empties the static table so the next input starts from nothing.
    AnimSoundTableClass::Release();
    return 0;
}
