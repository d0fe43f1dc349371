/*
 * Wraps ReadWholePage for a fixed set of configuration pages, each named by type, number and, for
 * extended pages, extended type, and read from either the NVRAM or the current copy. ReaderResult
 * folds ReadWholePage's outcome into the numeric answer the callers expect. ReadMfgPage10 adds a
 * signature check on top, and ReadVolumeAttrPage answers a plain bool instead.
 */
#include "app/card/page_readers.h"

#include "app/card/config_page_layouts.h"
#include "app/card/whole_page.h"
#include "ctl/base/byte_order.h"
#include "ctl/frames/config_frame.h"

namespace {

// The readers' answer: the library's status for a failed size query or
// read, 1 for every other failure.
uint32_t ReaderResult(const PageRead& read) {
  // Only the two library failures pass their status through; any other outcome answers 1.
  switch (read.result) {
    case PageReadResult::kRead: return 0;
    case PageReadResult::kSizeQueryFailed:
    case PageReadResult::kReadFailed: return read.status;
    default: return 1;
  }
}

}  // namespace

uint32_t ReadIoUnitPage8(uint32_t adapter, PageCopy* page) {
  return ReaderResult(
      ReadWholePage(adapter, {kPageTypeIoUnit, io_unit_page8::kNumber}, kReadNvram, PageUse::kFields, page));
}

uint32_t ReadMfgPage10(uint32_t adapter, PageUse use, PageCopy* page) {
  uint32_t result = ReaderResult(
      ReadWholePage(adapter, {kPageTypeManufacturing, manufacturing_page10::kNumber}, kReadNvram, use, page));
  if (result != 0) return result;
  // The signature is compared only once the page is known to hold that byte, so a short page
  // answers 1 rather than being read past its end. The page stays in *page either way.
  if (!page->Holds(manufacturing_page10::kSignature, 1) ||
      Get8(page->data(), manufacturing_page10::kSignature) != manufacturing_page10::kSignatureValue) {
    return 1;
  }
  return 0;
}

uint32_t ReadExtPage221(uint32_t adapter, PageCopy* page) {
  return ReaderResult(ReadWholePage(adapter, {kPageTypeExtended, ext_page221::kNumber, kExtPageManufacturing},
                                    kReadCurrent, PageUse::kFields, page));
}

uint32_t ReadExtPage222(uint32_t adapter, PageCopy* page) {
  return ReaderResult(ReadWholePage(adapter, {kPageTypeExtended, kExtPage222Number, kExtPageManufacturing},
                                    kReadCurrent, PageUse::kFields, page));
}

uint32_t ReadExtPage223(uint32_t adapter, PageCopy* page) {
  return ReaderResult(ReadWholePage(adapter, {kPageTypeExtended, kExtPage223Number, kExtPageManufacturing},
                                    kReadCurrent, PageUse::kFields, page));
}

bool ReadVolumeAttrPage(uint32_t adapter, PageCopy* page) {
  // Read with PageUse::kKeep, unlike the other readers, since UpdateVolumeAttributes writes this
  // whole page back to NVRAM.
  const PageId id{kPageTypeManufacturing, manufacturing_page4::kNumber};
  return ReadWholePage(adapter, id, kReadNvram, PageUse::kKeep, page).ok() &&
         page->Holds(manufacturing_page4::kMemberCount, 1) && page->Holds(manufacturing_page4::kDeviceCount, 1);
}
