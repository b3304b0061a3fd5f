#pragma once
// The names of the render-device values under a settings key: what
// DX8Wrapper::Save_Device_Settings writes and Read_Device_Settings reads.

namespace DeviceRegistryValues {

inline constexpr const char* NAME = "RenderDeviceName";
inline constexpr const char* WIDTH = "RenderDeviceWidth";
inline constexpr const char* HEIGHT = "RenderDeviceHeight";
inline constexpr const char* DEPTH = "RenderDeviceDepth";
inline constexpr const char* WINDOWED = "RenderDeviceWindowed";
inline constexpr const char* TEXTURE_DEPTH = "RenderDeviceTextureDepth";

} // namespace DeviceRegistryValues
