// One of five units that include each other round a loop: refused (at most four).
#include "engine/scene/knot_1.h"
