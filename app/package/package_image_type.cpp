/*
 * Judges whether an entry's image type byte falls outside types 1 to 6.
 */
#include "app/package/package_image_type.h"

// For example, 0 and 7 count as invalid, and the ignored type 6 does not.
bool IsInvalidImageType(uint8_t imageType) { return imageType == 0 || imageType > kPkgImageIgnored; }
