#pragma once
// A model file's texture chunk (device/textures/texture_chunks.h) made into a texture: the asset
// manager's texture of the chunk's name, with the chunk's filter and addressing.

class ChunkReaderClass;
class ChunkSpanClass;
class TextureClass;

// From a reader positioned before chunk 49: the texture with a reference for the caller, or null
// (not chunk 49, no name, a name that does not fit, or no asset manager).
TextureClass* Load_Texture_From_Chunk(ChunkReaderClass& reader);
// The same for the chunk a walk of a block in memory stands on.
TextureClass* Load_Texture_From_Chunk(const ChunkSpanClass& span);
