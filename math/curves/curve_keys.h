/*
 * Records the key-frame curves keep per key: a timed point or value, in and out tangents, and
 * tension, continuity and bias. All of them except the vector tangent record compare their fields
 * with float ==.
 */
#pragma once
// Key and per-key records of the key-frame curves.

#include "math/vector/float3.h"

#include <cstdint>
#include <cstring>

struct VectorKeyStruct {
    Float3Class Point;
    float Time;

    bool operator==(const VectorKeyStruct& other) const {
        // Float ==: a key with NaN in any coordinate or in its time equals no key, itself
        // included, and 0 equals -0.
        return Point.x == other.Point.x && Point.y == other.Point.y && Point.z == other.Point.z &&
               Time == other.Time;
    }
    bool operator!=(const VectorKeyStruct& other) const { return !(*this == other); }
};

struct ScalarKeyStruct {
    float Value;
    float Time;
    uint32_t Extra; // carried with the key and saved with it; never interpreted

    bool operator==(const ScalarKeyStruct& other) const {
        return Value == other.Value && Time == other.Time && Extra == other.Extra;
    }
    bool operator!=(const ScalarKeyStruct& other) const { return !(*this == other); }
};

struct VectorTangentStruct {
    Float3Class InTangent;
    Float3Class OutTangent;

    bool operator==(const VectorTangentStruct& other) const {
        // Compares raw bytes, so here a tangent of 0 differs from one of -0, and a NaN tangent
        // equals its own copy.
        return std::memcmp(this, &other, sizeof(*this)) == 0;
    }
};

struct ScalarTangentStruct {
    float InTangent;
    float OutTangent;

    bool operator==(const ScalarTangentStruct& other) const {
        return InTangent == other.InTangent && OutTangent == other.OutTangent;
    }
};

struct TcbParamStruct {
    float Tension;
    float Continuity;
    float Bias;

    bool operator==(const TcbParamStruct& other) const {
        return Tension == other.Tension && Continuity == other.Continuity && Bias == other.Bias;
    }
};
