/*
 * Runs a save with the registry store's failure flag cleared first, so only writes made during it
 * are reported. It also builds the player's failure message from the stored error code.
 */
#include "app/settings_save.h"

#include "foundation/registry/registry_key.h"
#include "win32/registry/registry_store.h"

namespace vnconfig {

SaveResultStruct Save_Through_Registry(const std::function<void()>& save) {
    win32::Registry_Store_Clear_Failure();
    save();
    return SaveResultStruct{win32::Registry_Store_Failure()};
}

std::string Save_Failure_Text(const SaveResultStruct& result) {
    return "The settings could not be saved: " + RegistryKeyClass::Error_Text(result.Error) +
           "\nYour choices are still shown: press OK to try again, or Cancel to leave without "
           "saving them.";
}

} // namespace vnconfig
