/*
 * Reads the shared animation header and builds the full name from the tree name and the animation
 * name. It then finds the tree and passes the rest of the chunk to the subclass's Load_Channels. A
 * failure after channels are read frees them again.
 */
#include "engine/animation/tree_anim.h"

#include "bytes/byte_order.h"
#include "engine/animation/anim_loading.h"
#include "engine/base/model_records.h"
#include "engine/hierarchy/htree.h"

int TreeAnimClass::Load(ChunkReaderClass& reader) {
    return Load(reader, nullptr, true);
}

int TreeAnimClass::Load(ChunkReaderClass& reader, const HTree* tree) {
    return Load(reader, tree, false);
}

int TreeAnimClass::Load(ChunkReaderClass& reader, const HTree* tree, bool find_tree) {
    // Clears any earlier load first, so a reused object never mixes two files' channels.
    Free_Data();
    uint8_t header[HEADER_SIZE];
    if (!AnimLoading::Read_Header(reader, HeaderChunk, header, HEADER_SIZE)) {
        return 1;
    }
    char anim_name[16];
    ModelRecords::Copy_Name(anim_name, sizeof anim_name, header + 4, 16);
    ModelRecords::Copy_Name(TreeName, sizeof TreeName, header + 20, 16);
    ModelRecords::Join_Name(Name, sizeof Name, TreeName, anim_name);
    if (find_tree) {
        tree = AnimLoading::Find_Tree(TreeName);
    }
    if (tree == nullptr) {
        return 1;
    }
    // Masking the top bit keeps the count from turning negative as an int.
    FrameCount = static_cast<int>(ByteOrder::Get_U32(header + 36) & 0x7FFFFFFF);
    if (Load_Channels(reader, *tree, header) != 0) {
        Free_Data();
        return 1;
    }
    return 0;
}
