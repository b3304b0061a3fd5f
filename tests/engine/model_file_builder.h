/*
 * Record gathers little-endian bytes through chained calls, and Builder wraps them in chunks
 * through a ChunkWriterClass writing to a MemoryFileClass it owns. Begin and End must pair up
 * around nested chunks; the record helpers open and close their own outer chunk, so they can be
 * called one after another or between a caller's Begin and End. The Spec structs carry the fields
 * of one record each, and Pack_Deltas produces the bytes a DeltaSpec carries in Packed. Bytes
 * returns everything written so far.
 */
#pragma once
// Builds small model files with the project's chunk writer, one helper per record, laid out
// as the loaders read them.

#include "../support/test_bytes.h"
#include "bytes/byte_order.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/memory_file.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace model_file {

// Little-endian record bytes.
class Record {
public:
    Record& U8(uint8_t v) {
        Bytes.push_back(v);
        return *this;
    }
    Record& U16(uint16_t v) {
        test_bytes::Put16(Bytes, v);
        return *this;
    }
    Record& U32(uint32_t v) {
        test_bytes::Put32(Bytes, v);
        return *this;
    }
    Record& F32(float v) {
        test_bytes::Put_Float(Bytes, v);
        return *this;
    }
    // A fixed-width name field, padded with zeros (cut without a terminator when too long).
    Record& Name(const std::string& name, size_t width) {
        for (size_t i = 0; i < width; ++i) {
            // Bytes past name.size() are zeros; an embedded zero in name is copied as it is, and a
            // width of 0 writes nothing.
            Bytes.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
        }
        return *this;
    }
    Record& Raw(const std::vector<uint8_t>& bytes) {
        Bytes.insert(Bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // Public so a finished record goes straight to Builder::Chunk, as in Record().U32(1).Bytes.
    std::vector<uint8_t> Bytes;
};

// Parent is written as its unsigned 32-bit bit pattern, so -1 becomes 0xFFFFFFFF.
struct PivotSpec {
    std::string Name;
    int32_t Parent;
    float T[3];
    float Q[4];
};

// An uncompressed motion channel: values frame-major.
struct ChannelSpec {
    uint16_t First;
    uint16_t Last;
    uint16_t VectorLen;
    uint16_t Kind;
    uint16_t Pivot;
    std::vector<float> Values;
};

// Bits are copied raw after Default, so the caller packs them; the head before them is four 16-bit
// fields and the Default byte, 9 bytes.
struct BitChannelSpec {
    uint16_t First;
    uint16_t Last;
    uint16_t Kind;
    uint16_t Pivot;
    uint8_t Default;
    std::vector<uint8_t> Bits;
};

// A time-coded channel: key times (bit 31 = jump) and values key-major.
struct KeyedSpec {
    uint16_t Pivot;
    uint8_t VectorLen;
    uint8_t Kind;
    std::vector<uint32_t> Times;
    std::vector<float> Values;
};

// Delta writes Frames, Pivot, VectorLen, Kind and Scale as a 12-byte head, then Packed unchanged.
struct DeltaSpec {
    uint32_t Frames;
    uint16_t Pivot;
    uint8_t VectorLen;
    uint8_t Kind;
    float Scale;
    std::vector<uint8_t> Packed; // frame 0's floats, then 9-byte packets
};

// HModel writes Name in a 16-byte field followed by Pivot.
struct NodeSpec {
    std::string Name;
    uint16_t Pivot;
};

class Builder {
public:
    // Movable: the writer keeps pointing at the same file.
    Builder()
        : File(std::make_unique<MemoryFileClass>()),
          Writer(std::make_unique<ChunkWriterClass>(File.get())) {}

    // An empty vector skips Write, leaving a chunk with no content.
    Builder& Chunk(uint32_t id, const std::vector<uint8_t>& bytes) {
        Writer->Start_Chunk(id);
        if (!bytes.empty()) {
            Writer->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        }
        Writer->Finish_Chunk();
        return *this;
    }
    // The chunk stays open until the matching End; chunks written in between nest inside it.
    Builder& Begin(uint32_t id) {
        Writer->Start_Chunk(id);
        return *this;
    }
    Builder& End() {
        Writer->Finish_Chunk();
        return *this;
    }

    // A stored_count of zero or more replaces pivots.size() in the header, so the header can claim
    // more or fewer pivots than the pivot chunk holds.
    Builder& Tree(const std::string& name, uint32_t version, const std::vector<PivotSpec>& pivots,
                  int64_t stored_count = -1) {
        Begin(0x100);
        Chunk(0x101, Record()
                         .U32(version)
                         .Name(name, 16)
                         .U32(stored_count >= 0 ? uint32_t(stored_count) : uint32_t(pivots.size()))
                         .F32(0)
                         .F32(0)
                         .F32(0)
                         .Bytes);
        // All pivots share one chunk, 60 bytes each: 16-byte name, parent, T's three floats, three
        // zero floats, then Q's four. With no pivots the chunk is left out.
        if (!pivots.empty()) {
            Record r;
            for (const PivotSpec& p : pivots) {
                r.Name(p.Name, 16).U32(uint32_t(p.Parent)).F32(p.T[0]).F32(p.T[1]).F32(p.T[2]);
                r.F32(0).F32(0).F32(0).F32(p.Q[0]).F32(p.Q[1]).F32(p.Q[2]).F32(p.Q[3]);
            }
            Chunk(0x102, r.Bytes);
        }
        return End();
    }

    // A 44-byte header shared by the uncompressed helper: version, two 16-byte names, frame count
    // and rate.
    static std::vector<uint8_t> Anim_Header(uint32_t version, const std::string& name,
                                            const std::string& tree, uint32_t frames,
                                            uint32_t rate) {
        return Record().U32(version).Name(name, 16).Name(tree, 16).U32(frames).U32(rate).Bytes;
    }

    // Each channel, then each bit channel, gets a chunk of its own, in the order given.
    Builder& Uncompressed(const std::string& name, const std::string& tree, uint32_t frames,
                          uint32_t rate, const std::vector<ChannelSpec>& channels,
                          const std::vector<BitChannelSpec>& bits = {},
                          uint32_t version = 0x40000) {
        Begin(0x200);
        Chunk(0x201, Anim_Header(version, name, tree, frames, rate));
        for (const ChannelSpec& c : channels) {
            Record r;
            // Each channel head is five 16-bit fields and a 16-bit zero, 12 bytes, then every
            // value; two frames of a 3-vector give 12 + 24 = 36 bytes.
            r.U16(c.First).U16(c.Last).U16(c.VectorLen).U16(c.Kind).U16(c.Pivot).U16(0);
            for (float v : c.Values) {
                r.F32(v);
            }
            Chunk(0x202, r.Bytes);
        }
        for (const BitChannelSpec& b : bits) {
            Chunk(0x203, Record()
                             .U16(b.First)
                             .U16(b.Last)
                             .U16(b.Kind)
                             .U16(b.Pivot)
                             .U8(b.Default)
                             .Raw(b.Bits)
                             .Bytes);
        }
        return End();
    }

    // The first field stays 0x10000 whatever the caller passes; Keyed writes flavor 0 and Delta
    // flavor 1, and otherwise both use this header under the same outer chunk.
    static std::vector<uint8_t> Compressed_Header(const std::string& name, const std::string& tree,
                                                  uint32_t frames, uint16_t rate, uint16_t flavor) {
        return Record()
            .U32(0x10000)
            .Name(name, 16)
            .Name(tree, 16)
            .U32(frames)
            .U16(rate)
            .U16(flavor)
            .Bytes;
    }

    Builder& Keyed(const std::string& name, const std::string& tree, uint32_t frames, uint16_t rate,
                   const std::vector<KeyedSpec>& channels,
                   const std::vector<std::pair<uint16_t, std::vector<uint32_t>>>& bits = {}) {
        Begin(0x280);
        Chunk(0x281, Compressed_Header(name, tree, frames, rate, 0));
        for (const KeyedSpec& c : channels) {
            Record r;
            r.U32(uint32_t(c.Times.size())).U16(c.Pivot).U8(c.VectorLen).U8(c.Kind);
            // Keys are interleaved, each time followed by its VectorLen values taken from Values
            // at k * VectorLen, so Values must hold at least Times.size() * VectorLen floats;
            // times {0, 5} with VectorLen 2 write t0, v0, v1, t1, v2, v3.
            for (size_t k = 0; k < c.Times.size(); ++k) {
                r.U32(c.Times[k]);
                for (int i = 0; i < c.VectorLen; ++i) {
                    r.F32(c.Values[k * c.VectorLen + i]);
                }
            }
            Chunk(0x282, r.Bytes);
        }
        // A bit channel gets the key count, the pivot and two zero bytes, then the key words
        // alone, with no values.
        for (const auto& [pivot, keys] : bits) {
            Record r;
            r.U32(uint32_t(keys.size())).U16(pivot).U8(0).U8(0);
            for (uint32_t k : keys) {
                r.U32(k);
            }
            Chunk(0x283, r.Bytes);
        }
        return End();
    }

    Builder& Delta(const std::string& name, const std::string& tree, uint32_t frames, uint16_t rate,
                   const std::vector<DeltaSpec>& channels) {
        Begin(0x280);
        Chunk(0x281, Compressed_Header(name, tree, frames, rate, 1));
        for (const DeltaSpec& c : channels) {
            Chunk(0x282, Record()
                             .U32(c.Frames)
                             .U16(c.Pivot)
                             .U8(c.VectorLen)
                             .U8(c.Kind)
                             .F32(c.Scale)
                             .Raw(c.Packed)
                             .Bytes);
        }
        return End();
    }

    // Each key pair is written as two 32-bit words, frame first.
    struct MorphChannel {
        std::string PoseName;
        std::vector<std::pair<uint32_t, uint32_t>> Keys;
    };
    // Unlike the other animations the rate is a float, and the header stores channels.size(). Each
    // channel is a nested chunk holding its pose name and keys; the map chunk comes last and is
    // written even when map is empty.
    Builder& Morph(const std::string& name, const std::string& tree, uint32_t frames, float rate,
                   const std::vector<MorphChannel>& channels, const std::vector<uint32_t>& map) {
        Begin(0x2C0);
        Chunk(0x2C1, Record()
                         .U32(0)
                         .Name(name, 16)
                         .Name(tree, 16)
                         .U32(frames)
                         .F32(rate)
                         .U32(uint32_t(channels.size()))
                         .Bytes);
        for (const MorphChannel& c : channels) {
            Begin(0x2C2);
            // The pose name takes its length plus one terminating zero, so an empty name is one
            // byte.
            std::vector<uint8_t> pose(c.PoseName.begin(), c.PoseName.end());
            pose.push_back(0);
            Chunk(0x2C3, pose);
            Record keys;
            for (const auto& [frame, value] : c.Keys) {
                keys.U32(frame).U32(value);
            }
            Chunk(0x2C4, keys.Bytes);
            End();
        }
        Record r;
        for (uint32_t m : map) {
            r.U32(m);
        }
        Chunk(0x2C5, r.Bytes);
        return End();
    }

    // A node_count of zero or more replaces nodes.size() in the 16-bit header field, wrapping
    // above 65535; snap points are left out when empty, as in Collection.
    Builder& HModel(uint32_t version, const std::string& name, const std::string& tree,
                    const std::vector<NodeSpec>& nodes, const std::vector<float>& snap_points = {},
                    int node_count = -1) {
        Begin(0x300);
        Chunk(0x301, Record()
                         .U32(version)
                         .Name(name, 16)
                         .Name(tree, 16)
                         .U16(uint16_t(node_count >= 0 ? node_count : int(nodes.size())))
                         .U16(0)
                         .Bytes);
        for (const NodeSpec& n : nodes) {
            Chunk(0x302, Record().Name(n.Name, 16).U16(n.Pivot).Bytes);
        }
        if (!snap_points.empty()) {
            Record r;
            for (float v : snap_points) {
                r.F32(v);
            }
            Chunk(0x440, r.Bytes);
        }
        return End();
    }

    // Returned by value, so later writes do not change a vector already returned.
    std::vector<uint8_t> Bytes() const { return File->Get_Bytes(); }

private:
    // Both live on the heap, so moving the Builder leaves Writer's pointer to File valid; File is
    // declared first, so it is built before Writer and destroyed after it.
    std::unique_ptr<MemoryFileClass> File;
    std::unique_ptr<ChunkWriterClass> Writer;
};

// Packed adaptive-delta data for one component: frame 0's value, then per block one packet of
// step index and sixteen 4-bit deltas (-8..7).
inline std::vector<uint8_t> Pack_Deltas(float start, uint8_t step, const std::vector<int>& deltas) {
    Record r;
    r.F32(start);
    // Deltas go in blocks of sixteen, each packet being the step byte plus eight delta bytes, nine
    // in all; a short last block is padded with zero deltas, and an empty list writes only the
    // start value.
    for (size_t block = 0; block * 16 < deltas.size(); ++block) {
        r.U8(step);
        for (int b = 0; b < 8; ++b) {
            uint8_t byte = 0;
            for (int half = 0; half < 2; ++half) {
                const size_t k = block * 16 + size_t(b * 2 + half);
                const int v = k < deltas.size() ? deltas[k] : 0;
                // Two deltas share a byte, the earlier in the low nibble; v & 0xF keeps the
                // two's-complement nibble, so deltas {-1, 2} pack into 0x2F.
                byte |= uint8_t((v & 0xF) << (half * 4));
            }
            r.U8(byte);
        }
    }
    return r.Bytes;
}

} // namespace model_file
