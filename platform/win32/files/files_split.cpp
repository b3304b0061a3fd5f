// _splitpath with the runtime's buffer limits (drive 3, the others 256 bytes).
#include "win32/files/files.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

void Put(char* out, const std::string& text, size_t limit) {
    if (out == nullptr) {
        return;
    }
    size_t length = std::min(text.size(), limit - 1);
    memcpy(out, text.data(), length);
    out[length] = '\0';
}

} // namespace

void _splitpath(const char* path, char* drive, char* dir, char* name, char* ext) {
    std::string text = (path != nullptr) ? path : "";
    // Drive letters are refused by the path layer; a "X:" prefix is dropped here.
    if (text.size() >= 2 && text[1] == ':') {
        text.erase(0, 2);
    }
    size_t slash = text.find_last_of("\\/");
    std::string folder = (slash == std::string::npos) ? "" : text.substr(0, slash + 1);
    std::string rest = (slash == std::string::npos) ? text : text.substr(slash + 1);
    size_t dot = rest.find_last_of('.');
    Put(drive, "", 3);
    Put(dir, folder, 256);
    Put(name, dot == std::string::npos ? rest : rest.substr(0, dot), 256);
    Put(ext, dot == std::string::npos ? "" : rest.substr(dot), 256);
}
