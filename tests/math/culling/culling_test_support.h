/*
 * Supplies the culling tests with byte builders for chunk files, a culled object that bumps a
 * test-owned counter when destroyed, seeded random scenes and queries, and brute-force answers.
 * Every generator draws from the caller's mt19937, so one seed replays the same scene. Brute_Force
 * applies a *_Hits rule to every cull box and sorts the hits by address, as Sorted does to a
 * Collected list, so the two compare by plain equality.
 */
#pragma once
// Shared pieces of the culling tests: an in-memory file for the chunk reader and writer, a
// culled object that counts its destruction, random scenes and queries, and the brute-force
// answers the gathers are checked against.

#include "foundation/files/memory_file.h"
#include "math/classify/shape_classify.h"
#include "math/collision/ball_tests.h"
#include "math/collision/obbox_tests.h"
#include "math/culling/culler.h"
#include "math/matrix/mat34.h"
#include "math/quaternion/quat.h"
#include "math/shapes/side_codes.h"
#include "math/vector/float2.h"
#include "support/test_bytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace culltest {

using MemoryFile = MemoryFileClass;

// Little-endian pieces for hand-built chunk files.
using test_bytes::Put32;
using test_bytes::Put_Float;
// The header is the id followed by a 32-bit length whose top bit marks the content as nested
// chunks: 9 bytes of sub-chunks give 0x80000009. Content must stay under 2^31 bytes so its size
// never reaches that bit.
inline std::vector<uint8_t> Chunk(uint32_t id, const std::vector<uint8_t>& content,
                                  bool sub_chunks = false) {
    std::vector<uint8_t> out;
    Put32(out, id);
    Put32(out, static_cast<uint32_t>(content.size()) | (sub_chunks ? 0x80000000u : 0u));
    out.insert(out.end(), content.begin(), content.end());
    return out;
}
// A micro chunk has a one-byte id and a one-byte length, so content must be at most 255 bytes.
inline std::vector<uint8_t> Micro(uint8_t id, const std::vector<uint8_t>& content) {
    std::vector<uint8_t> out = {id, static_cast<uint8_t>(content.size())};
    out.insert(out.end(), content.begin(), content.end());
    return out;
}
inline std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// A culled object that records its destruction.
class TestObject : public Cullable {
public:
    // The counter is not owned and must outlive the object; with a null counter, destruction
    // records nothing.
    explicit TestObject(int id = 0, int* deleted = nullptr) : Id(id), Deleted(deleted) {}
    ~TestObject() override {
        if (Deleted != nullptr) {
            ++*Deleted;
        }
    }
    int Id;
    int* Deleted;
};

// Centre first, then the extent per axis; the extent is a half-width, since Point_Hits compares it
// with the distance from the centre.
inline CenterBoxClass Box(float cx, float cy, float cz, float ex, float ey, float ez) {
    return CenterBoxClass(Float3Class(cx, cy, cz), Float3Class(ex, ey, ez));
}

// The objects on a culling system's collection list, in list order.
inline std::vector<Cullable*> Collected(const CullerClass& culler) {
    std::vector<Cullable*> out;
    // Follows the culler's own links until Next_Collected gives null; an empty list yields an
    // empty vector.
    for (Cullable* obj = culler.First_Collected(); obj != nullptr;
         obj = culler.Next_Collected(obj)) {
        out.push_back(obj);
    }
    return out;
}

// Ordering by address lets a gather's result be compared with Brute_Force whatever order the
// culler collected in.
inline std::vector<Cullable*> Sorted(std::vector<Cullable*> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Random scenes: mostly small objects, some large ones and some outside the main region.
inline float Uniform(std::mt19937& rng, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}

// One roll picks the kind, and the bands nest: below 0.02 a point box (zero extents) that may sit
// up to 1.5 * range out; below 0.05 a box sized 10 to 120 with that wider reach; below 0.1 the
// same size within range; otherwise size 0 to 12.
inline CenterBoxClass Random_Box(std::mt19937& rng, float range) {
    const float roll = Uniform(rng, 0, 1);
    const float reach = roll < 0.05f ? 1.5f * range : range;
    const float size = roll < 0.1f ? Uniform(rng, 10, 120) : Uniform(rng, 0, 12);
    CenterBoxClass box;
    for (int k = 0; k < 3; ++k) {
        box.Center[k] = Uniform(rng, -reach, reach);
        box.Extent[k] = roll < 0.02f ? 0.0f : size * Uniform(rng, 0.2f, 1.0f);
    }
    return box;
}

inline Float3Class Random_Point(std::mt19937& rng, float range) {
    return Float3Class(Uniform(rng, -range, range), Uniform(rng, -range, range),
                       Uniform(rng, -range, range));
}

inline OrientedBoxClass Random_Oriented_Box(std::mt19937& rng, float range) {
    // Normalising four independent normal samples gives a uniformly random unit quaternion, so
    // every orientation is equally likely.
    std::normal_distribution<float> n(0.0f, 1.0f);
    QuatClass q(n(rng), n(rng), n(rng), n(rng));
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    q = QuatClass(q.x / len, q.y / len, q.z / len, q.w / len);
    return OrientedBoxClass(
        QuatClass::To_Mat33(q), Random_Point(rng, range),
        Float3Class(Uniform(rng, 1, 80), Uniform(rng, 1, 80), Uniform(rng, 1, 80)));
}

inline ViewVolumeClass Random_View_Volume(std::mt19937& rng, float range) {
    // The eye lies anywhere in the range and looks at a point within half of it; the window keeps
    // a 4:3 width-to-height ratio.
    Mat34Class camera;
    camera.Set_Camera_Look_At(Random_Point(rng, range), Random_Point(rng, range * 0.5f),
                              Uniform(rng, -1, 1));
    ViewVolumeClass volume;
    const float w = Uniform(rng, 0.2f, 0.8f);
    volume.Init(camera, Float2Class(-w, -w * 0.75f), Float2Class(w, w * 0.75f), -1.0f,
                -Uniform(rng, 50, 400));
    return volume;
}

// Brute-force answers: the per-object rule of each gather.
inline bool Point_Hits(const CenterBoxClass& b, const Float3Class& p) {
    // Inclusive on every face, so a box with zero extents is hit only by its exact centre.
    return std::fabs(p.x - b.Center.x) <= b.Extent.x && std::fabs(p.y - b.Center.y) <= b.Extent.y &&
           std::fabs(p.z - b.Center.z) <= b.Extent.z;
}
inline bool Box_Hits(const CenterBoxClass& b, const CenterBoxClass& q) {
    // Any result other than SIDE_FRONT counts as a hit; the query comes first here and in the
    // oriented-box and view-volume rules, but second for the ball.
    return Classify_Box_In_Box(q, b) != SIDE_FRONT;
}
inline bool Oriented_Box_Hits(const CenterBoxClass& b, const OrientedBoxClass& q) {
    return ShapeTestClass::Classify(q, b) != SIDE_FRONT;
}
inline bool Ball_Hits(const CenterBoxClass& b, const BallClass& q) {
    return ShapeTestClass::Classify(b, q) != SIDE_FRONT;
}
inline bool View_Volume_Hits(const CenterBoxClass& b, const ViewVolumeClass& q) {
    return ShapeTestClass::Classify(q, b) != SIDE_FRONT;
}

template <typename Objects, typename Hit>
std::vector<Cullable*> Brute_Force(const Objects& objects, Hit hit) {
    std::vector<Cullable*> out;
    for (Cullable* obj : objects) {
        if (hit(obj->Get_Cull_Box())) {
            out.push_back(obj);
        }
    }
    return Sorted(out);
}

} // namespace culltest
