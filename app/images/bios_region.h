// The BIOS region a new option-ROM image file turns the controller's
// current region into: which images and trailing components come from the
// new file and which are kept, in the order the region holds them.
#pragma once

#include <cstdint>

#include "app/shell/app_buffer.h"

enum : uint32_t {
  kRegionBuilt = 0,
  kRegionNoMemory = 1,
  kRegionNoNewImage = 2,  // the new file's own image is unreadable or of no known code type
  kRegionDropsImages = 3,  // the new file holds images the region would not take
};

// Builds the new region in a new buffer, *region (empty unless built):
// the legacy image L, an extra legacy image X, the UEFI image E, the image
// of code type 1 T, then the group 0x10 components 0x102, 0x110, 0x112,
// 0x113 and the group 0x30 components 0x102, 0x112, 0x110, 0x113, each
// present when its lookup in its source finds it whole. The code type K of
// the new file's first image chooses the sources (legacy 0, 1 or UEFI 3).
// A group of components travels with the new file when the file brings
// the image it belongs with (group 0x30 with a new UEFI file; group 0x10
// with a new legacy file, except when the region's second legacy image
// stays behind it or the file follows the region's own legacy image as the
// companion device's); then each component the file carries replaces the
// region's, and each it lacks is kept from the region, so that a group is
// never emptied by a file that carries none of it. Otherwise the group is
// the region's. X taken from the new file is the file's chain of images,
// without its components. Images followed by another image (inside a
// piece or after it) get their indicator cleared, the region's last image
// gets the last-image bit unless its indicator is non-zero already; every
// image gets its own checksum byte recomputed; components are copied
// unchanged. When the new file holds no readable image of its own kind
// nothing is built. The region takes the file's whole chain of images only
// as the companion device's; otherwise it takes the file's first image
// alone, and a file whose chain goes on past it is not built either
// (kRegionDropsImages): *taken is then the length of that first image, the
// images from there to the chain's end being the ones the region would
// drop. *taken is 0 on every other result.
uint32_t AssembleBiosRegion(const uint8_t* current, uint32_t currentSize, const uint8_t* newImage,
                            uint32_t newSize, AppBuffer* region, uint32_t* regionSize, uint32_t* taken);
