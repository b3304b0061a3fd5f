/*
 * Both overlap tests share one separating-axis loop that differs only in its separates predicate.
 * The oriented box passes its own axes and a tolerance scaled to each axis's length; the
 * axis-aligned box passes the world axes and a fixed bound. The edges, normal and dot-product
 * tables are computed once per call. The cross axes are formed one at a time, so an early
 * separating axis saves building the rest.
 */
#include "math/collision/box_triangle_overlap.h"

#include "math/collision/box_triangle_axes.h"

using namespace BoxTriAxes;

namespace {

// Runs the thirteen axes; separates(gap, axis) decides each. The cross axes are built only as
// they are reached.
template <class Separates>
bool No_Axis_Separates(const Float3Class axes[3], const Float3Class& center,
                       const Float3Class& extent, const TriRefClass& tri, Separates separates) {
    const Float3Class& v0 = *tri.V[0];
    const Float3Class e[3] = {*tri.V[1] - v0, *tri.V[2] - v0, (*tri.V[2] - v0) - (*tri.V[1] - v0)};
    const Float3Class n = Float3Class::Cross_Product(e[0], e[1]);
    const Float3Class d = v0 - center;
    float ae[9];
    float an[3];
    for (int i = 0; i < 3; ++i) {
        an[i] = Float3Class::Dot_Product(axes[i], n);
        for (int j = 0; j < 3; ++j) {
            ae[3 * i + j] = Float3Class::Dot_Product(axes[i], e[j]);
        }
    }
    // Near_Distance must write the nearest vertex somewhere; the overlap tests never read it.
    int32_t vertex = 0;
    auto axis_separates = [&](int32_t id, const Float3Class& axis) {
        const float s = Float3Class::Dot_Product(axis, d);
        const float near = Near_Distance(s, Triangle_Projection(id, ae, an), vertex);
        // The gap is the nearest triangle distance minus the box radius. For example, near 3 and
        // radius 1 give gap 2, which separates under both predicates.
        return separates(near - Box_Radius(id, ae, an, extent), axis);
    };
    if (axis_separates(AXIS_NORMAL, n)) {
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        if (axis_separates(Box_Axis_Id(k), axes[k])) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const Float3Class axis = Float3Class::Cross_Product(axes[i], e[j]);
            if (!Is_Skipped_Cross_Axis(axis) && axis_separates(Edge_Axis_Id(i, j), axis)) {
                return false;
            }
        }
    }
    return true;
}

const Float3Class WORLD_AXES[3] = {Float3Class(1, 0, 0), Float3Class(0, 1, 0),
                                   Float3Class(0, 0, 1)};

} // namespace

bool ShapeTestClass::Intersects(const OrientedBoxClass& box, const TriRefClass& tri) {
    const Float3Class axes[3] = {box.Get_Axis(0), box.Get_Axis(1), box.Get_Axis(2)};
    return No_Axis_Separates(axes, box.Center, box.Extent, tri, Gap_Separates);
}

bool ShapeTestClass::Intersects(const CenterBoxClass& box, const TriRefClass& tri) {
    return No_Axis_Separates(
        WORLD_AXES, box.Center, box.Extent, tri,
        [](float gap, const Float3Class&) { return gap > -CENTER_BOX_GAP_TOLERANCE; });
}
