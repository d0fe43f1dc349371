// Whether a module already runs the firmware an image holds.
#pragma once

#include <cstdint>

// Reads IDENTIFY DEVICE of the module in the slot and compares its firmware
// revision (words 23-26, each byte pair swapped into reading order) with the
// eight characters at +256 of the module firmware image. True when they
// differ; false when they are equal, and when it cannot be told: no module
// in the slot, IDENTIFY refused, or an image too short to hold a revision.
bool SsdFwRevisionDiffers(uint32_t vxHandle, uint32_t slot, const uint8_t* image, uint32_t imageSize);
