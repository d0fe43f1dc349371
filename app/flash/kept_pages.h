// Manufacturing pages 0 and 1 as the configuration erase keeps them: read
// whole before the erase (ReadWholePage, PageUse::kKeep), written back after
// it and read back; when one cannot be put back, shown as it was so that
// the card can be restored by hand.
#pragma once

#include <cstdint>

#include "ctl/config_pages/page_copy.h"

enum class PageRestore {
  kRestored,    // read back holding the page's bytes
  kUnverified,  // written, but every read-back after a write was refused
  kFailed,      // no write went in, or a read-back held other bytes
};

// Writes the kept manufacturing page back to NVRAM and reads it back, up to
// three times (the bytes are in memory), until the copy read back holds the
// page's bytes after its header.
PageRestore RestoreKeptPage(uint32_t adapter, uint8_t number, const PageCopy& page);

// Says how the page's write-back ended when it was not verified: written
// but not read back, or not restored and maybe left erased; then what it
// held (page 0's board name, assembly and tracer numbers, page 1's VPD), so
// that the card can be checked or restored by hand.
void ReportPageNotRestored(uint8_t number, PageRestore how, const PageCopy& page);
