/*
 * Reads hierarchical model definitions and their snap points from model chunks. Load reads the
 * header sub-chunk first for the names and node count. It then walks the remaining sub-chunks,
 * filling node records in file order and handing the first snap points chunk to Load_Snap_Points.
 * Free runs before each load, so a reload starts from an empty definition. The prototype's Create
 * builds a LodHierarchyObjClass on the loaded definition.
 */
#include "engine/hierarchy/hmodel_def.h"

#include "bytes/byte_order.h"
#include "engine/lod/lod_hierarchy_obj.h"
#include "engine/assets/model_records.h"
#include "engine/objects/nested_create.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/files/finite_numbers.h"

#include <new>

namespace {

constexpr uint32_t FIRST_NODE_CHUNK = 0x302;
constexpr uint32_t LAST_NODE_CHUNK = 0x304;
constexpr uint32_t SNAP_POINT_SIZE = 12;
constexpr uint16_t NO_PIVOT = 0xFFFF;
constexpr uint32_t MAX_RESERVED_POINTS = 4096;

} // namespace

// Returns 0 when every point is read and 2 when a record cannot be read or its floats are
// rejected. The points read before the failure stay in the list.
int Load_Snap_Points(SnapPointsClass& points, ChunkReaderClass& reader) {
    // Each point is a 12-byte record of three floats, so a chunk of 36 bytes gives 3 points.
    // Trailing bytes that do not fill a record are ignored.
    const uint32_t count = reader.Get_Chunk_Length() / SNAP_POINT_SIZE;
    const int step = points.Get_Growth_Step();
    // The up-front reserve is capped at 4096 points, whatever length the chunk claims.
    points.Resize(static_cast<int>(count < MAX_RESERVED_POINTS ? count : MAX_RESERVED_POINTS));
    for (uint32_t i = 0; i < count; ++i) {
        // Past the reserve the list doubles, so a long list costs linear time.
        points.Set_Growth_Step(points.Get_Capacity() > step ? points.Get_Capacity() : step);
        uint8_t record[SNAP_POINT_SIZE];
        float point[3];
        if (!ModelRecords::Read_Record(reader, record, SNAP_POINT_SIZE) ||
            !FiniteNumbers::Get_Floats(record, point, 3)) {
            // The caller's growth step is restored on every exit, so later Add calls grow the list
            // as before.
            points.Set_Growth_Step(step);
            return 2;
        }
        points.Add(Float3Class(point[0], point[1], point[2]));
    }
    points.Set_Growth_Step(step);
    return 0;
}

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
    // The array is sized from the header count alone. Node chunks beyond it are skipped by the
    // loop.
    const int count = ByteOrder::Get_U16(header + 36);
    Nodes = new (std::nothrow) NodeStruct[static_cast<size_t>(count) + 1];
    if (Nodes == nullptr) {
        return 1;
    }
    NodeCount = count;

    while (reader.Enter_Chunk()) {
        const uint32_t id = reader.Get_Chunk_Id();
        bool ok = true;
        if (id >= FIRST_NODE_CHUNK && id <= LAST_NODE_CHUNK && LoadedNodes < NodeCount) {
            uint8_t record[NODE_SIZE];
            ok = ModelRecords::Read_Record(reader, record, NODE_SIZE);
            if (ok) {
                NodeStruct& node = Nodes[LoadedNodes++];
                char node_name[16];
                ModelRecords::Copy_Name(node_name, sizeof node_name, record, 16);
                ModelRecords::Join_Name(node.FullName, FULL_NAME_SIZE, ModelName, node_name);
                const uint16_t pivot = ByteOrder::Get_U16(record + 16);
                // In old files the root is not stored, so pivot indices shift by one: 3 becomes 4,
                // and 0xFFFF (none) becomes the root 0.
                node.Pivot = !old_format ? pivot : (pivot == NO_PIVOT ? 0 : pivot + 1);
            }
        } else if (id == SNAP_POINTS_CHUNK && SnapPoints == nullptr) {
            SnapPoints = new (std::nothrow) SnapPointsClass;
            if (SnapPoints != nullptr) {
                Load_Snap_Points(*SnapPoints, reader);
            }
        }
        // Leaving the chunk before the failure check keeps the reader's chunk nesting balanced.
        reader.Leave_Chunk();
        if (!ok) {
            return 1;
        }
    }
    return 0;
}

// The LodHierarchyObjClass is constructed while the scope for this name is still open. Null comes
// back when the scope is not Allowed or allocation fails.
RenderObjectClass* HModelPrototypeClass::Create() {
    NestedCreationScope scope(Get_Name());
    if (!scope.Allowed()) {
        return nullptr;
    }
    return new (std::nothrow) LodHierarchyObjClass(*Definition);
}
