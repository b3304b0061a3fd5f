#pragma once
// What the device core itself can do: its caps and format tables, shared by the machine's
// cards and the built-in adapter, and the built-in "Software Display Adapter".

#include "d3d8/adapters/adapter_list.h"

// The device core's caps (HAL type, adapter ordinal 0).
D3DCAPS8 D3D8_Default_Caps();

// A description with the device core's caps and format tables and nothing else (empty
// identifier, no modes, no failures).
D3D8AdapterDescription D3D8_Software_Device_Description();

// The built-in adapter: "Software Display Adapter", vendor 0, the common modes from 640 x 480 to
// 1920 x 1080 in R5G6B5 and X8R8G8B8 at 60 Hz, desktop 1024 x 768 X8R8G8B8.
D3D8AdapterDescription D3D8_Builtin_Adapter();
