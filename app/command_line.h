#pragma once
// The auto-run switch of the application's command line.

namespace vnconfig {

// True when the command line holds "-AUTORUN" anywhere (exact case).
bool Has_Auto_Run(const char* command_line);

} // namespace vnconfig
