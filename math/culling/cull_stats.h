#pragma once
// Statistics record shared by the culling systems.

#include <cstdint>

struct CullStatsStruct {
    int32_t NodeCount;
    int32_t NodesAccepted;
    int32_t NodesTriviallyAccepted;
    int32_t NodesRejected;
};
