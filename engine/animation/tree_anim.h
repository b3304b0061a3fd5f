#pragma once
// What the uncompressed and compressed animations share: the 44-byte header naming the
// animation and its tree, the tree lookup, and the counts.

#include "engine/animation/hanim.h"

#include <cstdint>

class ChunkReaderClass;
class HTree;

class TreeAnimClass : public HAnimClass {
public:
    static constexpr uint32_t HEADER_SIZE = 44;

    // Reads the animation chunk (the reader inside it): the header sub-chunk first, then the
    // channels for the pivots of the asset manager's tree of the header's name, or of the tree
    // given. 0 on success, 1 on failure (nothing kept).
    int Load(ChunkReaderClass& reader);
    int Load(ChunkReaderClass& reader, const HTree* tree);

    const char* Get_Name() const override { return Name; }
    const char* Get_Tree_Name() const override { return TreeName; }
    int Get_Frame_Count() const override { return FrameCount; }
    float Get_Frame_Rate() const override { return FrameRate; }
    float Get_Duration() const override {
        return FrameRate != 0.0f ? FrameCount / FrameRate : 0.0f;
    }
    int Get_Pivot_Count() const override { return PivotCount; }

protected:
    explicit TreeAnimClass(uint32_t header_chunk) : HeaderChunk(header_chunk) {}

    // Drops the channels; the pivot count becomes 0.
    virtual void Free_Data() = 0;
    // The rest of the header, then the channel chunks for the tree's pivots; 0 or 1.
    virtual int Load_Channels(ChunkReaderClass& reader, const HTree& tree,
                              const uint8_t* header) = 0;

    char Name[32] = {};
    char TreeName[16] = {};
    int FrameCount = 0;
    int PivotCount = 0;
    float FrameRate = 0.0f;

private:
    int Load(ChunkReaderClass& reader, const HTree* tree, bool find_tree);

    uint32_t HeaderChunk;
};
