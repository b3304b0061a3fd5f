#pragma once
// The D3DX8 helpers the engine calls.

#include "d3dx8/d3dx8_assemble.h"
#include "d3dx8/d3dx8_buffer.h"
#include "d3dx8/d3dx8_errors.h"
#include "d3dx8/d3dx8_fvf.h"
#include "d3dx8/d3dx8_math.h"
#include "d3dx8/d3dx8_texture.h"
