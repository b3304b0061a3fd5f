#pragma once
// The size in pixels of what the device draws to, for drawing in screen space.

// The current resolution's width and height (zero before a device is selected).
void Query_Screen_Size(int& width, int& height);
