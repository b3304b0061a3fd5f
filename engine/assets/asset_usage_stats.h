#pragma once
// Counts of names loaded on demand or found missing, per kind, while recording is on.

#include "foundation/containers/index_hash_table.h"
#include "foundation/strings/pooled_string.h"

class AssetUsageStatsClass {
public:
    enum RowType {
        LOAD_ON_DEMAND_ROBJ,
        LOAD_ON_DEMAND_HANIM,
        LOAD_ON_DEMAND_HTREE,
        MISSING_ROBJ,
        MISSING_HANIM,
        MISSING_HTREE,
        ROW_COUNT
    };

    AssetUsageStatsClass() = default;
    AssetUsageStatsClass(const AssetUsageStatsClass&) = delete;
    AssetUsageStatsClass& operator=(const AssetUsageStatsClass&) = delete;

    void Add_Load_On_Demand_Robj(const char* name) { Add(LOAD_ON_DEMAND_ROBJ, name); }
    void Add_Load_On_Demand_Hanim(const char* name) { Add(LOAD_ON_DEMAND_HANIM, name); }
    void Add_Load_On_Demand_Htree(const char* name) { Add(LOAD_ON_DEMAND_HTREE, name); }
    void Add_Missing_Robj(const char* name) { Add(MISSING_ROBJ, name); }
    void Add_Missing_Hanim(const char* name) { Add(MISSING_HANIM, name); }
    void Add_Missing_Htree(const char* name) { Add(MISSING_HTREE, name); }

    void Set_Recording(bool on) { Recording = on; }
    bool Is_Recording() const { return Recording; }
    // The count of a name (case ignored) in a row; 0 when never counted.
    int Get_Count(RowType row, const char* name) const;
    static const char* Get_Row_Name(RowType row);

    // The process's statistics.
    static AssetUsageStatsClass& Instance();

private:
    void Add(RowType row, const char* name);

    bool Recording = false;
    IndexHashTableClass<PooledStringClass, int> Rows[ROW_COUNT];
};
