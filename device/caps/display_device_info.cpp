/*
 * Copies, compares and formats the description of one display adapter. The copy constructor first
 * runs the default constructor and then assigns, so copying and assignment share one routine.
 */
#include "device/caps/display_device_info.h"

#include <cstring>

DisplayDeviceInfoClass::DisplayDeviceInfoClass() {
    // The mode list starts with a growth step of 10; assignment then takes the source's step
    // instead.
    Resolutions.Set_Growth_Step(10);
}

DisplayDeviceInfoClass::DisplayDeviceInfoClass(const DisplayDeviceInfoClass& other)
    : DisplayDeviceInfoClass() {
    *this = other;
}

DisplayDeviceInfoClass& DisplayDeviceInfoClass::operator=(const DisplayDeviceInfoClass& other) {
    if (this == &other) {
        return *this;
    }
    for (int i = 0; i < TEXT_COUNT; ++i) {
        Texts[i] = other.Texts[i];
    }
    Caps = other.Caps;
    Identifier = other.Identifier;
    Adapter_Ordinal = other.Adapter_Ordinal;
    // The modes are cleared and re-added one by one with the source's growth step, so no entries
    // from before the assignment remain.
    Resolutions.Clear();
    Resolutions.Set_Growth_Step(other.Resolutions.Get_Growth_Step());
    for (int i = 0; i < other.Resolutions.Get_Count(); ++i) {
        Resolutions.Add(other.Resolutions[i]);
    }
    return *this;
}

bool DisplayDeviceInfoClass::operator==(const DisplayDeviceInfoClass& other) const {
    // The cheap count and ordinal checks come first. The identifier is compared byte for byte,
    // padding included, and Caps is never compared.
    if (Resolutions.Get_Count() != other.Resolutions.Get_Count() ||
        Adapter_Ordinal != other.Adapter_Ordinal) {
        return false;
    }
    for (int i = 0; i < TEXT_COUNT; ++i) {
        if (Texts[i] != other.Texts[i]) {
            return false;
        }
    }
    for (int i = 0; i < Resolutions.Get_Count(); ++i) {
        if (Resolutions[i] != other.Resolutions[i]) {
            return false;
        }
    }
    return std::memcmp(&Identifier, &other.Identifier, sizeof(Identifier)) == 0;
}

void DisplayDeviceInfoClass::Format_Driver_Version(const LARGE_INTEGER& version,
                                                   PooledStringClass& text) {
    // Splits the 64-bit version into four 16-bit fields, high half first: HighPart 0x00060005 with
    // LowPart 0x000A0CB2 gives "6.5.10.3250".
    const DWORD high = static_cast<DWORD>(version.HighPart);
    const DWORD low = version.LowPart;
    text.Set_Formatted("%d.%d.%d.%d", static_cast<int>(high >> 16), static_cast<int>(high & 0xFFFF),
                       static_cast<int>(low >> 16), static_cast<int>(low & 0xFFFF));
}
