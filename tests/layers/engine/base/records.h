// The bottom room reaches up into another room: refused; within itself: allowed.
#include "engine/objects/thing.h"
#include "engine/base/records_io.h"
