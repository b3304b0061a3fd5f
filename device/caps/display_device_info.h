#pragma once
// The description of one display adapter (names, driver, capabilities, identifier) with its list
// of display modes, as the device layer lists them.

#include "d3d8/d3d8.h"
#include "foundation/containers/array.h"
#include "foundation/strings/pooled_string.h"

class ResolutionEntryClass {
public:
    ResolutionEntryClass() = default;
    ResolutionEntryClass(int width, int height, int bit_depth)
        : Width(width), Height(height), BitDepth(bit_depth) {}

    bool operator==(const ResolutionEntryClass& other) const {
        return Width == other.Width && Height == other.Height && BitDepth == other.BitDepth;
    }
    bool operator!=(const ResolutionEntryClass& other) const { return !(*this == other); }

    int Width = 0;
    int Height = 0;
    int BitDepth = 0;
};

class DisplayDeviceInfoClass {
public:
    static constexpr int TEXT_COUNT = 9;
    // The texts the device layer fills; the others stay empty.
    static constexpr int TEXT_DEVICE_NAME = 0;
    static constexpr int TEXT_DRIVER_NAME = 3;
    static constexpr int TEXT_DRIVER_VERSION = 5;

    DisplayDeviceInfoClass();
    DisplayDeviceInfoClass(const DisplayDeviceInfoClass& other);
    DisplayDeviceInfoClass& operator=(const DisplayDeviceInfoClass& other);
    bool operator==(const DisplayDeviceInfoClass& other) const;

    const PooledStringClass& Get_Text(int index) const { return Texts[index]; }
    void Set_Text(int index, const char* text) { Texts[index] = text; }
    const PooledStringClass& Get_Device_Name() const { return Texts[TEXT_DEVICE_NAME]; }
    // The second description text (left empty by the device layer).
    const PooledStringClass& Get_Device_Description() const { return Texts[1]; }
    const PooledStringClass& Get_Driver_Name() const { return Texts[TEXT_DRIVER_NAME]; }
    const PooledStringClass& Get_Driver_Version() const { return Texts[TEXT_DRIVER_VERSION]; }

    // Formats the driver version "%d.%d.%d.%d" from the identifier's 64-bit version.
    static void Format_Driver_Version(const LARGE_INTEGER& version, PooledStringClass& text);

    D3DCAPS8 Caps{};
    D3DADAPTER_IDENTIFIER8 Identifier{};
    // The Direct3D adapter ordinal this entry describes (entries skip adapters without a mode).
    int Adapter_Ordinal = 0;
    GrowArrayClass<ResolutionEntryClass> Resolutions;

private:
    PooledStringClass Texts[TEXT_COUNT];
};
