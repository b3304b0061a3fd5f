/*
 * Reads a chunk of 12-byte records, three finite floats each, into a snap-point list, reserving
 * room first and raising the growth step while adding.
 */
#include "engine/hierarchy/snap_points.h"

#include "bytes/byte_order.h"
#include "engine/base/model_chunk_io.h"
#include "engine/base/model_records.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/files/finite_numbers.h"

namespace {

constexpr uint32_t SNAP_POINT_SIZE = 12;
constexpr uint32_t MAX_RESERVED_POINTS = 4096;

} // namespace

int Load_Snap_Points(SnapPointsClass& points, ChunkReaderClass& reader) {
    // A length of 30 gives 2 points; the 6 leftover bytes are not read.
    const uint32_t count = reader.Get_Chunk_Length() / SNAP_POINT_SIZE;
    const int step = points.Get_Growth_Step();
    const uint32_t room = ModelChunkIO::Room_For(reader, SNAP_POINT_SIZE);
    // The reserve is capped at 4096 points however much room the chunk claims.
    points.Resize(static_cast<int>(room < MAX_RESERVED_POINTS ? room : MAX_RESERVED_POINTS));
    for (uint32_t i = 0; i < count; ++i) {
        // Past the reserve the list doubles, so a long list costs linear time.
        points.Set_Growth_Step(points.Get_Capacity() > step ? points.Get_Capacity() : step);
        uint8_t record[SNAP_POINT_SIZE];
        float point[3];
        if (!ModelRecords::Read_Record(reader, record, SNAP_POINT_SIZE) ||
            !FiniteNumbers::Get_Floats(record, point, 3)) {
            // The caller's growth step is restored on both exits, and points read before a bad
            // record stay in the list.
            points.Set_Growth_Step(step);
            return 2;
        }
        points.Add(Float3Class(point[0], point[1], point[2]));
    }
    points.Set_Growth_Step(step);
    return 0;
}
