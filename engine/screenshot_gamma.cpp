/*
 * Builds the screenshot table by raising each byte over 256 to the power 1/gamma and scaling back
 * by 256.
 */
#include "engine/screenshot_gamma.h"

#include <cmath>

void Make_Screenshot_Gamma_Table(float gamma, uint8_t (&table)[256]) {
    const float exponent = gamma > 0.0001f ? 1.0f / gamma : 1.0f;
    for (int i = 0; i < 256; ++i) {
        const int value = int(std::pow(float(i) / 256.0f, exponent) * 256.0f);
        table[i] = uint8_t(value > 255 ? 255 : value);
    }
}
