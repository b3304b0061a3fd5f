#pragma once
// A stream's data: a file read through the file callbacks, decoded ahead into a window that the
// mixer reads.

#include <memory>

#include "mss/mix.h"

namespace vn::mss {

// Opens `name` through the installed file callbacks (straight from disk when none are) with the
// decoder Choose_Codec picks. Null, with the reason in `*error`, when it cannot be played. The
// file is closed when the feed goes.
std::unique_ptr<PcmFeed> Open_Stream_Feed(const char* name, const char** error);

} // namespace vn::mss
