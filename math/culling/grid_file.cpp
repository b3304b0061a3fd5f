// The grid's chunks: a version chunk and the 52-byte grid record.

#include "math/culling/grid_culler.h"

#include "bytes/byte_order.h"
#include "math/culling/grid_cells.h"

#include <cmath>

using namespace ByteOrder;

namespace {

// Load runs this on the origin and the cell size, so that infinities and NaN are kept out of the
// cell arithmetic.
bool Is_Finite(const Float3Class& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

bool GridCullerClass::Save(ChunkWriterClass& writer) {
    uint8_t version[4];
    Put_U32(version, FILE_VERSION);
    if (!writer.Start_Chunk(CHUNK_VERSION) || writer.Write(version, 4) != 4 ||
        !writer.Finish_Chunk()) {
        return false;
    }
    // The record holds 4 bytes per field: bytes 0-11 MinCellSize, 12-23 Origin, 24-35 CellSize,
    // 36-47 the three cell counts and 48-51 LargestExtent, 52 bytes in all.
    uint8_t record[GRID_RECORD_SIZE];
    for (int k = 0; k < 3; ++k) {
        Put_Float(record + 0 + 4 * k, MinCellSize[k]);
        Put_Float(record + 12 + 4 * k, Origin[k]);
        Put_Float(record + 24 + 4 * k, CellSize[k]);
        Put_U32(record + 36 + 4 * k, static_cast<uint32_t>(CellCount[k]));
    }
    Put_Float(record + 48, LargestExtent);
    return writer.Start_Chunk(CHUNK_GRID) &&
           writer.Write(record, GRID_RECORD_SIZE) == GRID_RECORD_SIZE && writer.Finish_Chunk();
}

bool GridCullerClass::Load(ChunkReaderClass& reader) {
    // The first chunk's id and value play no part.
    if (!reader.Enter_Chunk()) {
        return false;
    }
    // Leaving straight after entering skips the version chunk, whatever it holds.
    reader.Leave_Chunk();
    if (!reader.Enter_Chunk()) {
        return false;
    }
    // A shorter record leaves the missing fields 0.
    uint8_t record[GRID_RECORD_SIZE] = {};
    const uint32_t length = reader.Get_Chunk_Length();
    // For example, a 40-byte chunk fills the cell sizes and the x count, and leaves the y count,
    // the z count and LargestExtent at 0; bytes past 52 are never read here.
    const uint32_t wanted = length < GRID_RECORD_SIZE ? length : GRID_RECORD_SIZE;
    const bool read = wanted == 0 || reader.Read(record, wanted) == wanted;
    reader.Leave_Chunk();
    if (!read) {
        return false;
    }

    Float3Class min_cell_size;
    Float3Class origin;
    Float3Class cell_size;
    int32_t counts[3];
    for (int k = 0; k < 3; ++k) {
        min_cell_size[k] = Get_Float(record + 0 + 4 * k);
        origin[k] = Get_Float(record + 12 + 4 * k);
        cell_size[k] = Get_Float(record + 24 + 4 * k);
        counts[k] = Get_I32(record + 36 + 4 * k);
    }
    const float largest_extent = Get_Float(record + 48);

    // Counts that cannot describe a cell table are refused; counts of 0 mean no cells at all.
    const int64_t total = GridCells::Total(counts, MAX_LOADED_CELLS);
    if (total < 0) {
        return false;
    }
    // These fields are checked only when there are cells. Each size test is written as !(x > 0) so
    // that a NaN size fails too.
    if (total > 0) {
        if (!Is_Finite(origin) || !Is_Finite(cell_size) || !(cell_size.x > 0.0f) ||
            !(cell_size.y > 0.0f) || !(cell_size.z > 0.0f) || std::isnan(largest_extent)) {
            return false;
        }
    }

    // Every check comes before this point, so a refused record leaves the old grid and its filing
    // untouched; from here on the load commits.
    Detach_All();
    MinCellSize = min_cell_size;
    Origin = origin;
    CellSize = cell_size;
    for (int k = 0; k < 3; ++k) {
        CellCount[k] = counts[k];
        InvCellSize[k] = 1.0f / CellSize[k];
    }
    LargestExtent = largest_extent;
    // Load returns whatever Refile_Collected returns after it has filed the objects that
    // Detach_All gathered.
    return Refile_Collected();
}
