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

    bool Save(ChunkWriterClass& writer) const {
        using IO = SoundChunkIOClass;
        bool ok = writer.Start_Chunk(SoundSaveChunks::BASE_OUTER);
        ok = writer.Finish_Chunk() && ok;
        ok = ok && writer.Start_Chunk(SoundSaveChunks::BASE_VARIABLES);
        ok = ok && IO::Write_U32(writer, 1, ParentId) && IO::Write_Int(writer, 2, ParentBone) &&
             IO::Write_U32(writer, 3, UserValue) && IO::Write_U32(writer, 4, UserObjectId) &&
             IO::Write_U32(writer, 5, Id);
        return writer.Finish_Chunk() && ok;
    }
    // Inside the entered chunk 0x3270459.
    bool Load_Variables(ChunkReaderClass& reader) {
        using IO = SoundChunkIOClass;
        bool ok = true;
        while (reader.Enter_Micro_Chunk()) {
            switch (reader.Get_Micro_Chunk_Id()) {
            case 1:
                ok = IO::Read_U32(reader, ParentId) && ok;
                break;
            case 2:
                ok = IO::Read_Int(reader, ParentBone) && ok;
                break;
            case 3:
                ok = IO::Read_U32(reader, UserValue) && ok;
                break;
            case 4:
                ok = IO::Read_U32(reader, UserObjectId) && ok;
                break;
            case 5:
                ok = IO::Read_U32(reader, Id) && ok;
                break;
            default:
                break;
            }
            reader.Leave_Micro_Chunk();
        }
        return ok && SoundChunkIOClass::Is_Chunk_Done(reader);
    }
    // Reads the chunks at the reader's level; the base part is in chunk 0x3270459.
    bool Load(ChunkReaderClass& reader) {
        bool ok = true;
        while (reader.Enter_Chunk()) {
            if (reader.Get_Chunk_Id() == SoundSaveChunks::BASE_VARIABLES) {
                ok = Load_Variables(reader) && ok;
            }
            reader.Leave_Chunk();
        }
        return ok && SoundChunkIOClass::Is_Chunk_Done(reader);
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
    uint32_t PlayPosition = 0;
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
    std::string FileName; // the buffer's file name; saved only with a buffer
    uint32_t Identity = 0;
    bool HasIdentity = false;

    bool Save(ChunkWriterClass& writer) const {
        using IO = SoundChunkIOClass;
        bool ok = writer.Start_Chunk(SoundSaveChunks::PLAYABLE_BASE) && Base.Save(writer);
        ok = writer.Finish_Chunk() && ok;
        ok = ok && writer.Start_Chunk(SoundSaveChunks::PLAYABLE_VARIABLES);
        ok = ok && IO::Write_Int(writer, 1, State) && IO::Write_Int(writer, 2, Type) &&
             IO::Write_Float(writer, 3, Priority) && IO::Write_Float(writer, 4, CurrentVolume) &&
             IO::Write_Float(writer, 5, Pan) && IO::Write_Int(writer, 6, LoopCount) &&
             IO::Write_Int(writer, 7, LoopsLeft) && IO::Write_U32(writer, 8, Duration) &&
             IO::Write_U32(writer, 9, 0) && IO::Write_Matrix(writer, 10, Transform) &&
             IO::Write_Matrix(writer, 11, PreviousTransform) &&
             IO::Write_Bool(writer, 12, Culled) && IO::Write_Bool(writer, 13, Dirty) &&
             IO::Write_Float(writer, 14, MaxDistance) && IO::Write_Float(writer, 17, StartOffset) &&
             IO::Write_Float(writer, 19, PitchFactor) &&
             IO::Write_Matrix(writer, 18, ListenerTransform) &&
             IO::Write_Int(writer, 22, ExclusiveSlot);
        if (ok && HasBuffer) {
            ok = IO::Write_Text(writer, 15, FileName.c_str());
        }
        ok = ok && IO::Write_U32(writer, 16, Identity);
        return writer.Finish_Chunk() && ok;
    }
    bool Load_Variables(ChunkReaderClass& reader) {
        using IO = SoundChunkIOClass;
        bool ok = true;
        SoundChunkIOClass::TextReaderClass name;
        while (reader.Enter_Micro_Chunk()) {
            switch (reader.Get_Micro_Chunk_Id()) {
            case 1:
                ok = IO::Read_Int(reader, State) && ok;
                break;
            case 2:
                ok = IO::Read_Int(reader, Type) && ok;
                break;
            case 3:
                ok = IO::Read_Float(reader, Priority) && ok;
                break;
            case 4:
                ok = IO::Read_Float(reader, CurrentVolume) && ok;
                break;
            case 5:
                ok = IO::Read_Float(reader, Pan) && ok;
                break;
            case 6:
                ok = IO::Read_Int(reader, LoopCount) && ok;
                break;
            case 7:
                ok = IO::Read_Int(reader, LoopsLeft) && ok;
                break;
            case 8:
                ok = IO::Read_U32(reader, Duration) && ok;
                break;
            case 9:
                ok = IO::Read_U32(reader, PlayPosition) && ok;
                break;
            case 10:
                ok = IO::Read_Matrix(reader, Transform) && ok;
                break;
            case 11:
                ok = IO::Read_Matrix(reader, PreviousTransform) && ok;
                break;
            case 12:
                ok = IO::Read_Bool(reader, Culled) && ok;
                break;
            case 13:
                ok = IO::Read_Bool(reader, Dirty) && ok;
                break;
            case 14:
                ok = IO::Read_Float(reader, MaxDistance) && ok;
                break;
            case 15:
                ok = name.Read_Piece(reader) && ok;
                break;
            case 16:
                ok = IO::Read_U32(reader, Identity) && ok;
                HasIdentity = HasIdentity || reader.Get_Micro_Chunk_Length() == 4;
                break;
            case 17:
                ok = IO::Read_Float(reader, StartOffset) && ok;
                break;
            case 18:
                ok = IO::Read_Matrix(reader, ListenerTransform) && ok;
                break;
            case 19:
                ok = IO::Read_Float(reader, PitchFactor) && ok;
                break;
            case 22:
                ok = IO::Read_Int(reader, ExclusiveSlot) && ok;
                break;
            default:
                break; // 20 and 21 included
            }
            reader.Leave_Micro_Chunk();
        }
        if (name.Was_Seen()) {
            FileName = name.Get_Text();
            HasBuffer = !FileName.empty();
        }
        return ok && SoundChunkIOClass::Is_Chunk_Done(reader);
    }
    bool Load(ChunkReaderClass& reader) {
        bool ok = true;
        while (reader.Enter_Chunk()) {
            if (reader.Get_Chunk_Id() == SoundSaveChunks::PLAYABLE_BASE) {
                ok = Base.Load(reader) && ok;
            } else if (reader.Get_Chunk_Id() == SoundSaveChunks::PLAYABLE_VARIABLES) {
                ok = Load_Variables(reader) && ok;
            }
            reader.Leave_Chunk();
        }
        return ok && SoundChunkIOClass::Is_Chunk_Done(reader);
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

    bool Save(ChunkWriterClass& writer) const {
        using IO = SoundChunkIOClass;
        bool ok = writer.Start_Chunk(SoundSaveChunks::POSITIONAL_PLAYABLE) && Playable.Save(writer);
        ok = writer.Finish_Chunk() && ok;
        ok = ok && writer.Start_Chunk(SoundSaveChunks::POSITIONAL_VARIABLES);
        ok = ok && IO::Write_Bool(writer, 1, DopplerEnabled) &&
             IO::Write_Vector(writer, 2, Velocity) && IO::Write_Float(writer, 5, MinDistance) &&
             IO::Write_Bool(writer, 6, Static);
        return writer.Finish_Chunk() && ok;
    }
    bool Load(ChunkReaderClass& reader) {
        using IO = SoundChunkIOClass;
        bool ok = true;
        while (reader.Enter_Chunk()) {
            if (reader.Get_Chunk_Id() == SoundSaveChunks::POSITIONAL_PLAYABLE) {
                ok = Playable.Load(reader) && ok;
            } else if (reader.Get_Chunk_Id() == SoundSaveChunks::POSITIONAL_VARIABLES) {
                while (reader.Enter_Micro_Chunk()) {
                    switch (reader.Get_Micro_Chunk_Id()) {
                    case 1:
                        ok = IO::Read_Bool(reader, DopplerEnabled) && ok;
                        break;
                    case 2:
                        ok = IO::Read_Vector(reader, Velocity) && ok;
                        break;
                    case 5:
                        ok = IO::Read_Float(reader, MinDistance) && ok;
                        break;
                    case 6:
                        ok = IO::Read_Bool(reader, Static) && ok;
                        break;
                    default:
                        break;
                    }
                    reader.Leave_Micro_Chunk();
                }
                ok = ok && SoundChunkIOClass::Is_Chunk_Done(reader);
            }
            reader.Leave_Chunk();
        }
        return ok && SoundChunkIOClass::Is_Chunk_Done(reader);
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

    bool Save(ChunkWriterClass& writer) const {
        using IO = SoundChunkIOClass;
        bool ok = writer.Start_Chunk(SoundSaveChunks::LOGICAL_SOUND_BASE) && Base.Save(writer);
        ok = writer.Finish_Chunk() && ok;
        ok = ok && writer.Start_Chunk(SoundSaveChunks::LOGICAL_SOUND_VARIABLES);
        ok = ok && IO::Write_Float(writer, 1, DropOffRadius) &&
             IO::Write_Bool(writer, 2, SingleShot) && IO::Write_Int(writer, 3, Type) &&
             IO::Write_Vector(writer, 5, Position) && IO::Write_U32(writer, 6, SavedValue) &&
             IO::Write_U32(writer, 7, NotifyDelay) && IO::Write_U32(writer, 8, LastNotify);
        return writer.Finish_Chunk() && ok;
    }
    bool Load(ChunkReaderClass& reader) {
        using IO = SoundChunkIOClass;
        bool ok = true;
        while (reader.Enter_Chunk()) {
            if (reader.Get_Chunk_Id() == SoundSaveChunks::LOGICAL_SOUND_VARIABLES) {
                while (reader.Enter_Micro_Chunk()) {
                    switch (reader.Get_Micro_Chunk_Id()) {
                    case 1:
                        ok = IO::Read_Float(reader, DropOffRadius) && ok;
                        break;
                    case 2:
                        ok = IO::Read_Bool(reader, SingleShot) && ok;
                        break;
                    case 3:
                        ok = IO::Read_Int(reader, Type) && ok;
                        break;
                    case 5:
                        ok = IO::Read_Vector(reader, Position) && ok;
                        break;
                    case 6:
                        ok = IO::Read_U32(reader, SavedValue) && ok;
                        break;
                    case 7:
                        ok = IO::Read_U32(reader, NotifyDelay) && ok;
                        break;
                    case 8:
                        ok = IO::Read_U32(reader, LastNotify) && ok;
                        break;
                    default:
                        break;
                    }
                    reader.Leave_Micro_Chunk();
                }
                ok = ok && SoundChunkIOClass::Is_Chunk_Done(reader);
            }
            reader.Leave_Chunk();
        }
        return ok && SoundChunkIOClass::Is_Chunk_Done(reader);
    }
};

// Logical listener: chunk 0x3270543 around the base part, then chunk 0x3270542.
struct LogicalListenerSaveStruct {
    SoundBaseSaveStruct Base;
    float RadiusScale = 1.0f;
    int32_t ListenerType = 0;
    Float3Class Position{0, 0, 0};

    bool Save(ChunkWriterClass& writer) const {
        using IO = SoundChunkIOClass;
        bool ok = writer.Start_Chunk(SoundSaveChunks::LOGICAL_LISTENER_BASE) && Base.Save(writer);
        ok = writer.Finish_Chunk() && ok;
        ok = ok && writer.Start_Chunk(SoundSaveChunks::LOGICAL_LISTENER_VARIABLES);
        ok = ok && IO::Write_Float(writer, 5, RadiusScale) &&
             IO::Write_Int(writer, 2, ListenerType) && IO::Write_Vector(writer, 4, Position);
        return writer.Finish_Chunk() && ok;
    }
    bool Load(ChunkReaderClass& reader) {
        using IO = SoundChunkIOClass;
        bool ok = true;
        while (reader.Enter_Chunk()) {
            if (reader.Get_Chunk_Id() == SoundSaveChunks::LOGICAL_LISTENER_VARIABLES) {
                while (reader.Enter_Micro_Chunk()) {
                    switch (reader.Get_Micro_Chunk_Id()) {
                    case 5:
                        ok = IO::Read_Float(reader, RadiusScale) && ok;
                        break;
                    case 2:
                        ok = IO::Read_Int(reader, ListenerType) && ok;
                        break;
                    case 4:
                        ok = IO::Read_Vector(reader, Position) && ok;
                        break;
                    default:
                        break;
                    }
                    reader.Leave_Micro_Chunk();
                }
                ok = ok && SoundChunkIOClass::Is_Chunk_Done(reader);
            }
            reader.Leave_Chunk();
        }
        return ok && SoundChunkIOClass::Is_Chunk_Done(reader);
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

    // The micro chunks of chunk 0x100, without the chunk.
    bool Save_Variables(ChunkWriterClass& writer) const {
        using IO = SoundChunkIOClass;
        return IO::Write_Float(writer, 3, Priority) && IO::Write_Float(writer, 4, Volume) &&
               IO::Write_Float(writer, 5, UnnamedValue) && IO::Write_Int(writer, 6, LoopCount) &&
               IO::Write_Float(writer, 7, MaxDistance) && IO::Write_Float(writer, 8, MinDistance) &&
               IO::Write_Int(writer, 9, Type) && IO::Write_Bool(writer, 10, Is3D) &&
               IO::Write_Text(writer, 11, FileName.c_str()) &&
               IO::Write_Text(writer, 12, DisplayText.c_str()) &&
               IO::Write_Float(writer, 18, StartOffset) &&
               IO::Write_Float(writer, 19, PitchFactor) &&
               IO::Write_Float(writer, 20, PitchVariation) &&
               IO::Write_Float(writer, 21, VolumeVariation) &&
               IO::Write_Int(writer, 22, ExclusiveSlot) && IO::Write_Int(writer, 13, LogicalType) &&
               IO::Write_Float(writer, 14, LogicalNotifyDelay) &&
               IO::Write_Bool(writer, 15, MakeLogicalSound) &&
               IO::Write_Float(writer, 16, LogicalDropOffRadius) &&
               IO::Write_Floats(writer, 17, Floats, 3);
    }
    // Inside the entered chunk 0x100.
    bool Load_Variables(ChunkReaderClass& reader) {
        using IO = SoundChunkIOClass;
        bool ok = true;
        SoundChunkIOClass::TextReaderClass file_name;
        SoundChunkIOClass::TextReaderClass display_text;
        while (reader.Enter_Micro_Chunk()) {
            switch (reader.Get_Micro_Chunk_Id()) {
            case 3:
                ok = IO::Read_Float(reader, Priority) && ok;
                break;
            case 4:
                ok = IO::Read_Float(reader, Volume) && ok;
                break;
            case 5:
                ok = IO::Read_Float(reader, UnnamedValue) && ok;
                break;
            case 6:
                ok = IO::Read_Int(reader, LoopCount) && ok;
                break;
            case 7:
                ok = IO::Read_Float(reader, MaxDistance) && ok;
                break;
            case 8:
                ok = IO::Read_Float(reader, MinDistance) && ok;
                break;
            case 9:
                ok = IO::Read_Int(reader, Type) && ok;
                break;
            case 10:
                ok = IO::Read_Bool(reader, Is3D) && ok;
                break;
            case 11:
                ok = file_name.Read_Piece(reader) && ok;
                break;
            case 12:
                ok = display_text.Read_Piece(reader) && ok;
                break;
            case 13:
                ok = IO::Read_Int(reader, LogicalType) && ok;
                break;
            case 14:
                ok = IO::Read_Float(reader, LogicalNotifyDelay) && ok;
                break;
            case 15:
                ok = IO::Read_Bool(reader, MakeLogicalSound) && ok;
                break;
            case 16:
                ok = IO::Read_Float(reader, LogicalDropOffRadius) && ok;
                break;
            case 17:
                ok = IO::Read_Floats(reader, Floats, 3) && ok;
                break;
            case 18:
                ok = IO::Read_Float(reader, StartOffset) && ok;
                break;
            case 19:
                ok = IO::Read_Float(reader, PitchFactor) && ok;
                break;
            case 20:
                ok = IO::Read_Float(reader, PitchVariation) && ok;
                break;
            case 21:
                ok = IO::Read_Float(reader, VolumeVariation) && ok;
                break;
            case 22:
                ok = IO::Read_Int(reader, ExclusiveSlot) && ok;
                break;
            default:
                break;
            }
            reader.Leave_Micro_Chunk();
        }
        if (file_name.Was_Seen()) {
            FileName = file_name.Get_Text();
        }
        if (display_text.Was_Seen()) {
            DisplayText = display_text.Get_Text();
        }
        return ok && SoundChunkIOClass::Is_Chunk_Done(reader);
    }
};

// The scene's bounds, chunk 256: micro chunk 1 the minimum, 2 the maximum.
struct SceneBoundsSaveStruct {
    Float3Class Min{-500, -500, -500};
    Float3Class Max{500, 500, 500};

    bool Save_Variables(ChunkWriterClass& writer) const {
        return SoundChunkIOClass::Write_Vector(writer, 1, Min) &&
               SoundChunkIOClass::Write_Vector(writer, 2, Max);
    }
    bool Load_Variables(ChunkReaderClass& reader) {
        bool ok = true;
        while (reader.Enter_Micro_Chunk()) {
            if (reader.Get_Micro_Chunk_Id() == 1) {
                ok = SoundChunkIOClass::Read_Vector(reader, Min) && ok;
            } else if (reader.Get_Micro_Chunk_Id() == 2) {
                ok = SoundChunkIOClass::Read_Vector(reader, Max) && ok;
            }
            reader.Leave_Micro_Chunk();
        }
        return ok && SoundChunkIOClass::Is_Chunk_Done(reader);
    }
};
