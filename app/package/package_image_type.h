// Which image types a flash package entry may carry.
#pragma once

#include <cstdint>

#include "app/package/flash_package_layout.h"

// Whether an entry's image type names no image at all: 0, or above the
// ignored type 6.
bool IsInvalidImageType(uint8_t imageType);
