#pragma once
// The table a screenshot passes every colour byte through.

#include <cstdint>

// Entry i is pow(i / 256, 1 / gamma) x 256, truncated; a gamma of 0.0001 or less counts as 1, so
// gamma 0 (like gamma 1) leaves every byte as it is.
void Make_Screenshot_Gamma_Table(float gamma, uint8_t (&table)[256]);
