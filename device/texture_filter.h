#pragma once
// The texture filter modes (0 bilinear, 1 trilinear, 2 anisotropic), set up for the device's
// capabilities whenever a device is created.

void Init_Texture_Filters(int filter_mode);
int Get_Texture_Filter_Mode();
