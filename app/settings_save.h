#pragma once
// A save of the pages' settings through the registry, and the text that tells the player when it
// failed.

#include "win32/types.h"

#include <functional>
#include <string>

namespace vnconfig {

// ERROR_SUCCESS when every value reached the registry file; else the store's code for the first
// write that did not.
struct SaveResultStruct {
    LONG Error = ERROR_SUCCESS;

    bool Saved() const { return Error == ERROR_SUCCESS; }
    // Keeps the first failure of several saves.
    void Add(const SaveResultStruct& other) {
        if (Saved()) {
            Error = other.Error;
        }
    }
};

// Runs save and reports the first registry write that failed during it, the writes the engine
// and audio libraries make for it included.
SaveResultStruct Save_Through_Registry(const std::function<void()>& save);

// "The settings could not be saved: " and the store's reason.
std::string Save_Failure_Text(const SaveResultStruct& result);

} // namespace vnconfig
