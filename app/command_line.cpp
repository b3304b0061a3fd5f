/*
 * Finds the case-sensitive auto-run switch anywhere in the command line; a null command line never
 * has it.
 */
#include "app/command_line.h"

#include <cstring>

namespace vnconfig {

bool Has_Auto_Run(const char* command_line) {
    return command_line != nullptr && std::strstr(command_line, "-AUTORUN") != nullptr;
}

} // namespace vnconfig
