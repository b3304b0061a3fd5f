/*
 * Answers geometric queries about one mesh's polygons through a flattened box tree. Walk pops node
 * indices from the member Stack, tests each node's box with a predicate chosen by the query, and
 * passes each leaf it reaches to a callback that builds every polygon's triangle from the mesh
 * vertices as it goes. Load reads the header, index and node chunks into local arrays, swaps them
 * in and checks them with Is_Valid; a generator can also supply the arrays through Flatten.
 * Queries return nothing until Set_Mesh gives a mesh. Every walk reassigns Stack, so starting a
 * query from inside another query's callback resets the outer walk.
 */
#include "meshes/boxtree/aabtree.h"

#include "bytes/byte_order.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/files/finite_numbers.h"
#include "math/collision/aabox_triangle_sweep.h"
#include "math/collision/box_triangle_overlap.h"
#include "math/collision/obbox_tests.h"
#include "math/collision/obbox_triangle_sweep.h"
#include "math/collision/segment_tests.h"
#include "meshes/boxtree/aabtree_generator.h"
#include "meshes/geometry/mesh_shape.h"
#include "meshes/geometry/polygon_tests.h"

namespace {

// Refit boxes start with Min at +100000 and Max at -100000, so the first added point replaces both
// corners; a leaf with no polygons keeps this inverted box.
constexpr float UPDATE_EMPTY = 100000.0f;

CenterBoxClass Node_Box(const AABTreeNodeStruct& node) {
    // Corner form to center and half-extent: Min (0,0,0) and Max (2,4,6) give center (1,2,3) and
    // extent (1,2,3).
    return CenterBoxClass((node.Min + node.Max) * 0.5f, (node.Max - node.Min) * 0.5f);
}

bool Bounds_Overlap(const Float3Class& min, const Float3Class& max, const AABTreeNodeStruct& node) {
    for (int a = 0; a < 3; ++a) {
        // Only a strict gap on some axis rejects, so boxes that share just a face or an edge still
        // count as overlapping.
        if (min[a] > node.Max[a] || max[a] < node.Min[a]) {
            return false;
        }
    }
    return true;
}

// The polygon's vertices and its normal computed on the spot.
struct LeafTriangle {
    Float3Class Normal;
    // Tri points at this object's Normal and into the mesh's vertex array, so it is used only
    // while the LeafTriangle and the mesh are both alive; a copy would still point at the source's
    // Normal.
    TriRefClass Tri;

    LeafTriangle(const MeshShapeClass& mesh, uint32_t polygon) {
        const TriIndexStruct& t = mesh.Get_Polygons()[polygon];
        const Float3Class* v = mesh.Get_Vertices();
        // The normal is worked out from the three vertices at each visit, so it follows vertices
        // that have moved.
        Normal = PolygonTests::Triangle_Normal(v[t.I[0]], v[t.I[1]], v[t.I[2]]);
        Tri = TriRefClass(&Normal, &v[t.I[0]], &v[t.I[1]], &v[t.I[2]]);
    }
};

} // namespace

AABoxTreeClass::AABoxTreeClass(const AABoxTreeGeneratorClass& generator) {
    // Takes the generator's pre-order records and leaf index array; Mesh stays null, so queries
    // return nothing until Set_Mesh is called.
    generator.Flatten(Nodes, Poly_Indices);
}

// The base is default-constructed, so the copy starts with a fresh reference count of its own
// instead of the source's.
AABoxTreeClass::AABoxTreeClass(const AABoxTreeClass& other) : RefCountedClass() {
    Copy(other);
}

void AABoxTreeClass::Copy(const AABoxTreeClass& other) {
    Nodes = other.Nodes;
    Poly_Indices = other.Poly_Indices;
    // Only the mesh pointer is copied, so both trees then refer to the same mesh; Stack is not
    // copied because every walk reassigns it.
    Mesh = other.Mesh;
}

void AABoxTreeClass::Scale(float s) {
    // Both corners are scaled about the origin, which matches geometry scaled by the same factor
    // about the origin.
    for (AABTreeNodeStruct& node : Nodes) {
        node.Min *= s;
        node.Max *= s;
    }
}

void AABoxTreeClass::Update_Bounding_Boxes(uint32_t node) {
    if (!Usable() || node >= Nodes.size()) {
        return;
    }
    // Pre-order of the subtree, then children before parents by walking it backwards.
    std::vector<uint32_t> order;
    // Uses the shared member Stack, so this must not run inside a query's callback.
    Stack.assign(1, node);
    while (!Stack.empty()) {
        const uint32_t k = Stack.back();
        Stack.pop_back();
        order.push_back(k);
        if (!Nodes[k].Is_Leaf()) {
            // Back is pushed before front so that front is popped first, which keeps order in
            // pre-order.
            Stack.push_back(Nodes[k].Back_Or_Count);
            Stack.push_back(Nodes[k].Front_Or_First);
        }
    }
    const Float3Class* v = Mesh->Get_Vertices();
    const TriIndexStruct* tris = Mesh->Get_Polygons();
    // In pre-order a child always comes after its parent, so walking the list backwards refits
    // each child before its parent reads it. For example, with order 0,1,2,3,4 (node 0's children
    // at 1 and 4), the reverse walk finishes 4 and 1 before it reaches 0.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        AABTreeNodeStruct& n = Nodes[*it];
        CornerBoxClass box(Float3Class(UPDATE_EMPTY, UPDATE_EMPTY, UPDATE_EMPTY),
                           Float3Class(-UPDATE_EMPTY, -UPDATE_EMPTY, -UPDATE_EMPTY));
        if (n.Is_Leaf()) {
            for (uint32_t i = 0; i < n.Back_Or_Count; ++i) {
                for (uint16_t vi : tris[Poly_Indices[n.Get_First_Index() + i]].I) {
                    box.Add_Point(v[vi]);
                }
            }
        } else {
            for (uint32_t child : {n.Front_Or_First, n.Back_Or_Count}) {
                box.Add_Point(Nodes[child].Min);
                box.Add_Point(Nodes[child].Max);
            }
        }
        n.Min = box.Min;
        n.Max = box.Max;
    }
}

bool AABoxTreeClass::Load(ChunkReaderClass& reader) {
    Nodes.clear();
    Poly_Indices.clear();
    Mesh = nullptr;
    // This is the length of the enclosing tree chunk, read before the reader enters it, and it
    // bounds both counts below.
    const uint32_t length = reader.Get_Chunk_Length();
    uint8_t header[HEADER_SIZE];
    if (!reader.Enter_Chunk()) {
        return false;
    }
    // The header has to be the first sub-chunk; any other first chunk, or a short read, fails the
    // load.
    const bool header_ok =
        reader.Get_Chunk_Id() == CHUNK_HEADER && reader.Read(header, HEADER_SIZE) == HEADER_SIZE;
    reader.Leave_Chunk();
    if (!header_ok) {
        return false;
    }
    const uint32_t node_count = ByteOrder::Get_U32(header);
    const uint32_t poly_count = ByteOrder::Get_U32(header + 4);
    // Both arrays must fit in the chunk that holds them.
    if (node_count == 0 || node_count > length / NODE_SIZE || poly_count > length / 4) {
        return false;
    }
    // Records are kept as they arrive, so a count the file does not back costs nothing.
    bool have_indices = false;
    bool have_nodes = false;
    std::vector<AABTreeNodeStruct> nodes;
    std::vector<uint32_t> indices;
    while (reader.Enter_Chunk()) {
        const uint32_t id = reader.Get_Chunk_Id();
        // Only the first chunk of each kind is read; later chunks of the same kind and chunks with
        // unknown ids are skipped by Leave_Chunk.
        if (id == CHUNK_POLY_INDICES && !have_indices) {
            uint8_t word[4];
            // Reading stops at the promised count or at the end of the chunk's data; a chunk that
            // ends early leaves the flag false, so the load fails.
            while (indices.size() < poly_count && reader.Read(word, 4) == 4) {
                indices.push_back(ByteOrder::Get_U32(word));
            }
            have_indices = indices.size() == poly_count;
        } else if (id == CHUNK_NODES && !have_nodes) {
            uint8_t record[NODE_SIZE];
            float bounds[6]; // min, max
            // Each record holds six floats (the min corner, then the max corner) followed by two
            // words at offsets 24 and 28. If Get_Floats refuses a record, reading stops there, the
            // count stays short and the load fails.
            while (nodes.size() < node_count && reader.Read(record, NODE_SIZE) == NODE_SIZE &&
                   FiniteNumbers::Get_Floats(record, bounds, 6)) {
                AABTreeNodeStruct node;
                for (int a = 0; a < 3; ++a) {
                    node.Min[a] = bounds[a];
                    node.Max[a] = bounds[3 + a];
                }
                node.Front_Or_First = ByteOrder::Get_U32(record + 24);
                node.Back_Or_Count = ByteOrder::Get_U32(record + 28);
                nodes.push_back(node);
            }
            have_nodes = nodes.size() == node_count;
        }
        reader.Leave_Chunk();
    }
    if (!have_indices || !have_nodes) {
        return false;
    }
    // The members are replaced only after both arrays are complete, so a failed read never leaves
    // a half-filled tree in place.
    Nodes.swap(nodes);
    Poly_Indices.swap(indices);
    // Each polygon once: every index lies below the index count.
    if (!Is_Valid(static_cast<int32_t>(Poly_Indices.size()))) {
        // On failure both arrays are emptied, so Usable stays false and queries do nothing.
        Nodes.clear();
        Poly_Indices.clear();
        return false;
    }
    return true;
}

bool AABoxTreeClass::Is_Valid(int32_t polygon_count) const {
    const size_t count = Nodes.size();
    if (count == 0) {
        return false;
    }
    // A negative polygon_count skips the range check on the polygon indices.
    if (polygon_count >= 0) {
        for (uint32_t index : Poly_Indices) {
            if (index >= static_cast<uint32_t>(polygon_count)) {
                return false;
            }
        }
    }
    // Depth-first walk from node 0. A child must have a higher index than its parent, lie inside
    // the array and be reached only once, which rules out cycles and shared subtrees. visited ==
    // count then rejects any node that is never reached.
    std::vector<uint8_t> reached(count, 0);
    std::vector<uint32_t> stack(1, 0);
    reached[0] = 1;
    size_t visited = 0;
    while (!stack.empty()) {
        const uint32_t k = stack.back();
        stack.pop_back();
        ++visited;
        const AABTreeNodeStruct& node = Nodes[k];
        if (node.Is_Leaf()) {
            // The sum is done in 64 bits so a huge first index plus count cannot wrap around and
            // pass the range check.
            const uint64_t end = uint64_t{node.Get_First_Index()} + node.Back_Or_Count;
            if (end > Poly_Indices.size()) {
                return false;
            }
            continue;
        }
        for (uint32_t child : {node.Front_Or_First, node.Back_Or_Count}) {
            if (child <= k || child >= count || reached[child] != 0) {
                return false;
            }
            reached[child] = 1;
            stack.push_back(child);
        }
    }
    return visited == count;
}

bool AABoxTreeClass::Usable() const {
    return Mesh != nullptr && !Nodes.empty();
}

template <typename BoxTest, typename LeafVisit>
void AABoxTreeClass::Walk(BoxTest enters, LeafVisit on_leaf) {
    if (!Usable()) {
        return;
    }
    Stack.assign(1, 0);
    while (!Stack.empty()) {
        // This reference stays valid because a walk changes only Stack, never Nodes.
        const AABTreeNodeStruct& node = Nodes[Stack.back()];
        Stack.pop_back();
        if (!enters(node)) {
            continue;
        }
        if (node.Is_Leaf()) {
            on_leaf(node);
        } else {
            Stack.push_back(node.Back_Or_Count);
            Stack.push_back(node.Front_Or_First);
        }
    }
}

template <typename PolygonSweep>
bool AABoxTreeClass::Sweep_Leaf(const AABTreeNodeStruct& leaf, SweepHitStruct& hit,
                                PolygonSweep sweep) {
    // Holds the polygon number of the last triangle in this leaf for which sweep returned true; -1
    // means none.
    int64_t nearest = -1;
    for (uint32_t i = 0; i < leaf.Back_Or_Count; ++i) {
        const uint32_t polygon = Poly_Indices[leaf.Get_First_Index() + i];
        const LeafTriangle t(*Mesh, polygon);
        if (sweep(t.Tri)) {
            nearest = polygon;
        }
        if (hit.Start_Inside) {
            // A start inside a triangle ends the leaf at once, without setting the surface type.
            return true;
        }
    }
    if (nearest < 0) {
        return false;
    }
    // The surface type is set only once per leaf, from the polygon nearest holds.
    hit.Surface_Type = Mesh->Get_Surface_Types()[nearest];
    return true;
}

bool AABoxTreeClass::Cast_Ray(SegmentSweepTestClass& test) {
    bool result = false;
    SweepHitStruct& hit = *test.Result;
    Walk(
        [&](const AABTreeNodeStruct& node) {
            // A node is skipped only when Classify reports SIDE_FRONT for its box against the
            // segment.
            return ShapeTestClass::Classify(Node_Box(node), test.Segment) != SIDE_FRONT;
        },
        [&](const AABTreeNodeStruct& leaf) {
            result |= Sweep_Leaf(leaf, hit, [&](const TriRefClass& tri) {
                return ShapeTestClass::Sweep(test.Segment, tri, hit);
            });
        });
    return result;
}

bool AABoxTreeClass::Cast_Axis_Box(CenterBoxSweepTestClass& test) {
    bool result = false;
    SweepHitStruct& hit = *test.Result;
    Walk(
        [&](const AABTreeNodeStruct& node) {
            // Culls against the swept bounds the test provides, which cover the box over its whole
            // move.
            return Bounds_Overlap(test.Swept_Min, test.Swept_Max, node);
        },
        [&](const AABTreeNodeStruct& leaf) {
            result |= Sweep_Leaf(leaf, hit, [&](const TriRefClass& tri) {
                return ShapeTestClass::Sweep(test.Box, test.Move, tri, hit);
            });
        });
    return result;
}

bool AABoxTreeClass::Cast_Oriented_Box(OrientedBoxSweepTestClass& test) {
    bool result = false;
    SweepHitStruct& hit = *test.Result;
    // The triangles do not move, so the sweep gets a zero velocity for them.
    const Float3Class still(0, 0, 0);
    Walk(
        [&](const AABTreeNodeStruct& node) {
            return Bounds_Overlap(test.Swept_Min, test.Swept_Max, node);
        },
        [&](const AABTreeNodeStruct& leaf) {
            result |= Sweep_Leaf(leaf, hit, [&](const TriRefClass& tri) {
                return ShapeTestClass::Sweep(test.Box, test.Move, tri, still, hit);
            });
        });
    return result;
}

bool AABoxTreeClass::Intersect_Oriented_Box(const OBBoxIntersectStruct& test) {
    bool result = false;
    // The walk culls with the axis-aligned box test.Bounds around the oriented box; each leaf
    // triangle is then tested against test.Box itself.
    const Float3Class min = test.Bounds.Center - test.Bounds.Extent;
    const Float3Class max = test.Bounds.Center + test.Bounds.Extent;
    Walk([&](const AABTreeNodeStruct& node) { return Bounds_Overlap(min, max, node); },
         [&](const AABTreeNodeStruct& leaf) {
             for (uint32_t i = 0; i < leaf.Back_Or_Count; ++i) {
                 const LeafTriangle t(*Mesh, Poly_Indices[leaf.Get_First_Index() + i]);
                 if (ShapeTestClass::Intersects(test.Box, t.Tri)) {
                     result = true;
                     return;
                 }
             }
         });
    return result;
}

int32_t AABoxTreeClass::Count_Axis_Crossings(const Float3Class& point, int32_t axis, int32_t b,
                                             int32_t c, float sign, uint8_t& flags) {
    if (!Usable()) {
        return 0;
    }
    // The planes of the whole geometry, once per count (they do not change between leaves).
    const Float4Class* planes = Mesh->Fill_Plane_Scratch();
    if (planes == nullptr) {
        return 0;
    }
    int32_t count = 0;
    Walk(
        [&](const AABTreeNodeStruct& node) {
            // The ray runs along axis from point, so a node can hold a crossing only if point lies
            // inside its box on the other two axes b and c.
            if (point[b] < node.Min[b] || point[b] > node.Max[b] || point[c] < node.Min[c] ||
                point[c] > node.Max[c]) {
                return false;
            }
            // For sign > 0 the ray goes toward +axis, so a node is entered only if its Max[axis]
            // is at or beyond point; for example, point x = 5 with box x in [1,3] is skipped.
            return sign > 0.0f ? point[axis] <= node.Max[axis] : point[axis] >= node.Min[axis];
        },
        [&](const AABTreeNodeStruct& leaf) {
            for (uint32_t i = 0; i < leaf.Back_Or_Count; ++i) {
                const uint32_t polygon = Poly_Indices[leaf.Get_First_Index() + i];
                const LeafTriangle t(*Mesh, polygon);
                count += PolygonTests::Count_Crossing(t.Tri, planes[polygon], point, axis, b, c,
                                                      sign, flags);
            }
        });
    return count;
}

void AABoxTreeClass::Collect_Polygons_In_Box(const OrientedBoxClass& box,
                                             PodGrowArrayClass<uint32_t>& indices) {
    // A zero direction turns off the facing filter, so every polygon that touches the box is
    // collected.
    Collect_Front_Facing_Polygons_In_Box(box, Float3Class(0, 0, 0), indices);
}

void AABoxTreeClass::Collect_Front_Facing_Polygons_In_Box(const OrientedBoxClass& box,
                                                          const Float3Class& direction,
                                                          PodGrowArrayClass<uint32_t>& indices) {
    // A zero direction accepts every facing.
    const bool any_facing = direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f;
    Walk(
        [&](const AABTreeNodeStruct& node) {
            return ShapeTestClass::Intersects(box, Node_Box(node));
        },
        [&](const AABTreeNodeStruct& leaf) {
            for (uint32_t i = 0; i < leaf.Back_Or_Count; ++i) {
                const uint32_t polygon = Poly_Indices[leaf.Get_First_Index() + i];
                const LeafTriangle t(*Mesh, polygon);
                // A polygon is kept only when its normal points against direction: with direction
                // (0,0,-1), normal (0,0,1) gives dot -1 and is kept, while normal (0,0,-1) gives
                // +1 and is skipped.
                if (!any_facing && Float3Class::Dot_Product(t.Normal, direction) >= 0.0f) {
                    continue;
                }
                if (ShapeTestClass::Intersects(box, t.Tri)) {
                    indices.Add(polygon);
                }
            }
        });
}
