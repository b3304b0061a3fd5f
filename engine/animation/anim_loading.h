#pragma once
// What the animation kinds share when they load: the header sub-chunk and the tree lookup.

#include <cstdint>

class ChunkReaderClass;
class HTree;

namespace AnimLoading {

// Enters the first sub-chunk; true when its id is the one expected and size bytes of it read.
bool Read_Header(ChunkReaderClass& reader, uint32_t chunk_id, uint8_t* header, uint32_t size);
// The asset manager's tree of that name, or null (also without a manager).
const HTree* Find_Tree(const char* name);

} // namespace AnimLoading
