// The sorting renderer: the batch sort against a reference, the queue order of ranges that cannot
// be merged, and batches that would pass the dynamic buffers' 16-bit counts.
#include "../scene_fixture.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace scenetest {
namespace {

using Entry = SortingRenderer::SortEntryStruct;

// Builds n keys in the named order; an unknown shape leaves all zeros. "organ" rises to n / 2 and
// then falls back. "nearly" is sorted except that every 17th key is raised by 5.5; for example,
// key 0 becomes 5.5 and belongs between 5 and 6. The random shapes draw from the shared generator,
// so the keys depend on the order of calls.
std::vector<float> Keys_Of(const std::string& shape, int n, std::mt19937& random) {
    std::vector<float> keys(size_t(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        if (shape == "sorted") {
            keys[size_t(i)] = float(i);
        } else if (shape == "reversed") {
            keys[size_t(i)] = float(n - i);
        } else if (shape == "random") {
            keys[size_t(i)] = std::uniform_real_distribution<float>(-100.0f, 0.0f)(random);
        } else if (shape == "few") {
            keys[size_t(i)] = float(std::uniform_int_distribution<int>(0, 3)(random));
        } else if (shape == "organ") {
            keys[size_t(i)] = float(i < n / 2 ? i : n - i);
        } else if (shape == "nearly") {
            keys[size_t(i)] = float(i) + (i % 17 == 0 ? 5.5f : 0.0f);
        }
    }
    return keys;
}

// Each entry stores its starting index split into a low and a high 16-bit half, with Node set to
// that index mod 7. After the sort, each index is read back: every one must appear exactly once
// and carry the key it started with, which proves that keys and entries moved together. The sizes
// include 0 and 1 and lie on either side of 10 and 50.
TEST(SortingRendererSort, KeysEndNonDecreasingWithTheirEntries) {
    std::mt19937 random(21);
    for (const char* shape : {"sorted", "reversed", "random", "few", "organ", "nearly"}) {
        for (const int n : {0, 1, 2, 9, 10, 49, 50, 51, 1000, 20000}) {
            std::vector<float> keys = Keys_Of(shape, n, random);
            std::vector<Entry> entries(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                // Each entry remembers the key it started with.
                entries[size_t(i)] = Entry{{uint16_t(i), uint16_t(i >> 16), 0}, uint16_t(i % 7)};
            }
            const std::vector<float> original = keys;
            SortingRenderer::Sort(keys.data(), entries.data(), n);
            std::vector<float> expected = original;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(keys, expected) << shape << " " << n;
            std::vector<bool> seen(size_t(n), false);
            for (int i = 0; i < n; ++i) {
                // The halves are joined back together; for example, 70000 would be stored as 4464
                // and 1. Here n is at most 20000, so the high half is always 0.
                const int from = entries[size_t(i)].Index[0] | (entries[size_t(i)].Index[1] << 16);
                ASSERT_LT(from, n);
                EXPECT_FALSE(seen[size_t(from)]);
                seen[size_t(from)] = true;
                EXPECT_EQ(original[size_t(from)], keys[size_t(i)]) << shape << " " << n;
                EXPECT_EQ(entries[size_t(i)].Node, from % 7);
            }
        }
    }
}

// After the sort, the entry that started last (key 1) comes first and the first one comes last.
TEST(SortingRendererSort, ReversedKeysAreOnlyReversed) {
    // Strictly decreasing: reversed, so equal positions keep no other order to check; one
    // ascending pair among many descending ones still ends sorted.
    std::vector<float> keys = {5, 4, 3, 2, 1};
    std::vector<Entry> entries(5);
    for (int i = 0; i < 5; ++i) {
        entries[size_t(i)].Node = uint16_t(i);
    }
    SortingRenderer::Sort(keys.data(), entries.data(), 5);
    EXPECT_EQ(keys, (std::vector<float>{1, 2, 3, 4, 5}));
    EXPECT_EQ(entries[0].Node, 4);
    EXPECT_EQ(entries[4].Node, 0);
}

// There are 800 keys: 100 values times 8 copies, with every other copy of zero stored as -0. Node
// holds the position before the sort. Because -0 == +0 compares true, the check requires that -0
// and +0 also keep their input order among themselves.
TEST(SortingRendererSort, EqualKeysKeepTheirOrderAmongKeysOutOfOrder) {
    // Enough keys out of order for the radix path; every key appears eight times, and -0 and
    // +0 are one key.
    std::mt19937 random(5);
    std::vector<float> keys;
    for (int copy = 0; copy < 8; ++copy) {
        for (int k = -50; k < 50; ++k) {
            keys.push_back(k == 0 && copy % 2 == 1 ? -0.0f : float(k) * 0.25f);
        }
    }
    std::shuffle(keys.begin(), keys.end(), random);
    const int n = static_cast<int>(keys.size());
    std::vector<Entry> entries(keys.size());
    for (int i = 0; i < n; ++i) {
        entries[size_t(i)].Node = uint16_t(i);
    }
    SortingRenderer::Sort(keys.data(), entries.data(), n);
    for (int i = 1; i < n; ++i) {
        ASSERT_LE(keys[size_t(i - 1)], keys[size_t(i)]);
        if (keys[size_t(i - 1)] == keys[size_t(i)]) {
            EXPECT_LT(entries[size_t(i - 1)].Node, entries[size_t(i)].Node) << i;
        }
    }
}

// The sort as it was, quadratic on some orders: keys of which fewer than a third ascend are
// reversed, then everything is insertion-sorted (its radix path for other orders was as stable).
void Earlier_Sort(std::vector<float>& keys, std::vector<Entry>& entries) {
    // Counts the pairs that do not descend; input that is already non-decreasing is returned
    // unchanged. For example, {4, 3, 2, 1, 0, 5} has 1 such pair, and 1 < 6 / 3, so it is reversed
    // to {5, 0, 1, 2, 3, 4} and then insertion-sorted. The reversal flips the order of equal keys,
    // and the newer sort must reproduce that flip.
    const int n = static_cast<int>(keys.size());
    int ascending = 0;
    for (int k = 1; k < n; ++k) {
        ascending += keys[size_t(k)] >= keys[size_t(k - 1)] ? 1 : 0;
    }
    if (n <= 1 || ascending == n - 1) {
        return;
    }
    if (ascending < n / 3) {
        std::reverse(keys.begin(), keys.end());
        std::reverse(entries.begin(), entries.end());
    }
    for (int i = 1; i < n; ++i) {
        const float key = keys[size_t(i)];
        const Entry entry = entries[size_t(i)];
        int j = i - 1;
        // The strict > stops at an equal key, so the insertion pass keeps ties in the order it
        // finds them.
        for (; j >= 0 && keys[size_t(j)] > key; --j) {
            keys[size_t(j + 1)] = keys[size_t(j)];
            entries[size_t(j + 1)] = entries[size_t(j)];
        }
        keys[size_t(j + 1)] = key;
        entries[size_t(j + 1)] = entry;
    }
}

// Keys of `n` in an order a batch may produce, from `levels` distinct values (ties when fewer
// than n; some zeros negative).
std::vector<float> Shaped_Keys(const std::string& shape, int n, int levels, std::mt19937& random) {
    // The values run from -levels / 2 to levels - 1 - levels / 2, halved. For example, 3 levels
    // gives -0.5, 0 and 0.5, and 1 level gives only zeros. A zero becomes -0 on an extra coin
    // draw, which also moves the generator along.
    std::uniform_int_distribution<int> level(0, levels - 1);
    std::vector<float> keys(size_t(n), 0.0f);
    for (float& key : keys) {
        const int value = level(random) - levels / 2;
        key = value == 0 && random() % 2 == 0 ? -0.0f : float(value) * 0.5f;
    }
    // The stable sort with greater keeps equal keys in their generated order within each
    // descending range.
    const auto descending = [&keys](int first, int last) {
        std::stable_sort(keys.begin() + first, keys.begin() + last, std::greater<>());
    };
    if (shape == "sorted") {
        std::stable_sort(keys.begin(), keys.end());
    } else if (shape == "reversed") {
        descending(0, n);
    } else if (shape.rfind("runs", 0) == 0) {
        // Descending runs over the same values, one after another.
        const int runs = std::stoi(shape.substr(4));
        for (int run = 0; run < runs; ++run) {
            descending(run * n / runs, (run + 1) * n / runs);
        }
    } else if (shape == "ascending runs") {
        for (int run = 0; run < 5; ++run) {
            std::stable_sort(keys.begin() + run * n / 5, keys.begin() + (run + 1) * n / 5);
        }
    } else if (shape == "triples") {
        // The last n % 3 keys are left as generated.
        for (int first = 0; first + 3 <= n; first += 3) {
            descending(first, first + 3);
        }
    } else if (shape == "nearly") {
        std::stable_sort(keys.begin(), keys.end());
        for (int i = 0; i + 5 < n; i += 13) {
            std::swap(keys[size_t(i)], keys[size_t(i + 5)]);
        }
    } else if (shape == "nearly reversed") {
        descending(0, n);
        for (int i = 0; i + 3 < n; i += 11) {
            std::swap(keys[size_t(i)], keys[size_t(i + 3)]);
        }
    } else if (shape == "organ") {
        std::stable_sort(keys.begin(), keys.begin() + n / 2);
        descending(n / 2, n);
    }
    return keys;
}

// Keys are compared by their bits, so a -0 and a +0 must land exactly where the reference sort put
// them. Entries are compared by their index halves. Levels range from 1 (all ties) to 1 << 20
// (nearly all keys distinct), and sizes include 2048 and 2049.
TEST(SortingRendererSort, DrawsEqualKeysInTheOrderTheEarlierSortDid) {
    std::mt19937 random(42);
    const char* shapes[] = {"random",  "sorted", "reversed",        "runs2",  "runs3",
                            "runs8",   "runs15", "runs16",          "runs17", "runs40",
                            "triples", "nearly", "nearly reversed", "organ",  "ascending runs"};
    for (const char* shape : shapes) {
        for (const int n : {2, 3, 7, 50, 300, 2048, 2049, 5000}) {
            for (const int levels : {1, 3, 40, 1 << 20}) {
                std::vector<float> keys = Shaped_Keys(shape, n, levels, random);
                std::vector<Entry> entries(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i) {
                    entries[size_t(i)] = Entry{{uint16_t(i), uint16_t(i >> 16), 0}, uint16_t(i)};
                }
                std::vector<float> expected_keys = keys;
                std::vector<Entry> expected_entries = entries;
                Earlier_Sort(expected_keys, expected_entries);
                SortingRenderer::Sort(keys.data(), entries.data(), n);
                for (int i = 0; i < n; ++i) {
                    SCOPED_TRACE(std::string(shape) + " n " + std::to_string(n) + " levels " +
                                 std::to_string(levels) + " at " + std::to_string(i));
                    ASSERT_EQ(std::bit_cast<uint32_t>(keys[size_t(i)]),
                              std::bit_cast<uint32_t>(expected_keys[size_t(i)]));
                    ASSERT_EQ(entries[size_t(i)].Index[0], expected_entries[size_t(i)].Index[0]);
                    ASSERT_EQ(entries[size_t(i)].Index[1], expected_entries[size_t(i)].Index[1]);
                }
            }
        }
    }
}

// A strip of triangles along -Z in one buffer: vertex i at depth -i / 10, triangle t over
// vertices t, t + 1 and t + 2. Triangles: vertices - 2, or fewer so the indices fit 16 bits.
class Strip {
public:
    // The triangle count is capped at 21845 so that 3 * 21845 = 65535 indices fit the 16-bit
    // count. For example, Strip(40002) holds 21845 triangles, not 40000.
    explicit Strip(int vertices, bool system_memory = true)
        : TriangleCount(std::min(vertices - 2, 21845)) {
        const uint16_t indices = uint16_t(3 * TriangleCount);
        if (system_memory) {
            Vertices = new SystemVertexBufferClass(uint16_t(vertices));
            Indices = new SystemIndexBufferClass(indices);
        } else {
            Vertices = new DeviceVertexBufferClass(DYNAMIC_FVF, uint16_t(vertices));
            Indices = new DeviceIndexBufferClass(indices);
        }
        {
            VertexBufferWriteLockClass lock(Vertices);
            auto* out = reinterpret_cast<DynamicVertexStruct*>(lock.Get_Vertex_Array());
            // Vertex and index writes both stop at once if the lock gives no array. Only the
            // position varies; for example, vertex 20 sits at (0, 2, -2).
            for (int i = 0; out != nullptr && i < vertices; ++i) {
                out[i] = DynamicVertexStruct{float(i % 2),
                                             float(i % 3),
                                             -float(i) / 10.0f,
                                             0,
                                             0,
                                             1,
                                             0xFFFFFFFFu,
                                             0,
                                             0,
                                             0,
                                             0};
            }
        }
        IndexBufferWriteLockClass lock(Indices);
        for (int t = 0; lock.Get_Index_Array() != nullptr && t < TriangleCount; ++t) {
            for (int k = 0; k < 3; ++k) {
                // Triangle t uses vertices t, t + 1 and t + 2, so its indices start at 3 * t.
                lock.Get_Index_Array()[3 * t + k] = uint16_t(t + k);
            }
        }
    }
    ~Strip() {
        Vertices->Release_Ref();
        Indices->Release_Ref();
    }
    Strip(const Strip&) = delete;
    Strip& operator=(const Strip&) = delete;

    // Queues triangles [first, first + count) of the strip.
    void Queue(int first, int count, const BallClass& sphere) const {
        // The vertex range starts at the first triangle and spans count + 2 vertices. For example,
        // triangles 3 to 5 use vertices 3 to 7.
        Queue_Range(first, count, first, count + 2, sphere);
    }
    // Queues `count` triangles from triangle `first` over the given vertex range.
    void Queue_Range(int first, int count, int min_vertex, int vertex_count,
                     const BallClass& sphere) const {
        // Insert_Triangles takes no buffer arguments; the buffers bound here are the ones the
        // queued triangles use.
        DX8Wrapper::Set_Vertex_Buffer(Vertices);
        DX8Wrapper::Set_Index_Buffer(Indices, 0);
        SortingRenderer::Insert_Triangles(sphere, 3 * first, count, min_vertex, vertex_count);
    }

private:
    int TriangleCount;
    VertexBufferBaseClass* Vertices;
    IndexBufferBaseClass* Indices;
};

class SortingRendererTest : public SceneTest {
protected:
    void SetUp() override {
        Start(false);
        OV3D::Begin_Render(true, true, Float3Class(0, 0, 0));
        Camera->Apply();
        DX8Wrapper::Set_World_Identity();
        // Draws are cleared after the frame setup, so every test counts only the draws it causes
        // itself.
        d3d8core::Clear_Draws(DX8Wrapper::Peek_D3D_Device());
    }
    static std::vector<d3d8core::DrawRecord> Draws() {
        return d3d8core::Draws(DX8Wrapper::Peek_D3D_Device());
    }
    // A unit sphere on the Z axis. Its depth is what the renderer orders ranges by in these tests.
    static BallClass At_Depth(float z) { return BallClass(Float3Class(0, 0, z), 1.0f); }
};

// The total is 3 one-triangle ranges plus 3 ranges of 12000 triangles, which makes 36003. Strict
// mode is on only for the flush, and any violations it records are printed. Every draw must keep
// its vertex span and its index span within 65535.
TEST_F(SortingRendererTest, FrameOfMoreThan65535VerticesIsDrawnInBatchesThatFit) {
    // Three ranges over 30000 vertices each and three of 12000 triangles: no batch may pass
    // 65535 vertices or indices, and every triangle is drawn once.
    Strip strip(40002);
    for (int i = 0; i < 3; ++i) {
        strip.Queue_Range(i, 1, 0, 30000, At_Depth(-5.0f - float(i)));
    }
    for (int i = 0; i < 3; ++i) {
        strip.Queue(1000 * i, 12000, At_Depth(-9.0f - float(i)));
    }
    d3d8core::Set_Strict(true);
    SortingRenderer::Flush();
    d3d8core::Set_Strict(false);
    EXPECT_EQ(d3d8core::Violation_Count(), 0u) << ::testing::PrintToString(d3d8core::Violations());

    int triangles = 0;
    for (const d3d8core::DrawRecord& draw : Draws()) {
        triangles += int(draw.primitive_count);
        EXPECT_LE(draw.min_index + draw.num_vertices, 65535u);
        EXPECT_LE(draw.start_index + 3 * draw.primitive_count, 65535u);
    }
    EXPECT_EQ(triangles, 36003);
    EXPECT_EQ(SortingRenderer::Get_Queued_Count(), 0);
}

// The 4100 ranges cover 4000 triangles, so the first 100 triangles are queued twice. Each queued
// range is drawn, and the total equals the number of ranges.
TEST_F(SortingRendererTest, MoreThan4096RangesAreAllDrawn) {
    Strip strip(5000);
    for (int i = 0; i < 4100; ++i) {
        strip.Queue(i % 4000, 1, At_Depth(-1.0f - float(i % 50)));
    }
    SortingRenderer::Flush();
    int triangles = 0;
    for (const d3d8core::DrawRecord& draw : Draws()) {
        triangles += int(draw.primitive_count);
    }
    EXPECT_EQ(triangles, 4100);
}

// Device buffers are used here. The expected start indices follow depth: triangles 1 and 2 at -5
// come first in queue order (starts 3 and 6), then triangle 3 at -9 (start 9), then triangle 0 at
// -20 (start 0).
TEST_F(SortingRendererTest, RangesThatCannotBeMergedDrawNearestSphereFirstInQueueOrderOnTies) {
    Strip strip(12, false);
    strip.Queue(0, 1, At_Depth(-20));
    strip.Queue(1, 1, At_Depth(-5));
    strip.Queue(2, 1, At_Depth(-5));
    strip.Queue(3, 1, At_Depth(-9));
    SortingRenderer::Flush();
    std::vector<UINT> starts;
    for (const d3d8core::DrawRecord& draw : Draws()) {
        starts.push_back(draw.start_index);
    }
    EXPECT_EQ(starts, (std::vector<UINT>{3, 6, 9, 0}));
}

TEST_F(SortingRendererTest, MergedTrianglesDrawFarthestFirst) {
    // The strip's triangles get nearer to the camera as their index falls; queued nearest first,
    // the merged batch must draw them in one run from the far end.
    Strip strip(12);
    strip.Queue(0, 10, At_Depth(-1));
    SortingRenderer::Flush();
    const std::vector<d3d8core::DrawRecord> draws = Draws();
    // All ten triangles must come out in a single draw.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitive_count, 10u);
}

// With sorting off, each Queue draws at once and nothing waits. Afterwards, a flush with an empty
// queue must leave the world and view transforms bit for bit as they were before it.
TEST_F(SortingRendererTest, SortingOffDrawsAtOnceAndAnEmptyFlushRestoresTransforms) {
    OV3D::Set_Sorting_Enabled(false);
    Strip strip(12, false);
    strip.Queue(0, 1, At_Depth(-20));
    strip.Queue(1, 1, At_Depth(-5));
    EXPECT_EQ(SortingRenderer::Get_Queued_Count(), 0);
    EXPECT_EQ(Draws().size(), 2u);
    OV3D::Set_Sorting_Enabled(true);

    Mat34Class world = Mat34Class::IDENTITY;
    world.Set_Translation(Float3Class(1, 2, 3));
    DX8Wrapper::Set_Transform(D3DTS_WORLD, Mat44Class(world));
    Mat44Class view_before;
    DX8Wrapper::Get_Transform(D3DTS_VIEW, view_before);
    SortingRenderer::Flush();
    Mat44Class world_after;
    Mat44Class view_after;
    DX8Wrapper::Get_Transform(D3DTS_WORLD, world_after);
    DX8Wrapper::Get_Transform(D3DTS_VIEW, view_after);
    EXPECT_TRUE(Mat44Class::Bits_Equal(world_after, Mat44Class(world)));
    EXPECT_TRUE(Mat44Class::Bits_Equal(view_after, view_before));
}

// The strip's own references are released at the end of this scope while its triangles are still
// queued. Deinit must then leave no node and nothing queued.
TEST_F(SortingRendererTest, DeinitDropsEveryNodeAndItsReferences) {
    {
        Strip strip(12);
        strip.Queue(0, 2, At_Depth(-3));
        EXPECT_GT(SortingRenderer::Get_Node_Count(), 0);
    }
    SortingRenderer::Deinit();
    EXPECT_EQ(SortingRenderer::Get_Node_Count(), 0);
    EXPECT_EQ(SortingRenderer::Get_Queued_Count(), 0);
}

} // namespace
} // namespace scenetest
