#pragma once
// Reads the rest of the current chunk in blocks, so a chunk header that promises more than the
// file holds costs no more memory than the file has.

#include <string>

class ChunkReaderClass;

// The chunk's remaining bytes; false (out holding what was read) when the file ends first.
bool Read_Rest_Of_Chunk(ChunkReaderClass& reader, std::string& out);
