// Manufacturing pages 0 and 1 as the configuration erase keeps them: read
// whole before the erase (ReadWholePage, PageUse::kKeep), written back after
// it and read back; when one cannot be put back, shown as it was so that
// the card can be restored by hand.
#pragma once

#include <cstdint>

#include "ctl/config_pages/page_copy.h"

// Writes the kept manufacturing page back to NVRAM and reads it back, up to
// three times (the bytes are in memory): true once the copy read back holds
// the page's bytes after its header.
bool RestoreKeptPage(uint32_t adapter, uint8_t number, const PageCopy& page);

// Says that the page could not be restored and may be left erased, then
// what it held: page 0's board name, assembly and tracer numbers, page 1's
// VPD.
void ReportPageNotRestored(uint8_t number, const PageCopy& page);
