// A room the table does not place: refused.
#include "engine/base/records.h"
