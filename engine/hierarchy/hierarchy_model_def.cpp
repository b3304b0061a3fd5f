/*
 * Loads a hierarchical model definition from its model chunk and builds render objects from it.
 * Load expects the reader to be inside the model chunk. The first sub-chunk must be the header,
 * which holds the names and the node count; the sub-chunks after it are node records or snap
 * points. Load calls Free first, and so does the destructor, so a definition can be reloaded in
 * place. The prototype keeps the definition and hands it to each LodHierarchyObjClass it creates.
 */
#include "engine/hierarchy/hierarchy_model_def.h"

#include "bytes/byte_order.h"
#include "engine/base/definition_loader.h"
#include "engine/base/model_chunk_io.h"
#include "engine/base/model_records.h"
#include "engine/lod/lod_hierarchy_obj.h"
#include "engine/objects/nested_create.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/files/finite_numbers.h"

#include <algorithm>
#include <new>

namespace {

constexpr uint32_t FIRST_NODE_CHUNK = 0x302;
constexpr uint32_t LAST_NODE_CHUNK = 0x304;
constexpr uint16_t NO_PIVOT = 0xFFFF;

} // namespace

void HierarchyModelDefClass::Free() {
    delete[] Nodes;
    Nodes = nullptr;
    NodeCount = 0;
    LoadedNodes = 0;
    if (SnapPoints != nullptr) {
        SnapPoints->Release_Ref();
        SnapPoints = nullptr;
    }
}

int HierarchyModelDefClass::Load(ChunkReaderClass& reader) {
    Free();
    if (!reader.Enter_Chunk()) {
        return 0;
    }
    uint8_t header[HEADER_SIZE];
    const bool header_read = reader.Get_Chunk_Id() == HEADER_CHUNK &&
                             ModelRecords::Read_Record(reader, header, HEADER_SIZE);
    reader.Leave_Chunk();
    if (!header_read) {
        return 1;
    }
    const bool old_format = ByteOrder::Get_U32(header) < ROOT_COUNTED_VERSION;
    ModelRecords::Copy_Name(ModelName, 16, header + 4, 16);
    ModelRecords::Copy_Name(HeaderName, sizeof HeaderName, header + 4, 16);
    ModelRecords::Copy_Name(TreeName, sizeof TreeName, header + 20, 16);
    // Every node is a chunk of its own: no more than the rest of the chunk has headers for.
    const int count = static_cast<int>(
        std::min<uint32_t>(ByteOrder::Get_U16(header + 36), ModelChunkIO::Room_For(reader, 8)));
    // Suppose the header claims 1000 nodes but only 80 bytes are left in the chunk: the array is
    // then sized for 10 nodes plus one spare element.
    Nodes = new (std::nothrow) NodeStruct[static_cast<size_t>(count) + 1];
    if (Nodes == nullptr) {
        return 1;
    }
    NodeCount = count;

    while (reader.Enter_Chunk()) {
        const uint32_t id = reader.Get_Chunk_Id();
        bool ok = true;
        // Node chunks past the count fail the LoadedNodes test and fall through both branches.
        // Chunks of any other id do too, and Leave_Chunk skips them all.
        if (id >= FIRST_NODE_CHUNK && id <= LAST_NODE_CHUNK && LoadedNodes < NodeCount) {
            uint8_t record[NODE_SIZE];
            ok = ModelRecords::Read_Record(reader, record, NODE_SIZE);
            if (ok) {
                NodeStruct& node = Nodes[LoadedNodes++];
                char node_name[16];
                ModelRecords::Copy_Name(node_name, sizeof node_name, record, 16);
                ModelRecords::Join_Name(node.FullName, FULL_NAME_SIZE, ModelName, node_name);
                const uint16_t pivot = ByteOrder::Get_U16(record + 16);
                // Old-format pivots index a tree that does not store its root, so each one shifts
                // up by one: 0 becomes 1, and 0xFFFF (no pivot) becomes 0, the root.
                node.Pivot = !old_format ? pivot : (pivot == NO_PIVOT ? 0 : pivot + 1);
            }
        } else if (id == SNAP_POINTS_CHUNK && SnapPoints == nullptr) {
            SnapPoints = new (std::nothrow) SnapPointsClass;
            if (SnapPoints != nullptr) {
                Load_Snap_Points(*SnapPoints, reader);
            }
        }
        // The chunk is left before a failure is reported, so the reader ends up past the bad
        // chunk.
        reader.Leave_Chunk();
        if (!ok) {
            return 1;
        }
    }
    return 0;
}

// The scope stays alive until the return, so the LodHierarchyObjClass constructor runs inside it.
// When the scope for this name is not Allowed, nothing is built.
RenderObjectClass* HModelPrototypeClass::Create() {
    NestedCreationScope scope(Get_Name());
    if (!scope.Allowed()) {
        return nullptr;
    }
    return new (std::nothrow) LodHierarchyObjClass(*Definition);
}

AssetPrototypeClass* Load_HModel_Prototype(ChunkReaderClass& reader) {
    return Load_Definition_Prototype<HierarchyModelDefClass, HModelPrototypeClass>(reader);
}
