/*
 * Counts, per row kind, how often each name was reported as loaded on demand or missing, in one
 * process-wide instance. Names are keyed lower-cased, so counts ignore case, and reports are
 * dropped while recording is off.
 */
#include "engine/assets/asset_usage_stats.h"

#include "win32/runtime/crt.h"

namespace {

// A null name reads as empty, and the pooled copy's buffer is lowered in place.
PooledStringClass Lower_Name(const char* name) {
    PooledStringClass lower(name != nullptr ? name : "");
    for (char* c = lower.Peek_Buffer(); *c != '\0'; ++c) {
        *c = crt::To_Lower(*c);
    }
    return lower;
}

} // namespace

AssetUsageStatsClass& AssetUsageStatsClass::Instance() {
    static AssetUsageStatsClass stats;
    return stats;
}

const char* AssetUsageStatsClass::Get_Row_Name(RowType row) {
    static const char* const NAMES[ROW_COUNT] = {"LOAD_ON_DEMAND_ROBJ",  "LOAD_ON_DEMAND_HANIM",
                                                 "LOAD_ON_DEMAND_HTREE", "MISSING_ROBJ",
                                                 "MISSING_HANIM",        "MISSING_HTREE"};
    // A row outside the enum gives an empty name.
    return row >= 0 && row < ROW_COUNT ? NAMES[row] : "";
}

void AssetUsageStatsClass::Add(RowType row, const char* name) {
    if (!Recording || name == nullptr) {
        return;
    }
    const PooledStringClass key = Lower_Name(name);
    IndexHashTableClass<PooledStringClass, int>& table = Rows[row];
    // The first report of a name inserts 1, and later reports increment it.
    const int found = table.Find_Entry(key);
    if (found >= 0) {
        ++table.Peek_Entry(found).Value;
    } else {
        table.Insert(key, 1);
    }
}

int AssetUsageStatsClass::Get_Count(RowType row, const char* name) const {
    if (row < 0 || row >= ROW_COUNT || name == nullptr) {
        return 0;
    }
    return Rows[row].Find(Lower_Name(name));
}
