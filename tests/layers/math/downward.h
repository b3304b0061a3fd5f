// Uses only what lies below: allowed.
#include "foundation/ini/ini.h"
#include "win32/types.h"
#include <vector>
