#pragma once
// The hierarchy tree of pivots that animations drive. This build keeps its name and pivot count;
// reading the tree chunk from model files is not available yet.

#include <cstdint>

class ChunkReaderClass;

class HTree {
public:
    static constexpr int NAME_SIZE = 16;

    HTree();
    // A tree of the given name (cut to 15 characters) with one pivot, the root.
    explicit HTree(const char* name);
    HTree(const HTree&) = delete;
    HTree& operator=(const HTree&) = delete;
    virtual ~HTree() = default;

    // Reads the tree chunk (0x100); 0 on success, 1 on a format error.
    int Load(ChunkReaderClass& reader);

    const char* Get_Name() const { return Name; }
    int Num_Pivots() const { return NumPivots; }

private:
    char Name[NAME_SIZE] = {};
    int NumPivots = 0;
};
