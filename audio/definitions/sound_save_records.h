/*
 * Each record lists its saved fields once in Visit_Fields, pairing a micro chunk id with a field,
 * and SoundChunkIOClass walks that same list to save and to load. Records nest as the classes do:
 * a positional record holds a playable one, which holds the base part, and each layer writes a
 * chunk around the inner record and then a chunk of its own fields. Load passes each chunk at the
 * reader's current level to a callback that gives the known ids to the matching record and accepts
 * the rest. Texts and the identity are outside the visitor lists and are handled by hand on both
 * sides.
 */
#pragma once
// The saved fields of every sound class, as plain records with their chunk layout. The classes
// fill a record from their fields to save and apply a loaded record; loading starts from a
// record holding the object's current values, so a missing micro chunk keeps them.

#include "audio/definitions/sound_chunk_io.h"

#include <cstdint>
#include <string>

namespace SoundSaveChunks {
// Persist factories.
inline constexpr uint32_t FACTORY_DEFINITION = 0x30000;
inline constexpr uint32_t FACTORY_PLAYABLE = 0x30001;
inline constexpr uint32_t FACTORY_REVERB = 0x30002;
inline constexpr uint32_t FACTORY_POSITIONAL = 0x30003;
inline constexpr uint32_t FACTORY_EMULATED = 0x30004;
inline constexpr uint32_t FACTORY_LOGICAL_SOUND = 0x30007;
inline constexpr uint32_t FACTORY_LOGICAL_LISTENER = 0x30008;
// Class chunks.
inline constexpr uint32_t BASE_OUTER = 0x327045A;
inline constexpr uint32_t BASE_VARIABLES = 0x3270459;
inline constexpr uint32_t PLAYABLE_BASE = 0x101;
inline constexpr uint32_t PLAYABLE_VARIABLES = 0x100;
inline constexpr uint32_t POSITIONAL_PLAYABLE = 0x11090956;
inline constexpr uint32_t POSITIONAL_VARIABLES = 0x11090955;
inline constexpr uint32_t LOGICAL_SOUND_BASE = 0x327045A;
inline constexpr uint32_t LOGICAL_SOUND_VARIABLES = 0x3270459;
inline constexpr uint32_t LOGICAL_LISTENER_BASE = 0x3270543;
inline constexpr uint32_t LOGICAL_LISTENER_VARIABLES = 0x3270542;
inline constexpr uint32_t DEFINITION_VARIABLES = 0x100;
inline constexpr uint32_t DEFINITION_BASE = 0x200;
} // namespace SoundSaveChunks

// Base part of every sound object: chunk 0x327045A (empty), then chunk 0x3270459.
struct SoundBaseSaveStruct {
    uint32_t ParentId = 0;
    int32_t ParentBone = -1;
    uint32_t UserValue = 0;
    uint32_t UserObjectId = 0;
    uint32_t Id = 0;

    // Each call pairs a micro chunk id with a field. Save and load use this one list, so a field
    // added here is both written and read. Self is deduced const from the const Save and non-const
    // from Load.
    template <class Self, class Visitor> static void Visit_Fields(Self& self, Visitor& v) {
        v(1, self.ParentId);
        v(2, self.ParentBone);
        v(3, self.UserValue);
        v(4, self.UserObjectId);
        v(5, self.Id);
    }
    bool Save(ChunkWriterClass& writer) const {
        // The lambda for the outer chunk writes nothing, so the base part is an empty 0x327045A
        // followed by a sibling 0x3270459 that holds the five fields.
        return SoundChunkIOClass::Save_Layer(
            writer, SoundSaveChunks::BASE_OUTER, [] { return true; },
            SoundSaveChunks::BASE_VARIABLES, *this);
    }
    // Inside the entered chunk 0x3270459.
    bool Load_Variables(ChunkReaderClass& reader) {
        return SoundChunkIOClass::Load_Fields(reader, *this);
    }
    // Reads the chunks at the reader's level; the base part is in chunk 0x3270459.
    bool Load(ChunkReaderClass& reader) {
        // The callback returns true for every other id, including the empty 0x327045A, so an
        // unknown chunk does not fail the load.
        return SoundChunkIOClass::Load_Chunks(reader, [&](uint32_t id) {
            return id != SoundSaveChunks::BASE_VARIABLES || Load_Variables(reader);
        });
    }
};

// Playable sound: chunk 0x101 around the base part, then chunk 0x100.
struct PlayableSaveStruct {
    SoundBaseSaveStruct Base;
    int32_t State = 0;
    int32_t Type = 1;
    float Priority = 0.5f;
    float CurrentVolume = 1.0f;
    float Pan = 0.5f;
    int32_t LoopCount = 1;
    int32_t LoopsLeft = 0;
    uint32_t Duration = 0;
    uint32_t PlayPosition = 0; // the save fills 0
    // Each transform defaults to the identity: three rows with 1 on the diagonal and a zero last
    // column.
    Mat34Class Transform{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    Mat34Class PreviousTransform{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    bool Culled = true;
    bool Dirty = true;
    float MaxDistance = 1.0f;
    float StartOffset = 0.0f;
    float PitchFactor = 1.0f;
    Mat34Class ListenerTransform{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    int32_t ExclusiveSlot = 0;
    bool HasBuffer = false;
    std::string FileName;  // the buffer's file name (15); saved only with a buffer
    uint32_t Identity = 0; // 16, last
    bool HasIdentity = false;

    // Without 15 and 16 (20 and 21 are old fields, skipped).
    template <class Self, class Visitor> static void Visit_Fields(Self& self, Visitor& v) {
        v(1, self.State);
        v(2, self.Type);
        v(3, self.Priority);
        v(4, self.CurrentVolume);
        v(5, self.Pan);
        v(6, self.LoopCount);
        v(7, self.LoopsLeft);
        v(8, self.Duration);
        v(9, self.PlayPosition);
        v(10, self.Transform);
        v(11, self.PreviousTransform);
        v(12, self.Culled);
        v(13, self.Dirty);
        v(14, self.MaxDistance);
        // Ids need not ascend. 19 is visited before 18, and 15, 16, 20 and 21 have no entry in
        // this list.
        v(17, self.StartOffset);
        v(19, self.PitchFactor);
        v(18, self.ListenerTransform);
        v(22, self.ExclusiveSlot);
    }
    bool Save(ChunkWriterClass& writer) const {
        using IO = SoundChunkIOClass;
        // Finish_Chunk is called whatever the base save returned. A failure of either call leaves
        // ok false, which skips the whole 0x100 part below.
        bool ok = writer.Start_Chunk(SoundSaveChunks::PLAYABLE_BASE) && Base.Save(writer);
        ok = writer.Finish_Chunk() && ok;
        ok = ok && writer.Start_Chunk(SoundSaveChunks::PLAYABLE_VARIABLES) &&
             IO::Save_Fields(writer, *this);
        // The file name micro chunk is written only for a sound with a buffer. On load its absence
        // leaves FileName and HasBuffer at the values the record started with.
        if (ok && HasBuffer) {
            ok = IO::Write_Text(writer, 15, FileName.c_str());
        }
        // Identity is written whether or not there is a buffer, after every other micro chunk.
        ok = ok && IO::Write_U32(writer, 16, Identity);
        return writer.Finish_Chunk() && ok;
    }
    bool Load_Variables(ChunkReaderClass& reader) {
        SoundChunkIOClass::TextReaderClass name;
        // The handler gets the ids that the field list lacks. Each 15 goes to name.Read_Piece, 16
        // is read by hand, and any other id, such as 20 or 21, is accepted unread.
        const bool ok = SoundChunkIOClass::Load_Fields(reader, *this, [&](uint8_t id) {
            if (id == 15) {
                return name.Read_Piece(reader);
            }
            if (id == 16) {
                // HasIdentity only ever turns on, and only for a micro chunk of exactly four
                // bytes. A 16 of any other length still reaches Read_U32 but leaves the flag as it
                // was.
                HasIdentity = HasIdentity || reader.Get_Micro_Chunk_Length() == 4;
                return SoundChunkIOClass::Read_U32(reader, Identity);
            }
            return true;
        });
        // Example: a 15 holding an empty text sets FileName empty and HasBuffer false, while a
        // chunk with no 15 keeps both unchanged.
        if (name.Was_Seen()) {
            FileName = name.Get_Text();
            HasBuffer = !FileName.empty();
        }
        return ok;
    }
    bool Load(ChunkReaderClass& reader) {
        return SoundChunkIOClass::Load_Chunks(reader, [&](uint32_t id) {
            // The base part sits one level down inside 0x101, so Base.Load reads the chunks of
            // that inner level.
            if (id == SoundSaveChunks::PLAYABLE_BASE) {
                return Base.Load(reader);
            }
            return id != SoundSaveChunks::PLAYABLE_VARIABLES || Load_Variables(reader);
        });
    }
};

// Positional sound (also emulated, reverb and listener): chunk 0x11090956 around the playable
// chunks, then chunk 0x11090955.
struct PositionalSaveStruct {
    PlayableSaveStruct Playable;
    bool DopplerEnabled = true;
    Float3Class Velocity{0, 0, 0};
    float MinDistance = 0.0f;
    bool Static = false;

    // Ids 3 and 4 have no field in this record.
    template <class Self, class Visitor> static void Visit_Fields(Self& self, Visitor& v) {
        v(1, self.DopplerEnabled);
        v(2, self.Velocity);
        v(5, self.MinDistance);
        v(6, self.Static);
    }
    bool Save(ChunkWriterClass& writer) const {
        // Playable.Save writes its own 0x101 and 0x100 inside 0x11090956, so a positional sound
        // nests three levels deep: positional, playable, then base.
        return SoundChunkIOClass::Save_Layer(
            writer, SoundSaveChunks::POSITIONAL_PLAYABLE, [&] { return Playable.Save(writer); },
            SoundSaveChunks::POSITIONAL_VARIABLES, *this);
    }
    bool Load(ChunkReaderClass& reader) {
        return SoundChunkIOClass::Load_Chunks(reader, [&](uint32_t id) {
            if (id == SoundSaveChunks::POSITIONAL_PLAYABLE) {
                return Playable.Load(reader);
            }
            return id != SoundSaveChunks::POSITIONAL_VARIABLES ||
                   SoundChunkIOClass::Load_Fields(reader, *this);
        });
    }
};

// Logical sound: chunk 0x327045A around the base part, then chunk 0x3270459. Loading reads only
// the second, so the base part is written but never read back.
struct LogicalSoundSaveStruct {
    SoundBaseSaveStruct Base;
    float DropOffRadius = 1.0f;
    bool SingleShot = false;
    int32_t Type = 0;
    Float3Class Position{0, 0, 0};
    uint32_t SavedValue = 0;
    uint32_t NotifyDelay = 2000;
    uint32_t LastNotify = 0;

    template <class Self, class Visitor> static void Visit_Fields(Self& self, Visitor& v) {
        v(1, self.DropOffRadius);
        v(2, self.SingleShot);
        v(3, self.Type);
        v(5, self.Position);
        v(6, self.SavedValue);
        v(7, self.NotifyDelay);
        v(8, self.LastNotify);
    }
    bool Save(ChunkWriterClass& writer) const {
        // Because these ids equal the base part's, the layout is 0x327045A holding an empty
        // 0x327045A and the base's 0x3270459, followed by this record's own 0x3270459.
        return SoundChunkIOClass::Save_Layer(
            writer, SoundSaveChunks::LOGICAL_SOUND_BASE, [&] { return Base.Save(writer); },
            SoundSaveChunks::LOGICAL_SOUND_VARIABLES, *this);
    }
    bool Load(ChunkReaderClass& reader) {
        // The callback only sees the top level, so the base's 0x3270459, which is nested inside
        // the outer chunk, is never taken for this record's fields.
        return SoundChunkIOClass::Load_Chunks(reader, [&](uint32_t id) {
            return id != SoundSaveChunks::LOGICAL_SOUND_VARIABLES ||
                   SoundChunkIOClass::Load_Fields(reader, *this);
        });
    }
};

// Logical listener: chunk 0x3270543 around the base part, then chunk 0x3270542.
struct LogicalListenerSaveStruct {
    SoundBaseSaveStruct Base;
    float RadiusScale = 1.0f;
    int32_t ListenerType = 0;
    Float3Class Position{0, 0, 0};

    // The fields are visited in the order 5, 2, 4, and ids 1 and 3 have no field here.
    template <class Self, class Visitor> static void Visit_Fields(Self& self, Visitor& v) {
        v(5, self.RadiusScale);
        v(2, self.ListenerType);
        v(4, self.Position);
    }
    bool Save(ChunkWriterClass& writer) const {
        return SoundChunkIOClass::Save_Layer(
            writer, SoundSaveChunks::LOGICAL_LISTENER_BASE, [&] { return Base.Save(writer); },
            SoundSaveChunks::LOGICAL_LISTENER_VARIABLES, *this);
    }
    bool Load(ChunkReaderClass& reader) {
        return SoundChunkIOClass::Load_Chunks(reader, [&](uint32_t id) {
            // The 0x3270543 chunk holding the base part is passed over, so Base keeps the values
            // the record started with.
            return id != SoundSaveChunks::LOGICAL_LISTENER_VARIABLES ||
                   SoundChunkIOClass::Load_Fields(reader, *this);
        });
    }
};

// A record seen through its Visit_All_Fields list.
template <class Record> struct AllFieldsOf {
    // The wrapper holds a reference, so it must not outlive the record it views. Through it,
    // Load_Fields sees the early and the late fields as one table.
    Record& Of;
    template <class Self, class Visitor> static void Visit_Fields(Self& self, Visitor& v) {
        Record::Visit_All_Fields(self.Of, v);
    }
};

// The fields of a sound definition, chunk 0x100 (the definition's own base is chunk 0x200).
struct SoundDefinitionSaveStruct {
    float Priority = 0.5f;
    float Volume = 1.0f;
    float VolumeVariation = 0.0f;
    float UnnamedValue = 0.5f;
    int32_t LoopCount = 1;
    int32_t ExclusiveSlot = 0;
    float MaxDistance = 40.0f;
    float MinDistance = 20.0f;
    bool Is3D = true;
    std::string FileName;
    int32_t Type = 1;
    std::string DisplayText;
    float StartOffset = 0.0f;
    float PitchFactor = 1.0f;
    float PitchVariation = 0.0f;
    int32_t LogicalType = 0;
    float LogicalNotifyDelay = 2.0f;
    float LogicalDropOffRadius = -1.0f;
    bool MakeLogicalSound = false;
    float Floats[3] = {0.0f, 0.75f, 0.75f};

    // File name (11) and display text (12) are texts, outside the table.
    template <class Self, class Visitor> static void Visit_Fields(Self& self, Visitor& v) {
        v(3, self.Priority);
        v(4, self.Volume);
        v(5, self.UnnamedValue);
        v(6, self.LoopCount);
        v(7, self.MaxDistance);
        v(8, self.MinDistance);
        v(9, self.Type);
        v(10, self.Is3D);
    }
    // The late fields run from 18 to 22 and then from 13 to 17. Floats, a three-element array, is
    // visited as a single field under id 17.
    template <class Self, class Visitor> static void Visit_Late_Fields(Self& self, Visitor& v) {
        v(18, self.StartOffset);
        v(19, self.PitchFactor);
        v(20, self.PitchVariation);
        v(21, self.VolumeVariation);
        v(22, self.ExclusiveSlot);
        v(13, self.LogicalType);
        v(14, self.LogicalNotifyDelay);
        v(15, self.MakeLogicalSound);
        v(16, self.LogicalDropOffRadius);
        v(17, self.Floats);
    }
    template <class Self, class Visitor> static void Visit_All_Fields(Self& self, Visitor& v) {
        Visit_Fields(self, v);
        Visit_Late_Fields(self, v);
    }

    // The micro chunks of chunk 0x100, without the chunk.
    bool Save_Variables(ChunkWriterClass& writer) const {
        using IO = SoundChunkIOClass;
        // late is created first but used only after the texts. It is handed every late field, even
        // after a failure, and Ok carries the combined result.
        IO::FieldWriterClass late(writer);
        // A failure in the table or in either text returns at once, before any late field is
        // written.
        if (!IO::Save_Fields(writer, *this) || !IO::Write_Text(writer, 11, FileName.c_str()) ||
            !IO::Write_Text(writer, 12, DisplayText.c_str())) {
            return false;
        }
        Visit_Late_Fields(*this, late);
        return late.Ok;
    }
    // Inside the entered chunk 0x100.
    bool Load_Variables(ChunkReaderClass& reader) {
        SoundChunkIOClass::TextReaderClass file_name;
        SoundChunkIOClass::TextReaderClass display_text;
        AllFieldsOf<SoundDefinitionSaveStruct> all{*this};
        // The handler receives 11 and 12 for the two texts, and any other id outside both lists is
        // accepted unread.
        const bool ok = SoundChunkIOClass::Load_Fields(reader, all, [&](uint8_t id) {
            if (id == 11) {
                return file_name.Read_Piece(reader);
            }
            return id != 12 || display_text.Read_Piece(reader);
        });
        // A text is replaced only when its micro chunk appeared, so a definition saved without 12
        // keeps its current DisplayText.
        if (file_name.Was_Seen()) {
            FileName = file_name.Get_Text();
        }
        if (display_text.Was_Seen()) {
            DisplayText = display_text.Get_Text();
        }
        return ok;
    }
};

// The scene's bounds, chunk 256: micro chunk 1 the minimum, 2 the maximum.
struct SceneBoundsSaveStruct {
    // With these defaults the bounds form a cube 1000 units wide, centred on the origin.
    Float3Class Min{-500, -500, -500};
    Float3Class Max{500, 500, 500};

    template <class Self, class Visitor> static void Visit_Fields(Self& self, Visitor& v) {
        v(1, self.Min);
        v(2, self.Max);
    }
    bool Save_Variables(ChunkWriterClass& writer) const {
        return SoundChunkIOClass::Save_Fields(writer, *this);
    }
    bool Load_Variables(ChunkReaderClass& reader) {
        return SoundChunkIOClass::Load_Fields(reader, *this);
    }
};
