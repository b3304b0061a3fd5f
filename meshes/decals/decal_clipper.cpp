/*
 * Clips a convex polygon against one plane into another clipper, keeping attributes in step with
 * positions. Clip walks each edge from the previous vertex to the current one: it emits the
 * crossing point when the edge changes side, and the current vertex when it lies in front. Reset
 * and Add_Vertex build the input, and the two static scratch clippers let a caller clip Scratch(0)
 * into Scratch(1) and back, plane after plane.
 */
#include "meshes/decals/decal_clipper.h"

void DecalClipperClass::Reset() {
    Positions.Remove_All();
    Attributes.Remove_All();
}

void DecalClipperClass::Add_Vertex(const Float3Class& position, const Float3Class& attribute) {
    Positions.Add(position);
    Attributes.Add(attribute);
}

void DecalClipperClass::Clip(const PlaneEqClass& plane, DecalClipperClass& output) const {
    output.Reset();
    const int count = Get_Vertex_Count();
    if (count < 3) {
        return;
    }
    int previous = count - 1;
    // Starting from the last vertex makes the first edge the one that closes the polygon.
    float previous_side = plane.Distance(Positions[previous]);
    for (int current = 0; current < count; ++current) {
        const float side = plane.Distance(Positions[current]);
        const bool previous_inside = previous_side > 0.0f;
        const bool inside = side > 0.0f;
        if (previous_inside != inside) {
            const Float3Class& p = Positions[previous];
            const Float3Class& q = Positions[current];
            // t locates the crossing along p to q. For example, with a previous distance of -1 and
            // a current distance of 3, the crossing sits at t = 1/4.
            const float t = -previous_side / Float3Class::Dot_Product(plane.N, q - p);
            const Float3Class& a = Attributes[previous];
            output.Add_Vertex(p + t * (q - p), a + t * (Attributes[current] - a));
        }
        if (inside) {
            output.Add_Vertex(Positions[current], Attributes[current]);
        }
        previous = current;
        previous_side = side;
    }
}

DecalClipperClass& DecalClipperClass::Scratch(int index) {
    static DecalClipperClass scratch[2];
    // index & 1 maps any index, negative ones included, onto one of the two scratch polygons.
    return scratch[index & 1];
}
