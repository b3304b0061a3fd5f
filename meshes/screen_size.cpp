/*
 * Reads the width and height of the current resolution, and ignores the bit depth and windowed
 * flag.
 */
#include "meshes/screen_size.h"

#include "engine/ov3d.h"

void Query_Screen_Size(int& width, int& height) {
    int bits = 0;
    bool windowed = false;
    OV3D::Query_Resolution(width, height, bits, windowed);
}
