#pragma once
// The prototype loaders of boxes (0x740, exactly one 68-byte record) and null objects (0x750,
// exactly one 48-byte record).

class AssetPrototypeClass;
class ChunkReaderClass;

AssetPrototypeClass* Load_Box_Prototype(ChunkReaderClass& reader);
AssetPrototypeClass* Load_Null_Prototype(ChunkReaderClass& reader);
