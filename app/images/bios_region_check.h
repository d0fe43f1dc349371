// Whether the controller's BIOS region takes a new option-ROM file whole,
// judged before anything is written: the region assembly run against the
// region as it stands, and each image it would leave out named.
#pragma once

#include <cstdint>

// Names each image of the file's chain from `from` on as one that would
// not be flashed, says that nothing was, and that each Legacy BIOS or UEFI
// BSD image can be flashed from a file of its own. `from` 0: the file's
// first image is none the region takes as a file's first.
void ReportImagesNotFlashed(const uint8_t* file, uint32_t size, uint32_t from);

// True when the region assembly (AssembleBiosRegion) builds a region from
// `current` and the file, taking every image of the file's chain; else
// false after the lines that say why.
bool RegionTakesFile(const uint8_t* current, uint32_t currentSize, const uint8_t* file, uint32_t size);

// RegionTakesFile against the controller's current region, read first;
// false after "\t\tERROR: Failed to get current BIOS version !\n\n" when
// the region cannot be read or holds nothing (nothing would be flashed).
bool CurrentRegionTakesFile(uint32_t adapter, const uint8_t* file, uint32_t size);
