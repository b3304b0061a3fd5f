/*
 * constinit fills the table at compile time, before any dynamic initialisation reads it.
 */
#include "math/shapes/axis_normals.h"

constinit const Float3Class AXIS_NORMALS[6] = {
    Float3Class(-1, 0, 0), Float3Class(1, 0, 0),  Float3Class(0, -1, 0),
    Float3Class(0, 1, 0),  Float3Class(0, 0, -1), Float3Class(0, 0, 1),
};
