// Below the asset manager, reaches up into it and into the start-up: refused.
#include "engine/assets/asset_manager.h"
#include "engine/ov3d.h"
