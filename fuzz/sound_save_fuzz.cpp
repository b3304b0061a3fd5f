// Sound save data: the factory chunks of sound definitions, sounds and logical objects and the
// audio scene's chunks, read by the same field readers the classes use. Whatever loads must save
// again and load back to the same fields.
#include "audio/definitions/sound_save_records.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/memory_file.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Saves a record into a fresh chunk of its own and loads it back into a copy.
template <typename Record, typename SaveFn, typename LoadFn>
void Round_Trip(const Record& record, SaveFn save, LoadFn load) {
    // Each record is written into an in-memory file under the data chunk id 0x100101, the same id
    // Factory_Chunk hands to Object_Data, and then read back through a fresh reader.
    MemoryFileClass file;
    ChunkWriterClass writer(&file);
    if (!writer.Start_Chunk(0x100101)) {
        __builtin_trap();
    }
    const bool saved = save(record, writer);
    // The chunk is closed before its bytes are taken at 605, and also when the save failed.
    writer.Finish_Chunk();
    if (!saved) {
        return; // a field the writer refused (none should be)
    }
    MemoryFileClass in(file.Get_Bytes());
    ChunkReaderClass reader(&in);
    // The reader must find the one chunk just written; failing to enter it means the writer
    // produced nothing readable.
    if (!reader.Enter_Chunk()) {
        __builtin_trap();
    }
    // The copy starts default-constructed; the load lambda compares it with the record it captured
    // by reference.
    Record copy;
    if (!load(copy, reader)) {
        __builtin_trap(); // data the writer made must read back whole
    }
}

// Raw byte comparison, so a NaN field matches itself and -0.0 differs from 0.0, unlike float ==.
bool Same_Bits(const void* a, const void* b, size_t n) {
    return std::memcmp(a, b, n) == 0;
}

void Object_Data(uint32_t factory, ChunkReaderClass& reader) {
    using namespace SoundSaveChunks;
    switch (factory) {
    case FACTORY_DEFINITION: {
        SoundDefinitionSaveStruct record;
        // Only DEFINITION_VARIABLES sub-chunks are read, each into the same record; any other
        // sub-chunk is left unread.
        while (reader.Enter_Chunk()) {
            if (reader.Get_Chunk_Id() == DEFINITION_VARIABLES) {
                record.Load_Variables(reader);
            }
            reader.Leave_Chunk();
        }
        // Only the file name, display text and the float array are checked after the round trip.
        Round_Trip(
            record, [](const auto& r, ChunkWriterClass& w) { return r.Save_Variables(w); },
            [&](auto& copy, ChunkReaderClass& rd) {
                const bool ok = copy.Load_Variables(rd);
                // Fields are compared only after a successful load; a failed load traps in
                // Round_Trip instead.
                if (ok &&
                    (copy.FileName != record.FileName || copy.DisplayText != record.DisplayText ||
                     !Same_Bits(copy.Floats, record.Floats, sizeof(copy.Floats)))) {
                    __builtin_trap();
                }
                return ok;
            });
        break;
    }
    case FACTORY_PLAYABLE: {
        PlayableSaveStruct record;
        record.Load(reader);
        Round_Trip(
            record, [](const auto& r, ChunkWriterClass& w) { return r.Save(w); },
            [&](auto& copy, ChunkReaderClass& rd) {
                const bool ok = copy.Load(rd);
                // FileName is compared only when the loaded record reported a buffer.
                if (ok && record.HasBuffer && copy.FileName != record.FileName) {
                    __builtin_trap();
                }
                return ok;
            });
        break;
    }
    // The reverb, positional and emulated factories share one positional record.
    case FACTORY_REVERB:
    case FACTORY_POSITIONAL:
    case FACTORY_EMULATED: {
        PositionalSaveStruct record;
        record.Load(reader);
        Round_Trip(
            record, [](const auto& r, ChunkWriterClass& w) { return r.Save(w); },
            [&](auto& copy, ChunkReaderClass& rd) {
                const bool ok = copy.Load(rd);
                // Compares the 4 bytes starting at MinDistance bit for bit.
                if (ok && !Same_Bits(&copy.MinDistance, &record.MinDistance, 4)) {
                    __builtin_trap();
                }
                return ok;
            });
        break;
    }
    case FACTORY_LOGICAL_SOUND: {
        LogicalSoundSaveStruct record;
        record.Load(reader);
        Round_Trip(
            record, [](const auto& r, ChunkWriterClass& w) { return r.Save(w); },
            [&](auto& copy, ChunkReaderClass& rd) {
                const bool ok = copy.Load(rd);
                if (ok && copy.NotifyDelay != record.NotifyDelay) {
                    __builtin_trap();
                }
                return ok;
            });
        break;
    }
    case FACTORY_LOGICAL_LISTENER: {
        LogicalListenerSaveStruct record;
        record.Load(reader);
        Round_Trip(
            record, [](const auto& r, ChunkWriterClass& w) { return r.Save(w); },
            [&](auto& copy, ChunkReaderClass& rd) {
                const bool ok = copy.Load(rd);
                if (ok && copy.ListenerType != record.ListenerType) {
                    __builtin_trap();
                }
                return ok;
            });
        break;
    }
    // Other factory ids are skipped; the caller's Leave_Chunk steps past their data.
    default:
        break;
    }
}

// A factory chunk: 0x100100 with the object's id, then 0x100101 with its data.
void Factory_Chunk(uint32_t factory, ChunkReaderClass& reader) {
    // The id sub-chunk's value is read and dropped; only the data sub-chunk is checked.
    while (reader.Enter_Chunk()) {
        if (reader.Get_Chunk_Id() == 0x100100) {
            uint32_t id = 0;
            // The result of Read is not checked; a chunk shorter than 4 bytes leaves id at 0,
            // which nothing uses.
            reader.Read(id);
        } else if (reader.Get_Chunk_Id() == 0x100101) {
            Object_Data(factory, reader);
        }
        reader.Leave_Chunk();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryFileClass file(data, size);
    ChunkReaderClass reader(&file);
    while (reader.Enter_Chunk()) {
        const uint32_t id = reader.Get_Chunk_Id();
        // Chunk 256 only loads the scene bounds, without a round trip; 257 holds factory chunks
        // whose own id names the factory.
        if (id == 256) {
            SceneBoundsSaveStruct bounds;
            bounds.Load_Variables(reader);
        } else if (id == 257) {
            while (reader.Enter_Chunk()) {
                Factory_Chunk(reader.Get_Chunk_Id(), reader);
                reader.Leave_Chunk();
            }
        } else {
            // Any other top-level chunk is taken as a factory chunk, its id as the factory.
            Factory_Chunk(id, reader);
        }
        // Leaving each chunk places the reader at the next sibling, whatever the inner loads
        // consumed.
        reader.Leave_Chunk();
    }
    return 0;
}
