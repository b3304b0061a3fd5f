// The start-up includes the top level: allowed.
#include "engine/ov3d.h"
