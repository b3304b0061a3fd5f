#pragma once
// What a mesh needs to lay, delete and draw decals: decal sets, makers and factories.

#include "meshes/decals/decal_factory.h"
#include "meshes/decals/decal_maker.h"
#include "meshes/decals/mesh_decal_set.h"
