/*
 * Opens libavformat on first need with dlopen and fills an AvFunctions table by looking up, with
 * dlsym, each name that VN_AV_FUNCTIONS lists. One process-wide Loaded record, guarded by its
 * mutex, holds the library name, whether loading was tried and the table that resulted. Av() tries
 * once per name and then returns the cached table or null. Set_Av_Library_Name clears that try so
 * the next Av() loads again, while Tables keeps every earlier table alive for the files that
 * captured it.
 */
#include "avifile/av_library.h"

#include "win32/debug/debug.h"

#include <dlfcn.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/macros.h>
}

namespace avifile {

namespace {

struct Loaded {
    std::mutex Lock;
    std::string Name = Default_Av_Library_Name();
    // Set before loading, so a failed load is neither retried nor reported again until the name
    // changes.
    bool Tried = false;
    const AvFunctions* Result = nullptr;
    // Every table loaded, kept while files opened with it may still use it.
    std::vector<std::unique_ptr<AvFunctions>> Tables;
};

Loaded& State() {
    // A function-local static is built on first use, so the mutex and default name exist before
    // any caller touches them.
    static Loaded loaded;
    return loaded;
}

// Opens the library (kept open for the life of the process) and looks every function up.
bool Load(const std::string& name, AvFunctions& functions, std::string& error) {
    // RTLD_NOW resolves every symbol at open and RTLD_LOCAL keeps them out of the global
    // namespace; the handle is never closed.
    void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* text = dlerror();
        error = text != nullptr ? text : "not found";
        return false;
    }
    // Lookup goes on past a missing function, so error names every one, as in "av_write_trailer
    // missing, avio_open missing".
    bool whole = true;
#define VN_AV_LOOK_UP(function)                                                                    \
    functions.function =                                                                           \
        reinterpret_cast<decltype(functions.function)>(dlsym(library, #function));                 \
    if (functions.function == nullptr) {                                                           \
        error += std::string(error.empty() ? "" : ", ") + #function + " missing";                  \
        whole = false;                                                                             \
    }
    VN_AV_FUNCTIONS(VN_AV_LOOK_UP)
#undef VN_AV_LOOK_UP
    return whole;
}

} // namespace

const char* Default_Av_Library_Name() {
    // The major version macro is turned into text and joined at compile time; a major of 60 would
    // give "libavformat.so.60".
    return "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);
}

const AvFunctions* Av() {
    Loaded& loaded = State();
    std::lock_guard<std::mutex> guard(loaded.Lock);
    if (!loaded.Tried) {
        loaded.Tried = true;
        std::string error;
        auto functions = std::make_unique<AvFunctions>();
        if (Load(loaded.Name, *functions, error)) {
            // Only complete tables are kept; an incomplete one is destroyed with functions when
            // this block ends.
            loaded.Result = loaded.Tables.emplace_back(std::move(functions)).get();
        } else {
            OutputDebugStringA(("Movie capture needs FFmpeg's " + loaded.Name +
                                " (Debian package libavformat" AV_STRINGIFY(
                                    LIBAVFORMAT_VERSION_MAJOR) "), which could not be loaded: " +
                                error + "\n")
                                   .c_str());
        }
    }
    return loaded.Result;
}

void Set_Av_Library_Name(const char* name) {
    Loaded& loaded = State();
    std::lock_guard<std::mutex> guard(loaded.Lock);
    loaded.Name = name != nullptr ? name : Default_Av_Library_Name();
    loaded.Tried = false;
    // Tables is left alone, so files already open keep using their own table.
    loaded.Result = nullptr;
}

} // namespace avifile
