// The asset manager's own room includes it: allowed.
#include "engine/assets/asset_manager.h"
