// Save data of the sound classes, the sound definition and the audio scene: byte layouts pinned
// against bytes spelled out here, round trips, unknown chunks, damaged and truncated data, long
// texts and save-local object ids.
#include "audio/audio_scene.h"
#include "audio/definitions/sound_definition.h"
#include "audio/definitions/sound_persist.h"
#include "audio/logical/logical_listener.h"
#include "audio/logical/logical_sound.h"
#include "audio/scene/culled_sound.h"
#include "audio/sounds/emulated_sound.h"
#include "audio/sounds/listener.h"
#include "audio/sounds/positional_sound.h"
#include "audio/sounds/reverb_sound.h"
#include "bytes/byte_order.h"
#include "engine/objects/render_object_base.h"
#include "foundation/files/memory_file.h"
#include "foundation/saveload/save_load_mgr.h"
#include "foundation/saveload/save_load_section.h"
#include "foundation/threads/millisecond_clock.h"
#include "scene_test_support.h"
#include "support/test_bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// ---- The expected layout, written out independently of the code under test ----

Bytes U32(uint32_t v) {
    // test_bytes::Put32 writes little-endian. LogicalListenerLayout checks this through the
    // literal head bytes 08 00 03 00 for 0x30008.
    Bytes out;
    test_bytes::Put32(out, v);
    return out;
}
Bytes F32(float f) {
    Bytes out;
    test_bytes::Put_Float(out, f);
    return out;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}
Bytes Vec(float x, float y, float z) {
    return Cat({F32(x), F32(y), F32(z)});
}
Bytes Text(const std::string& s) {
    Bytes out(s.begin(), s.end());
    out.push_back(0);
    return out;
}
Bytes Micro(uint8_t id, const Bytes& content) {
    // A micro chunk is a one-byte id, a one-byte length and the content, so content must stay at
    // most 255 bytes.
    Bytes out{id, uint8_t(content.size())};
    out.insert(out.end(), content.begin(), content.end());
    return out;
}
// A chunk of micro chunks or data.
Bytes Chunk(uint32_t id, const Bytes& content) {
    // The header is 8 bytes, the id followed by the content size. The size does not count the
    // header.
    return Cat({U32(id), U32(uint32_t(content.size())), content});
}
// A chunk of chunks.
Bytes Parent(uint32_t id, const Bytes& content) {
    // The top bit of the size marks a chunk that holds chunks; LogicalListenerLayout checks this
    // bit in byte 7.
    return Cat({U32(id), U32(uint32_t(content.size()) | 0x80000000u), content});
}
Bytes Matrix(float tx, float ty, float tz) {
    // The matrix has three rows of four floats, an identity rotation and the translation in each
    // row's fourth column. That is why Row[1].w reads back ty.
    return Cat({F32(1), F32(0), F32(0), F32(tx), F32(0), F32(1), F32(0), F32(ty), F32(0), F32(0),
                F32(1), F32(tz)});
}
Bytes Factory(uint32_t chunk_id, uint32_t save_id, const Bytes& data) {
    // The object's chunk carries the factory's chunk id. Inside it, chunk 0x100100 holds the save
    // id and chunk 0x100101 wraps the class's own data.
    return Parent(chunk_id, Cat({Chunk(0x100100, U32(save_id)), Parent(0x100101, data)}));
}
Bytes Base_Part(uint32_t parent, int32_t bone, uint32_t user_value, uint32_t user_object,
                uint32_t id) {
    // An empty chunk 0x327045A comes first. It is followed by micro chunks 1–5: parent save id,
    // bone, user value, user object save id and object id. A bone of -1 is written as 0xFFFFFFFF.
    return Cat({Chunk(0x327045A, {}),
                Chunk(0x3270459, Cat({Micro(1, U32(parent)), Micro(2, U32(uint32_t(bone))),
                                      Micro(3, U32(user_value)), Micro(4, U32(user_object)),
                                      Micro(5, U32(id))}))});
}

// ---- Saving and loading through the save manager ----

Bytes Save(PersistObjectClass* object) {
    // Each call brackets its own save with Begin_Save and End_Save, so the saved object is the
    // save's first and carries save id 1.
    MemoryFileClass file;
    ChunkWriterClass writer(&file);
    SaveLoadMgrClass::Begin_Save();
    EXPECT_TRUE(SaveLoadMgrClass::Save_Object(writer, object));
    SaveLoadMgrClass::End_Save();
    return file.Get_Bytes();
}

// The object in the first chunk of the bytes, or null.
PersistObjectClass* Load(const Bytes& bytes) {
    // Load_Object reads the contents of the outermost chunk. If not even that chunk's header can
    // be read, the result is null.
    MemoryFileClass file(bytes);
    ChunkReaderClass reader(&file);
    if (!reader.Enter_Chunk()) {
        return nullptr;
    }
    PersistObjectClass* object = SaveLoadMgrClass::Load_Object(reader);
    reader.Leave_Chunk();
    return object;
}

void Drop(PersistObjectClass* object) {
    // Sounds are reference-counted and released, while other persist objects such as definitions
    // are deleted. A null object reaches the delete branch, where it does nothing.
    if (auto* sound = dynamic_cast<SoundObjectBaseClass*>(object)) {
        sound->Release_Ref();
    } else {
        delete object;
    }
}

std::string Hex_Diff(const Bytes& got, const Bytes& want) {
    // Gives the index of the first differing byte; when one vector is a prefix of the other, that
    // index is the shorter length.
    size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) {
        ++i;
    }
    return "first difference at byte " + std::to_string(i) + " of " + std::to_string(got.size()) +
           "/" + std::to_string(want.size());
}

class SoundSave : public scene_test::ManagerFixture {};

// The listener is the save's first object (save id 1). Its base part has no parent, bone -1, user
// value 9, no user object and its own ID.
TEST_F(SoundSave, LogicalListenerLayout) {
    auto* listener = new LogicalListenerClass();
    listener->Set_ID(1000000321);
    listener->Set_Radius_Scale(2.0f);
    listener->Set_Listener_Type(5);
    listener->Set_Position(Float3Class(1, 2, 3));
    listener->Set_User_Data(nullptr, 9);
    const Bytes want =
        Factory(0x30008, 1,
                Cat({Parent(0x3270543, Base_Part(0, -1, 9, 0, 1000000321)),
                     Chunk(0x3270542,
                           Cat({Micro(5, F32(2.0f)), Micro(2, U32(5)), Micro(4, Vec(1, 2, 3))}))}));
    const Bytes got = Save(listener);
    EXPECT_EQ(got, want) << Hex_Diff(got, want);
    // The first bytes, literally: factory chunk 0x30008 holding sub-chunks.
    const Bytes head{0x08, 0x00, 0x03, 0x00};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), got.begin()));
    EXPECT_EQ(got[7] & 0x80, 0x80);

    // Loading keeps the new object's own ID and no user data.
    PersistObjectClass* loaded = Load(got);
    auto* copy = dynamic_cast<LogicalListenerClass*>(loaded);
    ASSERT_NE(copy, nullptr);
    // The loaded listener draws a new ID and drops the saved user value 9.
    EXPECT_NE(copy->Get_ID(), 1000000321u);
    EXPECT_EQ(copy->Get_User_Value(), 0u);
    EXPECT_FLOAT_EQ(copy->Get_Radius_Scale(), 2.0f);
    EXPECT_EQ(copy->Get_Listener_Type(), 5);
    EXPECT_FLOAT_EQ(copy->Get_Position().z, 3.0f);
    copy->Release_Ref();
    listener->Release_Ref();
}

// Micro 2 is a single byte for the single-shot flag. The notify delay of 1.5 s is written as 1500
// in micro 7, which the load reads back as milliseconds.
TEST_F(SoundSave, LogicalSoundLayout) {
    auto* sound = new LogicalSoundClass();
    sound->Set_ID(1000000322);
    sound->Set_Max_Distance(12.5f);
    sound->Set_Single_Shot(true);
    sound->Set_Type(3);
    sound->Set_Position(Float3Class(-1, 0.5f, 8));
    sound->Set_Notify_Delay(1.5f);
    const Bytes want =
        Factory(0x30007, 1,
                Cat({Parent(0x327045A, Base_Part(0, -1, 0, 0, 1000000322)),
                     Chunk(0x3270459, Cat({Micro(1, F32(12.5f)), Micro(2, {1}), Micro(3, U32(3)),
                                           Micro(5, Vec(-1, 0.5f, 8)), Micro(6, U32(0)),
                                           Micro(7, U32(1500)), Micro(8, U32(0))}))}));
    const Bytes got = Save(sound);
    EXPECT_EQ(got, want) << Hex_Diff(got, want);

    auto* copy = dynamic_cast<LogicalSoundClass*>(Load(got));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->Get_ID(), 1000000322u);
    EXPECT_FLOAT_EQ(copy->Get_Max_Distance(), 12.5f);
    EXPECT_TRUE(copy->Is_Single_Shot());
    EXPECT_EQ(copy->Get_Type(), 3);
    EXPECT_EQ(copy->Get_Notify_Delay_Ms(), 1500u);
    EXPECT_FLOAT_EQ(copy->Get_Position().x, -1.0f);
    copy->Release_Ref();
    sound->Release_Ref();
}

// The playable chunk of a sound set up by Setup_Playable (no buffer).
Bytes Playable_Chunks(uint32_t id, uint32_t save_id, const Bytes& previous_transform,
                      bool with_file, const std::string& file, float volume, uint32_t duration,
                      uint32_t user_value) {
    // The micro chunks must come in exactly this order, which is not ascending: 17, 19 and 18
    // follow 14, and 22 comes before the optional file name 15 and the closing save id 16. All
    // values except volume, duration and user value are the ones Setup_Playable sets.
    Bytes variables =
        Cat({Micro(1, U32(0)), Micro(2, U32(2)), Micro(3, F32(0.75f)), Micro(4, F32(volume)),
             Micro(5, F32(0.25f)), Micro(6, U32(3)), Micro(7, U32(0)), Micro(8, U32(duration)),
             Micro(9, U32(0)), Micro(10, Matrix(1, 2, 3)), Micro(11, previous_transform),
             Micro(12, {1}), Micro(13, {1}), Micro(14, F32(40.0f)), Micro(17, F32(0.25f)),
             Micro(19, F32(1.5f)), Micro(18, Matrix(4, 5, 6)), Micro(22, U32(7))});
    if (with_file) {
        variables = Cat({variables, Micro(15, Text(file))});
    }
    variables = Cat({variables, Micro(16, U32(save_id))});
    // Chunk 0x101 wraps the base part and chunk 0x100 holds the playable variables, in that order.
    return Cat({Parent(0x101, Base_Part(0, -1, user_value, 0, id)), Chunk(0x100, variables)});
}

// The user object is null and only the value 77 is set, so the base part names no object to
// repair.
void Setup_Playable(PlayableSoundClass& sound, uint32_t id) {
    sound.Set_ID(id);
    sound.Set_Type(2);
    sound.Set_Priority(0.75f);
    sound.Set_Volume(0.5f);
    sound.Set_Pan(0.25f);
    sound.Set_Loop_Count(3);
    sound.Set_Max_Distance(40.0f);
    sound.Set_Start_Offset(0.25f);
    sound.Set_Pitch_Factor(1.5f);
    sound.Set_Exclusive_Slot(7);
    sound.Set_Transform(scene_test::At(1, 2, 3));
    sound.Set_Listener_Transform(scene_test::At(4, 5, 6));
    sound.Set_User_Data(nullptr, 77);
}

// The tone is created as a sound effect named "Click.wav", so the save writes the file name (micro
// 15). The duration comes from the sound because it depends on the generated WAV.
TEST_F(SoundSave, PlayableLayoutWithItsBuffer) {
    const std::string wav = scene_test::Make_Tone_Wav(1, 22050, 100);
    PlayableSoundClass* sound = audio_->Create_Sound_Effect(
        "Click.wav", reinterpret_cast<const uint8_t*>(wav.data()), uint32_t(wav.size()));
    ASSERT_NE(sound, nullptr);
    Setup_Playable(*sound, 1000000400);
    const uint32_t duration = sound->Get_Duration();
    const Bytes want = Factory(
        0x30001, 1,
        Playable_Chunks(1000000400, 1, Matrix(0, 0, 0), true, "Click.wav", 0.5f, duration, 77));
    const Bytes got = Save(sound);
    EXPECT_EQ(got, want) << Hex_Diff(got, want);

    auto* copy = dynamic_cast<PlayableSoundClass*>(Load(got));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Get_Class_Id(), PlayableSoundClass::CLASS_PLAYABLE);
    EXPECT_EQ(copy->Get_ID(), 1000000400u);
    // Loading a sound keeps its saved ID and moves the next free ID past it, so later sounds
    // cannot reuse it.
    EXPECT_GT(SoundObjectBaseClass::Peek_Next_ID(), 1000000400u);
    EXPECT_EQ(copy->Get_Type(), 2);
    EXPECT_EQ(copy->Get_Loop_Count(), 3);
    EXPECT_EQ(copy->Get_Exclusive_Slot(), 7);
    EXPECT_EQ(copy->Get_User_Value(), 77u);
    EXPECT_FLOAT_EQ(copy->Peek_Transform().Row[1].w, 2.0f);
    EXPECT_NE(copy->Peek_Buffer(), nullptr); // found again by its name
    EXPECT_STREQ(copy->Get_File_Name(), "Click.wav");
    copy->Release_Ref();
    sound->Release_Ref();
}

// Each of the three classes is written under its own factory chunk. The contents are the same:
// chunk 0x11090956 wraps the playable chunks and chunk 0x11090955 holds the positional fields.
// Micro 5 holds the min distance 2.5 and micro 6 the static flag.
TEST_F(SoundSave, PositionalLayouts) {
    struct Case {
        std::function<PositionalSoundClass*()> make;
        uint32_t chunk;
    };
    const Case cases[] = {
        {[] { return new PositionalSoundClass(); }, 0x30003},
        {[] { return new EmulatedPositionalSoundClass(); }, 0x30004},
        {[] { return new ReverbSoundClass(); }, 0x30002},
    };
    for (const Case& c : cases) {
        PositionalSoundClass* sound = c.make();
        Setup_Playable(*sound, 1000000401);
        sound->Set_Min_Distance(2.5f);
        sound->Set_Doppler_Enabled(false);
        sound->Set_Static(true);
        // The previous transform is read from the sound. For a positional sound, the first
        // Set_Transform also sets the previous transform (checked below), so it is not the zero
        // matrix of a plain playable.
        const Float3Class previous = sound->Peek_Previous_Transform().Get_Translation();
        const Bytes playable = Playable_Chunks(
            1000000401, 1, Matrix(previous.x, previous.y, previous.z), false, "", 0.5f, 0, 77);
        const Bytes want =
            Factory(c.chunk, 1,
                    Cat({Parent(0x11090956, playable),
                         Chunk(0x11090955, Cat({Micro(1, {0}), Micro(2, Vec(0, 0, 0)),
                                                Micro(5, F32(2.5f)), Micro(6, {1})}))}));
        const Bytes got = Save(sound);
        EXPECT_EQ(got, want) << c.chunk << " " << Hex_Diff(got, want);

        auto* copy = dynamic_cast<PositionalSoundClass*>(Load(got));
        ASSERT_NE(copy, nullptr);
        EXPECT_FLOAT_EQ(copy->Get_Min_Distance(), 2.5f);
        EXPECT_FALSE(copy->Is_Doppler_Enabled());
        EXPECT_TRUE(copy->Is_Static());
        EXPECT_EQ(copy->Get_Play_Position(), 0u);
        EXPECT_EQ(copy->Get_Factory()->Get_Chunk_Id(), c.chunk);
        copy->Release_Ref();
        sound->Release_Ref();
    }
    // The first transform of a positional sound is also its previous one.
    auto* first = new PositionalSoundClass();
    first->Set_Transform(scene_test::At(1, 2, 3));
    EXPECT_FLOAT_EQ(first->Peek_Previous_Transform().Row[2].w, 3.0f);
    first->Release_Ref();
}

// Each class is saved under its factory chunk and must load back with the listed class id. A
// reverb sound comes back as emulated, and a positional listener is written under 0x30003, so it
// returns as a plain positional sound.
TEST_F(SoundSave, EveryClassUsesItsFactoryAndComesBackAsIt) {
    struct Case {
        std::function<PlayableSoundClass*()> make;
        uint32_t chunk;
        int class_id;
        bool positional;
    };
    const Case cases[] = {
        {[] { return new PlayableSoundClass(); }, 0x30001, PlayableSoundClass::CLASS_PLAYABLE,
         false},
        {[] { return new ReverbSoundClass(); }, 0x30002, PlayableSoundClass::CLASS_EMULATED, true},
        {[] { return new PositionalSoundClass(); }, 0x30003, PlayableSoundClass::CLASS_POSITIONAL,
         true},
        {[] { return new EmulatedPositionalSoundClass(); }, 0x30004,
         PlayableSoundClass::CLASS_EMULATED, true},
        // A saved listener loads back as a positional sound.
        {[] { return new PositionalListenerClass(); }, 0x30003,
         PlayableSoundClass::CLASS_POSITIONAL, true},
    };
    for (const Case& c : cases) {
        PlayableSoundClass* sound = c.make();
        sound->Set_Max_Distance(33.0f);
        const Bytes got = Save(sound);
        // The check keeps the read at offset 28 inside the data.
        ASSERT_GE(got.size(), 40u);
        EXPECT_EQ(ByteOrder::Get_U32(got.data()), c.chunk);
        // The wrapper's object chunk holds the class's outermost chunk.
        const uint32_t outer = ByteOrder::Get_U32(got.data() + 28);
        EXPECT_EQ(outer, c.positional ? 0x11090956u : 0x101u);
        auto* copy = dynamic_cast<PlayableSoundClass*>(Load(got));
        ASSERT_NE(copy, nullptr) << c.chunk;
        EXPECT_EQ(copy->Get_Class_Id(), c.class_id) << c.chunk;
        EXPECT_FLOAT_EQ(copy->Get_Max_Distance(), 33.0f);
        copy->Release_Ref();
        sound->Release_Ref();
    }
}

// The fields are set so a mismatch in any of them shows. The id 0x5000 + 12 = 0x500C reappears in
// the base chunk and after loading.
SoundDefinitionClass* New_Definition() {
    auto* definition = new SoundDefinitionClass();
    definition->Set_Name("Engine Hum");
    definition->Set_Id(0x5000 + 12);
    definition->Set_File_Name("Sounds\\hum.wav");
    definition->Set_Display_Text("hmm");
    definition->Set_Priority(0.25f);
    definition->Set_Volume(0.8f);
    definition->Set_Volume_Variation(0.1f);
    definition->Set_Loop_Count(0);
    definition->Set_Exclusive_Slot(4);
    definition->Set_Max_Distance(60.0f);
    definition->Set_Min_Distance(6.0f);
    definition->Set_Type(2);
    definition->Set_Start_Offset(0.5f);
    definition->Set_Pitch_Factor(1.25f);
    definition->Set_Pitch_Variation(0.05f);
    definition->Set_Logical(true, 9, 3.0f, 15.0f);
    definition->Set_Three_Floats(1.0f, 2.0f, 3.0f);
    return definition;
}

TEST_F(SoundSave, DefinitionLayout) {
    std::unique_ptr<SoundDefinitionClass> definition(New_Definition());
    // As with playables, the order is fixed and not ascending: micro 18–22 come between the texts
    // and micro 13–17, the logical fields and the three floats.
    const Bytes variables =
        Cat({Micro(3, F32(0.25f)),   Micro(4, F32(0.8f)),    Micro(5, F32(0.5f)),
             Micro(6, U32(0)),       Micro(7, F32(60.0f)),   Micro(8, F32(6.0f)),
             Micro(9, U32(2)),       Micro(10, {1}),         Micro(11, Text("Sounds\\hum.wav")),
             Micro(12, Text("hmm")), Micro(18, F32(0.5f)),   Micro(19, F32(1.25f)),
             Micro(20, F32(0.05f)),  Micro(21, F32(0.1f)),   Micro(22, U32(4)),
             Micro(13, U32(9)),      Micro(14, F32(3.0f)),   Micro(15, {1}),
             Micro(16, F32(15.0f)),  Micro(17, Vec(1, 2, 3))});
    // The definition's base chunk 0x200 follows the variables chunk and holds the id (micro 1) and
    // the name (micro 3).
    const Bytes base =
        Parent(0x200, Chunk(0x100, Cat({Micro(1, U32(0x500C)), Micro(3, Text("Engine Hum"))})));
    const Bytes want = Factory(0x30000, 1, Cat({Chunk(0x100, variables), base}));
    const Bytes got = Save(definition.get());
    EXPECT_EQ(got, want) << Hex_Diff(got, want);

    // A definition is a plain persist object, so unique_ptr deletes it; it is not released.
    std::unique_ptr<PersistObjectClass> loaded(Load(got));
    auto* copy = dynamic_cast<SoundDefinitionClass*>(loaded.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->Get_Name(), "Engine Hum");
    EXPECT_EQ(copy->Get_Id(), 0x500Cu);
    EXPECT_STREQ(copy->Get_File_Name(), "Sounds\\hum.wav");
    EXPECT_STREQ(copy->Get_Display_Text(), "hmm");
    EXPECT_FLOAT_EQ(copy->Get_Pitch_Variation(), 0.05f);
    EXPECT_EQ(copy->Get_Loop_Count(), 0);
    EXPECT_TRUE(copy->Makes_Logical_Sound());
    float floats[3];
    copy->Get_Three_Floats(floats);
    EXPECT_FLOAT_EQ(floats[2], 3.0f);
}

// A scene save is a bounds chunk 256 (micro 1 min, micro 2 max) followed by chunk 257, which wraps
// the save of each static sound.
TEST_F(SoundSave, SceneLayoutAndRoundTrip) {
    auto* sound = new PositionalSoundClass();
    sound->Set_ID(1000000450);
    sound->Set_Static(true);
    sound->Set_Max_Distance(10.0f);
    // With a max distance of 10, a sound 300 units away is never started, so it only sits in the
    // static list.
    sound->Set_Transform(scene_test::At(300, 0, 0)); // out of reach: not started
    sound->Enter_Scene(false);
    ASSERT_EQ(Scene()->Peek_Static_List().Count(), 1);
    Scene()->Re_Partition(Float3Class(-100, -200, -300), Float3Class(400, 500, 600));

    MemoryFileClass file;
    ChunkWriterClass writer(&file);
    SaveLoadMgrClass::Begin_Save();
    EXPECT_TRUE(Scene()->Save(writer));
    // It is saved while the scene's save is still open, and its standalone bytes must equal what
    // the scene wrote inside chunk 257.
    const Bytes saved_sound = Save(sound); // the same sound in a save of its own
    SaveLoadMgrClass::End_Save();
    const Bytes want =
        Cat({Chunk(256, Cat({Micro(1, Vec(-100, -200, -300)), Micro(2, Vec(400, 500, 600))})),
             Parent(257, saved_sound)});
    EXPECT_EQ(file.Get_Bytes(), want) << Hex_Diff(file.Get_Bytes(), want);

    // Load into the emptied scene: the static sound comes back into the static tree.
    sound->Leave_Scene();
    sound->Release_Ref();
    // Small bounds are set first, so the bounds seen after loading can only have come from the
    // save.
    Scene()->Re_Partition(Float3Class(-1, -1, -1), Float3Class(1, 1, 1));
    MemoryFileClass in(want);
    ChunkReaderClass reader(&in);
    EXPECT_TRUE(Scene()->Load(reader));
    EXPECT_FLOAT_EQ(Scene()->Get_Bounds_Min().z, -300.0f);
    EXPECT_FLOAT_EQ(Scene()->Get_Bounds_Max().y, 500.0f);
    ASSERT_EQ(Scene()->Peek_Static_List().Count(), 1);
    EXPECT_FALSE(Scene()->Is_Loading());
    // Flush empties the scene of the loaded sound before the fixture tears the manager down.
    Scene()->Flush();
}

// Chunks 999 and 1000 are unknown, and micro 7 in the bounds chunk is unknown. Micro 2 carries 2
// bytes instead of 12. Only the min bounds are replaced, so the max keeps 7, 8, 9. Chunk 257 holds
// an unknown chunk and an empty factory chunk 0x30003, neither of which yields a sound.
TEST_F(SoundSave, SceneBoundsKeepWhatIsMissingAndUnknownChunksAreSkipped) {
    Scene()->Re_Partition(Float3Class(-1, -2, -3), Float3Class(7, 8, 9));
    const Bytes data =
        Cat({Chunk(999, Cat({Micro(1, Vec(5, 5, 5))})),
             Chunk(256, Cat({Micro(7, {1, 2, 3}), Micro(1, Vec(-50, -60, -70)),
                             Micro(2, {1, 2})})), // wrong size: skipped
             Parent(257, Cat({Chunk(0x7777, U32(1)), Chunk(0x30003, {})})), Chunk(1000, {})});
    MemoryFileClass in(data);
    ChunkReaderClass reader(&in);
    Scene()->Load(reader);
    EXPECT_FLOAT_EQ(Scene()->Get_Bounds_Min().y, -60.0f);
    EXPECT_FLOAT_EQ(Scene()->Get_Bounds_Max().x, 7.0f);
    EXPECT_TRUE(Scene()->Peek_Static_List().Is_Empty());
}

TEST_F(SoundSave, UnknownChunksAndMicroChunksAreSkipped) {
    auto* sound = new PositionalSoundClass();
    sound->Set_Max_Distance(21.0f);
    sound->Set_Min_Distance(3.0f);
    Bytes bytes = Save(sound);
    // Wrap extra pieces into the object chunk: an unknown chunk first and an unknown micro chunk
    // inside a rebuilt positional variables chunk.
    auto* probe = new PositionalSoundClass();
    // probe only supplies a fresh ID for the rebuilt playable chunks; its volume is 1.0 and it has
    // no user value.
    const Bytes playable =
        Playable_Chunks(probe->Get_ID(), 1, Matrix(0, 0, 0), false, "", 1.0f, 0, 0);
    // The unknown chunk 0x4242 comes before the known ones, and micro 99 comes before the min
    // distance. Type 2 and min distance 3.0 in the loaded copy show that reading went on past
    // both.
    const Bytes data = Cat(
        {Chunk(0x4242, U32(5)), Parent(0x11090956, playable),
         Chunk(0x11090955, Cat({Micro(99, {1, 2, 3, 4}), Micro(5, F32(3.0f)), Micro(6, {0, 0})}))});
    auto* copy = dynamic_cast<PositionalSoundClass*>(Load(Factory(0x30003, 1, data)));
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->Get_Min_Distance(), 3.0f);
    EXPECT_FALSE(copy->Is_Static()); // a wrong-size field keeps its default
    EXPECT_EQ(copy->Get_Type(), 2);
    copy->Release_Ref();
    probe->Release_Ref();
    sound->Release_Ref();
}

// Every prefix of each save, from empty up to one byte short, must load as null. Loading the whole
// save first shows that the failures come from the cuts.
TEST_F(SoundSave, EveryCutOfASavedObjectFailsCleanly) {
    std::unique_ptr<SoundDefinitionClass> definition(New_Definition());
    auto* positional = new PositionalSoundClass();
    auto* logical = new LogicalSoundClass();
    auto* listener = new LogicalListenerClass();
    const Bytes saves[] = {Save(definition.get()), Save(positional), Save(logical), Save(listener)};
    for (const Bytes& whole : saves) {
        PersistObjectClass* full = Load(whole);
        ASSERT_NE(full, nullptr);
        Drop(full);
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            const Bytes part(whole.begin(), whole.begin() + long(cut));
            PersistObjectClass* object = Load(part);
            EXPECT_EQ(object, nullptr) << "cut at " << cut << " of " << whole.size();
            // Drop(nullptr) does nothing, so it is called even when the expectation holds.
            Drop(object);
        }
    }
    positional->Release_Ref();
    logical->Release_Ref();
    listener->Release_Ref();
}

// Load fails only when a cut falls inside a chunk whose header was read. A cut inside the first 8
// bytes, exactly at the end of the bounds chunk (36), or inside chunk 257's header (36..43) reads
// as a shorter save and succeeds. For example, a cut at 20 fails and a cut at 40 succeeds. No cut
// keeps the whole sound, so the static list always stays empty.
TEST_F(SoundSave, EveryCutOfASceneSaveIsAFailureOrAShorterSave) {
    auto* sound = new PositionalSoundClass();
    sound->Set_Static(true);
    sound->Set_Transform(scene_test::At(300, 0, 0));
    sound->Enter_Scene(false);
    MemoryFileClass file;
    ChunkWriterClass writer(&file);
    SaveLoadMgrClass::Begin_Save();
    ASSERT_TRUE(Scene()->Save(writer));
    SaveLoadMgrClass::End_Save();
    sound->Leave_Scene();
    sound->Release_Ref();
    const Bytes whole = file.Get_Bytes();
    const size_t end_bounds = 8 + 28; // chunk 256 with two 14-byte micro chunks
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        MemoryFileClass in(Bytes(whole.begin(), whole.begin() + long(cut)));
        ChunkReaderClass reader(&in);
        const bool inside_chunk =
            (cut >= 8 && cut < end_bounds) || (cut >= end_bounds + 8 && cut < whole.size());
        EXPECT_EQ(Scene()->Load(reader), !inside_chunk) << "cut at " << cut;
        EXPECT_TRUE(Scene()->Peek_Static_List().Is_Empty()) << "cut at " << cut;
        Scene()->Flush();
    }
}

// Each text is written with its terminator, in micro chunks of up to 255 bytes. For example, 300
// characters + 1 = 301 = 255 + 46, 254 characters fit one 255-byte piece, and 255 characters need
// 255 + 1. The name and the 600-character display text are long too, so every text has to come
// back whole.
TEST_F(SoundSave, LongTextsAreSavedInPiecesAndComeBackWhole) {
    struct Case {
        size_t length;
        std::vector<uint8_t> piece_sizes; // of the file name's micro chunks
    };
    const Case cases[] = {
        {0, {1}},         {253, {254}},      {254, {255}},         {255, {255, 1}},
        {300, {255, 46}}, {509, {255, 255}}, {510, {255, 255, 1}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SoundDefinitionClass> definition(New_Definition());
        std::string name(c.length, 'n');
        for (size_t i = 0; i < c.length; ++i) {
            // Letters cycle through a..z, so the name's bytes cannot be mistaken for the micro
            // headers the scan below looks for.
            name[i] = char('a' + i % 26);
        }
        definition->Set_File_Name(name.c_str());
        definition->Set_Display_Text(std::string(600, 'd').c_str());
        definition->Set_Name(name.c_str());
        const Bytes got = Save(definition.get());
        // Find the file name's pieces: micro chunks 11 right after micro chunk 10 (one byte).
        std::vector<uint8_t> sizes;
        // The marker is micro chunk 10 with one byte of value 1, the 3D flag that precedes the
        // file name in the layout.
        const uint8_t marker[] = {10, 1, 1};
        auto at = std::search(got.begin(), got.end(), marker, marker + 3);
        ASSERT_NE(at, got.end());
        at += 3;
        while (at < got.end() && *at == 11) {
            sizes.push_back(at[1]);
            // Each step skips the 2-byte header and the piece's length.
            at += 2 + at[1];
        }
        EXPECT_EQ(sizes, c.piece_sizes) << c.length;
        std::unique_ptr<PersistObjectClass> loaded(Load(got));
        auto* copy = dynamic_cast<SoundDefinitionClass*>(loaded.get());
        ASSERT_NE(copy, nullptr) << c.length;
        EXPECT_EQ(std::string(copy->Get_File_Name()), name) << c.length;
        EXPECT_EQ(std::string(copy->Get_Display_Text()), std::string(600, 'd'));
        EXPECT_EQ(std::string(copy->Get_Name()), name);
        EXPECT_FLOAT_EQ(copy->Get_Pitch_Factor(), 1.25f); // the fields after the texts
    }
}

// A piece shorter than 255 bytes ends its text, and a missing terminator is added. "abc" therefore
// loads whole; "x" is complete, and the later "yz" piece starts a new display text in its place.
TEST_F(SoundSave, TextWithoutTerminatorIsEndedOnLoad) {
    const Bytes data = Cat({Chunk(
        0x100, Cat({Micro(11, {'a', 'b', 'c'}), Micro(12, {'x'}), Micro(12, {'y', 'z', 0})}))});
    std::unique_ptr<PersistObjectClass> loaded(Load(Factory(0x30000, 1, data)));
    auto* copy = dynamic_cast<SoundDefinitionClass*>(loaded.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->Get_File_Name(), "abc");
    EXPECT_STREQ(copy->Get_Display_Text(), "yz"); // a second text replaces a finished one
}

// Object references are written as save ids in the order the save meets them. a is 1, its parent
// 2, its user object 3, and b is 4, which reuses 2 for the shared parent.
TEST_F(SoundSave, ObjectsAreNamedBySaveIdsNotAddresses) {
    auto* parent = new RenderObjectClass();
    auto* user = new LogicalSoundClass();
    auto* a = new PositionalSoundClass();
    auto* b = new PositionalSoundClass();
    a->Attach_To_Object(parent, -1);
    a->Set_User_Data(user, 1);
    b->Attach_To_Object(parent, -1);

    MemoryFileClass file;
    ChunkWriterClass writer(&file);
    SaveLoadMgrClass::Begin_Save();
    ASSERT_TRUE(SaveLoadMgrClass::Save_Object(writer, a));
    ASSERT_TRUE(SaveLoadMgrClass::Save_Object(writer, b));
    SaveLoadMgrClass::End_Save();
    const Bytes& bytes = file.Get_Bytes();
    // a: object 1, its parent 2, its user object 3; b: object 4 and the same parent 2.
    const Bytes wanted_a = Base_Part(2, -1, 1, 3, a->Get_ID());
    const Bytes wanted_b = Base_Part(2, -1, 0, 0, b->Get_ID());
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), wanted_a.begin(), wanted_a.end()),
              bytes.end());
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), wanted_b.begin(), wanted_b.end()),
              bytes.end());
    // b's own save id 4 must appear in a chunk 0x100100, the save-id chunk of its factory wrapper.
    const Bytes wanted_b_id = Chunk(0x100100, U32(4));
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), wanted_b_id.begin(), wanted_b_id.end()),
              bytes.end());

    // Loading asks for the parent and the user object to be repaired after the load.
    const int slots = SaveLoadMgrClass::Get_Fixup_Slot_Count();
    MemoryFileClass in(bytes);
    ChunkReaderClass reader(&in);
    ASSERT_TRUE(reader.Enter_Chunk());
    PersistObjectClass* copy = SaveLoadMgrClass::Load_Object(reader);
    ASSERT_NE(copy, nullptr);
    // Loading a registers exactly two repairs: its parent and its user object.
    EXPECT_EQ(SaveLoadMgrClass::Get_Fixup_Slot_Count(), slots + 2);
    Drop(copy);

    for (SoundObjectBaseClass* o : std::initializer_list<SoundObjectBaseClass*>{a, b, user}) {
        o->Release_Ref();
    }
    parent->Release_Ref();
}

// A playable's chunks with only the given variables (no base fields but the defaults).
Bytes Playable_With(const Bytes& variables) {
    // The base part names no parent or user object and carries ID 0.
    return Factory(0x30001, 1,
                   Cat({Parent(0x101, Base_Part(0, -1, 0, 0, 0)), Chunk(0x100, variables)}));
}

// On load, the volume is clamped to 0..1 and the pan to 0..1, and a NaN pan becomes 0. So 1e30
// becomes 1, -4 becomes 0 and 7 becomes 1.
TEST_F(SoundSave, LevelsFromASaveAreBroughtIntoRange) {
    struct Case {
        float volume;
        float pan;
        float want_volume;
        float want_pan;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {1e30f, nan, 1.0f, 0.0f},
        {-4.0f, 7.0f, 0.0f, 1.0f},
        {0.25f, 0.75f, 0.25f, 0.75f},
    };
    for (const Case& c : cases) {
        auto* copy = dynamic_cast<PlayableSoundClass*>(
            Load(Playable_With(Cat({Micro(4, F32(c.volume)), Micro(5, F32(c.pan))}))));
        ASSERT_NE(copy, nullptr);
        EXPECT_FLOAT_EQ(copy->Get_Current_Volume(), c.want_volume) << c.volume;
        EXPECT_FLOAT_EQ(copy->Get_Pan(), c.want_pan) << c.pan;
        copy->Release_Ref();
    }
}

TEST_F(SoundSave, LoopCountNearTheBottomOfItsRangeSaturates) {
    // Playing, five loops, INT32_MIN + 1 loops left and passes of 100 ms: a frame 100 s on takes
    // about a thousand passes off.
    auto* copy = dynamic_cast<PlayableSoundClass*>(Load(Playable_With(Cat(
        {Micro(1, U32(1)), Micro(6, U32(5)), Micro(7, U32(0x80000001u)), Micro(8, U32(100))}))));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Get_Loops_Left(), INT32_MIN + 1);
    MillisecondClockClass::Get_Milliseconds(); // the clock starts at its first reading
    scene_test::FakeClock::Advance(100000);
    copy->On_Frame_Update(0);
    // About a thousand passes would go below INT32_MIN; the count stops there instead of wrapping,
    // and the sound stops.
    EXPECT_EQ(copy->Get_Loops_Left(), INT32_MIN);
    EXPECT_FALSE(copy->Is_Playing());
    copy->Release_Ref();
}

// The audio scene as a section of a whole save, so that the save's fix-ups run.
class SceneSectionClass : public SaveLoadSectionClass {
public:
    explicit SceneSectionClass(AudioSceneClass* scene) : Scene(scene) {}
    uint32_t Get_Chunk_Id() const override { return 0x7E57A0; }
    bool Save(ChunkWriterClass& writer) override { return Scene->Save(writer); }
    bool Load(ChunkReaderClass& reader) override { return Scene->Load(reader); }
    const char* Get_Name() const override { return "Audio scene"; }
    AudioSceneClass* Scene;
};

// A static positional sound's chunks with the given parent and user object save ids.
Bytes Static_Sound(uint32_t parent, uint32_t user_object) {
    // Micro 14 sets a max distance of 1e6, and micro 6 sets the static flag that puts the loaded
    // sound in the static list. The base part carries ID 0 and the given save ids.
    return Cat({Parent(0x11090956, Cat({Parent(0x101, Base_Part(parent, -1, 0, user_object, 0)),
                                        Chunk(0x100, Micro(14, F32(1e6f)))})),
                Chunk(0x11090955, Micro(6, {1}))});
}

// Loads the save data through the save manager; the one sound the scene's static list then
// holds, or null.
SoundObjectBaseClass* Load_The_Static_Sound(AudioSceneClass* scene, const Bytes& data) {
    MemoryFileClass in(data);
    ChunkReaderClass reader(&in);
    EXPECT_TRUE(SaveLoadMgrClass::Load(reader, false));
    EXPECT_EQ(scene->Peek_Static_List().Count(), 1);
    if (scene->Peek_Static_List().Count() != 1) {
        return nullptr;
    }
    return static_cast<CulledSoundClass*>(scene->Peek_Static_List().Peek_Head())->Peek_Sound();
}

// The definition under save id 5 sits in chunk 257 but is not made, because the scene loads only
// sounds. The sound's repair of user object 5 therefore stays null.
TEST_F(SoundSave, StaticSoundsChunkLoadsOnlySounds) {
    // A definition (save id 5) among the static sounds, and a sound whose user object is 5: the
    // definition is not made, so the repair finds nothing to point at.
    SceneSectionClass section(Scene());
    const Bytes data =
        Parent(0x7E57A0, Parent(257, Cat({Factory(0x30000, 5, Chunk(0x100, {})),
                                          Factory(0x30003, 6, Static_Sound(0, 5))})));
    SoundObjectBaseClass* loaded = Load_The_Static_Sound(Scene(), data);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Peek_User_Object(), nullptr);
    Scene()->Flush();
}

TEST_F(SoundSave, RepairedFieldsHoldTheirOwnTypeOfTheNamedObject) {
    // A logical sound (save id 5) is the user object of a sound and also named as its parent: a
    // user object is any counted object, a parent must be one, so the parent stays empty.
    SceneSectionClass section(Scene());
    const Bytes logical = Factory(
        0x30007, 5, Cat({Parent(0x327045A, Base_Part(0, -1, 0, 0, 0)), Chunk(0x3270459, {})}));
    const Bytes data =
        Parent(0x7E57A0, Parent(257, Cat({logical, Factory(0x30003, 6, Static_Sound(5, 5))})));
    SoundObjectBaseClass* loaded = Load_The_Static_Sound(Scene(), data);
    ASSERT_NE(loaded, nullptr);
    RefCountedClass* user = loaded->Peek_User_Object();
    auto* as_logical = dynamic_cast<LogicalSoundClass*>(user);
    ASSERT_NE(as_logical, nullptr);
    // Converting back to RefCountedClass checks that the repaired pointer is the logical sound's
    // own RefCountedClass part.
    EXPECT_EQ(static_cast<RefCountedClass*>(as_logical), user);
    EXPECT_EQ(loaded->Peek_Parent_Object(), nullptr);
    Scene()->Flush();
}

TEST_F(SoundSave, ASoundNamedAsAUserObjectIsTheSameObjectAfterARoundTrip) {
    // Two static sounds, the first with the second as its user object: the save names the second
    // by one id whether it is written as itself or as the first's user object.
    auto* user = new PositionalSoundClass();
    auto* sound = new PositionalSoundClass();
    sound->Set_User_Data(user, 9);
    for (PositionalSoundClass* s : {user, sound}) {
        s->Set_Static(true);
        s->Set_Transform(scene_test::At(300, 0, 0)); // out of reach: not started
        s->Enter_Scene(false);
    }
    SceneSectionClass section(Scene());
    MemoryFileClass file;
    ChunkWriterClass writer(&file);
    SaveLoadMgrClass::Begin_Save();
    ASSERT_TRUE(SaveLoadMgrClass::Save_Section(writer, section));
    SaveLoadMgrClass::End_Save();
    for (PositionalSoundClass* s : {user, sound}) {
        s->Leave_Scene();
        s->Release_Ref();
    }

    MemoryFileClass in(file.Get_Bytes());
    ChunkReaderClass reader(&in);
    EXPECT_TRUE(SaveLoadMgrClass::Load(reader, false));
    std::vector<SoundObjectBaseClass*> loaded;
    for (ObjectListIteratorClass it(Scene()->Peek_Static_List()); !it.Is_Done(); it.Next()) {
        loaded.push_back(static_cast<CulledSoundClass*>(it.Peek_Obj())->Peek_Sound());
    }
    ASSERT_EQ(loaded.size(), 2u);
    // The order of the static list is not fixed, so the sound that has a user object is moved to
    // the front.
    if (loaded[0]->Peek_User_Object() == nullptr) {
        std::swap(loaded[0], loaded[1]);
    }
    EXPECT_EQ(loaded[0]->Peek_User_Object(), static_cast<RefCountedClass*>(loaded[1]));
    EXPECT_EQ(loaded[0]->Get_User_Value(), 9u);
    EXPECT_EQ(loaded[1]->Peek_User_Object(), nullptr);
    Scene()->Flush();
}

} // namespace

namespace {

// Writes the fuzz target's seed files into $SOUND_SAVE_SEEDS (run by hand with
// --gtest_also_run_disabled_tests when the formats change).
TEST_F(SoundSave, DISABLED_WriteFuzzSeeds) {
    // The test fails at once when the variable is unset. Otherwise it writes five seed files into
    // that folder.
    const char* folder = std::getenv("SOUND_SAVE_SEEDS");
    ASSERT_NE(folder, nullptr);
    auto write = [&](const char* name, const Bytes& bytes) {
        FILE* f = std::fopen((std::string(folder) + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    std::unique_ptr<SoundDefinitionClass> definition(New_Definition());
    write("definition.bin", Save(definition.get()));
    auto* positional = new PositionalSoundClass();
    Setup_Playable(*positional, 1000000401);
    write("positional.bin", Save(positional));
    auto* playable = new PlayableSoundClass();
    Setup_Playable(*playable, 1000000402);
    write("playable.bin", Save(playable));
    auto* logical = new LogicalSoundClass();
    auto* listener = new LogicalListenerClass();
    // logical.bin holds two saves back to back: the logical sound's and the listener's.
    write("logical.bin", Cat({Save(logical), Save(listener)}));
    // The positional sound saved alone above is reused as the scene's only static sound for
    // scene.bin.
    positional->Set_Static(true);
    positional->Enter_Scene(false);
    MemoryFileClass file;
    ChunkWriterClass writer(&file);
    SaveLoadMgrClass::Begin_Save();
    ASSERT_TRUE(Scene()->Save(writer));
    SaveLoadMgrClass::End_Save();
    write("scene.bin", file.Get_Bytes());
    positional->Leave_Scene();
    for (SoundObjectBaseClass* o :
         std::initializer_list<SoundObjectBaseClass*>{positional, playable, logical, listener}) {
        o->Release_Ref();
    }
}

} // namespace
