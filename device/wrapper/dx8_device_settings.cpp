/*
 * Stores the chosen adapter by name, with resolution, bit depths and windowed flag as DWORDs,
 * under a registry key, and on loading selects a device from them. A missing value reads back as
 * -1, which Select_Device takes as keep the stored setting. Loading tries the saved settings, then
 * the other depth, then smaller standard resolutions, and falls back to
 * Select_First_Working_Device when the key, the name or every attempt fails.
 */
#include "device/caps/device_registry_values.h"
#include "device/wrapper/dx8_wrapper.h"
#include "foundation/registry/registry_key.h"

#include <cstring>

namespace {

// All bits set: read back as an int this is -1, the keep value of Select_Device.
constexpr DWORD MISSING = 0xFFFFFFFFu;

int Read_Int(const RegistryKeyClass& key, const char* name) {
    return static_cast<int>(key.Read_Dword(name, MISSING));
}

// 16 gives 32; every other depth, -1 included, gives 16.
int Other_Depth(int depth) {
    return depth == 16 ? 32 : 16;
}

} // namespace

// A value of -1 is written as 0xFFFFFFFF and so reads back as -1.
bool DX8Wrapper::Save_Device_Settings(const char* key_path, int index, int width, int height,
                                      int bits, int windowed, int texture_bits) {
    RegistryKeyClass key(key_path, true);
    if (!key.Is_Open()) {
        return false;
    }
    key.Write_String(DeviceRegistryValues::NAME, Get_Device_Name(index));
    key.Write_Dword(DeviceRegistryValues::WIDTH, static_cast<DWORD>(width));
    key.Write_Dword(DeviceRegistryValues::HEIGHT, static_cast<DWORD>(height));
    key.Write_Dword(DeviceRegistryValues::DEPTH, static_cast<DWORD>(bits));
    key.Write_Dword(DeviceRegistryValues::WINDOWED, static_cast<DWORD>(windowed));
    key.Write_Dword(DeviceRegistryValues::TEXTURE_DEPTH, static_cast<DWORD>(texture_bits));
    // False when a value did not reach the registry file.
    return key.Close();
}

bool DX8Wrapper::Save_Current_Device_Settings(const char* key_path) {
    return Save_Device_Settings(key_path, CurrentDeviceIndex, ResolutionWidth, ResolutionHeight,
                                BitDepth, IsWindowed ? 1 : 0, TextureBitDepth);
}

// An unopened key yields an empty name, -1 everywhere and false. buffer_size must not exceed the
// buffer, since it bounds the string read.
bool DX8Wrapper::Read_Device_Settings(const char* key_path, char* name_buffer, int buffer_size,
                                      int& width, int& height, int& bits, int& windowed,
                                      int& texture_bits) {
    RegistryKeyClass key(key_path, true);
    if (!key.Is_Open()) {
        if (name_buffer != nullptr && buffer_size > 0) {
            name_buffer[0] = '\0';
        }
        width = height = bits = windowed = texture_bits = -1;
        return false;
    }
    if (name_buffer != nullptr && buffer_size > 0) {
        key.Read_String(DeviceRegistryValues::NAME, name_buffer, static_cast<DWORD>(buffer_size),
                        "");
    }
    width = Read_Int(key, DeviceRegistryValues::WIDTH);
    height = Read_Int(key, DeviceRegistryValues::HEIGHT);
    bits = Read_Int(key, DeviceRegistryValues::DEPTH);
    windowed = Read_Int(key, DeviceRegistryValues::WINDOWED);
    texture_bits = Read_Int(key, DeviceRegistryValues::TEXTURE_DEPTH);
    return true;
}

bool DX8Wrapper::Load_Device_Settings(const char* key_path, bool resize_window) {
    char name[200] = {};
    int width = -1;
    int height = -1;
    int depth = -1;
    int windowed = -1;
    const bool read = Read_Device_Settings(key_path, name, sizeof(name), width, height, depth,
                                           windowed, TextureBitDepth);
    if (read && name[0] != '\0') {
        // The texture depth is corrected only when a name was read; anything but 16 or 32 becomes
        // 16.
        if (TextureBitDepth != 16 && TextureBitDepth != 32) {
            TextureBitDepth = 16;
        }
        int device = -1;
        for (int i = 0; i < DeviceNames.Get_Count(); ++i) {
            if (DeviceNames[i] == name) {
                device = i;
                break;
            }
        }
        // A name that matches no adapter goes straight to the first working device.
        if (device != -1) {
            if (Select_Device(device, width, height, depth, windowed, resize_window)) {
                return true;
            }
            // The second try flips the depth: stored 32 tries 16, stored 16 tries 32, and -1 tries
            // 16; depth2 then turns back to the other one of the pair.
            const int depth1 = depth == 16 ? 32 : 16;
            if (Select_Device(device, width, height, depth1, windowed, resize_window)) {
                return true;
            }
            const int depth2 = Other_Depth(depth1);
            // A stored 640 would leave the ladder below no step, so it starts at 1024 and tries
            // 800x600 and 640x480.
            if (width == 640) {
                width = 1024;
            }
            // Each pass steps to the next listed size below the current width and stops after
            // 640x480; the stored height is not used. Example: 1920 tries 1600x1200, 1280x1024,
            // 1024x768, 800x600, 640x480; any width of 800 or less tries 640x480 alone.
            for (;;) {
                int step_width = 640;
                int step_height = 480;
                if (width > 2048) {
                    step_width = 2048;
                    step_height = 1536;
                } else if (width > 1920) {
                    step_width = 1920;
                    step_height = 1440;
                } else if (width > 1600) {
                    step_width = 1600;
                    step_height = 1200;
                } else if (width > 1280) {
                    step_width = 1280;
                    step_height = 1024;
                } else if (width > 1024) {
                    step_width = 1024;
                    step_height = 768;
                } else if (width > 800) {
                    step_width = 800;
                    step_height = 600;
                } else if (width == 640) {
                    break;
                }
                // Each size is tried at depth2, then at the other depth, keeping the adapter and
                // windowed flag.
                if (Select_Device(device, step_width, step_height, depth2, windowed,
                                  resize_window) ||
                    Select_Device(device, step_width, step_height, Other_Depth(depth2), windowed,
                                  resize_window)) {
                    return true;
                }
                width = step_width;
            }
        }
    }
    return Select_First_Working_Device();
}
