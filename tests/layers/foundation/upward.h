// Reaches up into math: refused.
#include "math/vector/float3.h"
#include "win32/types.h"
