#pragma once
// The registry keys the program keeps its settings under, and its version value.

namespace vnconfig {

inline constexpr const char* RENDER_KEY = "Software\\Orvane Studios\\Valdrenn\\Render";
inline constexpr const char* SOUND_KEY = "Software\\Orvane Studios\\Valdrenn\\Sound";
inline constexpr const char* SOUND_TEST_KEY = "Software\\Orvane Studios\\Valdrenn\\SoundTest";

inline constexpr int CONFIG_VERSION = 11;
// The DWORD under the Render key that holds CONFIG_VERSION, written at every start.
inline constexpr const char* CONFIG_VERSION_VALUE = "VNConfigVersion";

} // namespace vnconfig
