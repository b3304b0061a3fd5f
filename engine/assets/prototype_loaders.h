#pragma once
// The engine's own prototype loads, one per model kind it holds; each is a row of the prototype
// loader list (prototype_loader_list.h) and answers a new prototype from the chunk the reader is
// in, or null.

class AssetPrototypeClass;
class ChunkReaderClass;

// Hierarchical models (0x300): the prototype owns the definition.
AssetPrototypeClass* Load_HModel_Prototype(ChunkReaderClass& reader);
// Collections (0x420): the prototype owns the definition.
AssetPrototypeClass* Load_Collection_Prototype(ChunkReaderClass& reader);
// Boxes (0x740): exactly one 68-byte record.
AssetPrototypeClass* Load_Box_Prototype(ChunkReaderClass& reader);
// Hierarchical level of detail (0x700): the prototype owns the definition.
AssetPrototypeClass* Load_HLod_Prototype(ChunkReaderClass& reader);
// Distance level of detail (0x400): the prototype owns the definition.
AssetPrototypeClass* Load_Dist_Lod_Prototype(ChunkReaderClass& reader);
// Attachment models (0x600): the prototype owns the definition.
AssetPrototypeClass* Load_Attachment_Prototype(ChunkReaderClass& reader);
// Null objects (0x750): exactly one 48-byte record.
AssetPrototypeClass* Load_Null_Prototype(ChunkReaderClass& reader);
