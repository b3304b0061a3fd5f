/*
 * Builds seeded random inputs for the math tests and checks results against tolerances. Each
 * generator draws only from the std::mt19937 it is given, so seeding it from SEEDS and drawing in
 * a fixed order reproduces the same cases. The Near-style checks return a gtest AssertionResult
 * naming the first entry outside the tolerance, for use inside EXPECT_TRUE.
 */
#pragma once
// Shared helpers of the math tests: seeded random values and near-equality checks.

#include "math/matrix/mat33.h"
#include "math/matrix/mat34.h"
#include "math/quaternion/quat.h"
#include "math/vector/float3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace mathtest {

// Seeds of the random-case tables.
inline constexpr unsigned SEEDS[] = {1u, 7u, 42u, 1234u, 99991u, 0xC0FFEEu, 31337u, 2024u};

inline float Uniform(std::mt19937& rng, float lo, float hi) {
    // A fresh distribution per call draws from [lo, hi); the result depends only on the generator
    // state, so call order fixes the sequence.
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}

inline Float3Class Random_Vector(std::mt19937& rng, float range) {
    return Float3Class(Uniform(rng, -range, range), Uniform(rng, -range, range),
                       Uniform(rng, -range, range));
}

// A random unit quaternion (normalised in double).
inline QuatClass Random_Quat(std::mt19937& rng) {
    std::normal_distribution<double> n(0.0, 1.0);
    double q[4];
    double len = 0;
    // Normally distributed components, once normalised, spread evenly over the unit 4-sphere;
    // draws with squared length below 1e-6 are redone to avoid dividing by nearly zero.
    do {
        len = 0;
        for (double& c : q) {
            c = n(rng);
            len += c * c;
        }
    } while (len < 1e-6);
    len = std::sqrt(len);
    return QuatClass(float(q[0] / len), float(q[1] / len), float(q[2] / len), float(q[3] / len));
}

inline Mat34Class Random_Rigid(std::mt19937& rng) {
    Mat34Class m;
    // Rotation from a random unit quaternion, translation within ±10 per component.
    m.Set_Rotation_Translation(Random_Quat(rng), Random_Vector(rng, 10.0f));
    return m;
}

// A random affine 3x4 with a well-conditioned rotation part (diagonally dominant).
inline Mat34Class Random_Affine(std::mt19937& rng) {
    Mat34Class m;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            m[r][c] = Uniform(rng, -1.0f, 1.0f);
        }
        // Pushing the diagonal 3 further from zero makes it at least 3 in size while the other two
        // entries of the row sum below 2, so each row is strictly diagonally dominant and the 3x3
        // part invertible; a diagonal of exactly 0 is pushed up.
        m[r][r] += (m[r][r] < 0 ? -3.0f : 3.0f);
        // Translation components end up in [-10, 10).
        m[r].w *= 10.0f;
    }
    return m;
}

inline ::testing::AssertionResult Near(const Float3Class& a, const Float3Class& b, float tol) {
    for (int k = 0; k < 3; ++k) {
        // The negated <= makes a NaN fail; a tolerance of 0 asks for equal values, which still
        // lets +0 and -0 pass.
        if (!(std::fabs(a[k] - b[k]) <= tol)) {
            return ::testing::AssertionFailure()
                   << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                   << ", " << b.z << "), component " << k;
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Near(const Mat34Class& a, const Mat34Class& b, float tol) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (!(std::fabs(a[r][c] - b[r][c]) <= tol)) {
                return ::testing::AssertionFailure()
                       << "entry [" << r << "][" << c << "]: " << a[r][c] << " vs " << b[r][c];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Near(const Mat33Class& a, const Mat33Class& b, float tol) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (!(std::fabs(a[r][c] - b[r][c]) <= tol)) {
                return ::testing::AssertionFailure()
                       << "entry [" << r << "][" << c << "]: " << a[r][c] << " vs " << b[r][c];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Equal as rotations: q and -q are the same turn.
inline ::testing::AssertionResult Same_Rotation(const QuatClass& a, const QuatClass& b, float tol) {
    // When the dot product is negative b is negated first: (0, 0, 0, 1) and (0, 0, 0, -1) have dot
    // -1 and compare equal.
    const float sign = QuatClass::Dot_Product(a, b) < 0 ? -1.0f : 1.0f;
    for (int k = 0; k < 4; ++k) {
        if (!(std::fabs(a[k] - sign * b[k]) <= tol)) {
            return ::testing::AssertionFailure()
                   << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
                   << ", " << b.y << ", " << b.z << ", " << b.w << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Near(const QuatClass& a, const QuatClass& b, float tol) {
    // Component by component with no sign folding, so q and -q differ here.
    for (int k = 0; k < 4; ++k) {
        if (!(std::fabs(a[k] - b[k]) <= tol)) {
            return ::testing::AssertionFailure()
                   << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
                   << ", " << b.y << ", " << b.z << ", " << b.w << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// Reference product in double precision.
inline Mat34Class Reference_Product(const Mat34Class& a, const Mat34Class& b) {
    Mat34Class out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The fourth column starts from a's translation, treating b's bottom row as (0, 0, 0,
            // 1), so out applies b first and then a.
            double sum = (c == 3) ? double(a[r][3]) : 0.0;
            for (int k = 0; k < 3; ++k) {
                sum += double(a[r][k]) * double(b[k][c]);
            }
            out[r][c] = float(sum);
        }
    }
    return out;
}

} // namespace mathtest
