#pragma once
// A convex polygon with one attribute vector per vertex (the decal code keeps vertex normals
// there), clipped one plane at a time into another clipper. A vertex is kept when it lies
// strictly in front of the plane (n . p > d); crossings interpolate position and attribute alike.

#include "foundation/containers/pod_array.h"
#include "math/shapes/planes.h"
#include "math/vector/float3.h"

class DecalClipperClass {
public:
    void Reset();
    void Add_Vertex(const Float3Class& position, const Float3Class& attribute);
    // Empties output, then writes into it the part of this polygon in front of the plane. A
    // polygon of fewer than 3 vertices leaves output empty. Output must differ from this.
    void Clip(const PlaneEqClass& plane, DecalClipperClass& output) const;

    int Get_Vertex_Count() const { return Positions.Get_Count(); }
    const Float3Class& Peek_Position(int index) const { return Positions[index]; }
    const Float3Class& Peek_Attribute(int index) const { return Attributes[index]; }

    // The two scratch polygons that making a rigid decal alternates between.
    static DecalClipperClass& Scratch(int index);

private:
    PodGrowArrayClass<Float3Class> Positions;
    PodGrowArrayClass<Float3Class> Attributes;
};
