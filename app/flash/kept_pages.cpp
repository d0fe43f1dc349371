#include "app/flash/kept_pages.h"

#include "app/card/config_page_wrappers.h"
#include "app/card/page_claim.h"
#include "app/card/whole_page.h"
#include "app/shell/console.h"
#include "app/shell/memory_strings.h"
#include "app/vpd/vpd_page_bytes.h"
#include "app/vpd/vpd_print.h"
#include "ctl/frames/config_frame.h"
#include "ctl/pages/manufacturing_pages.h"

namespace {

// A refused write-back is sent again: the controller may refuse one request
// and take the next.
constexpr uint32_t kRestoreAttempts = 3;

// One write-back and its read-back.
enum class Attempt {
  kNotWritten,
  kNotReadBack,  // the write was answered, the read-back refused
  kDiffers,
  kHolds,
};

Attempt WriteAndReadBack(uint32_t adapter, uint8_t number, const PageCopy& page) {
  if (WriteMfgPage(adapter, page.data(), page.size(), nullptr, nullptr) != 1) return Attempt::kNotWritten;
  PageCopy check;
  const PageId id{kPageTypeManufacturing, number};
  if (!ReadWholePage(adapter, id, kReadNvram, PageUse::kFields, &check).ok()) return Attempt::kNotReadBack;
  // The header is the controller's (its page version); the data are what
  // the card must not lose.
  uint32_t claimed = PageClaimedBytes(page.data(), page.size());
  bool holds = claimed >= page_header::kSize && check.Holds(0, claimed) &&
               MemEqual(check.data() + page_header::kSize, page.data() + page_header::kSize,
                        claimed - page_header::kSize);
  return holds ? Attempt::kHolds : Attempt::kDiffers;
}

// One board text of page 0, or N/A when it is empty or not on the page.
void PrintBoardText(const char* label, const PageCopy& page, size_t offset) {
  char text[manufacturing_page0::kNameSize + 1] = {};
  if (page.Holds(offset, manufacturing_page0::kNameSize)) {
    PrintableString(text, reinterpret_cast<const char*>(page.data() + offset), manufacturing_page0::kNameSize);
  }
  ConsolePrint("\t\t  %s : %s\n", label, text[0] != '\0' ? text : "N/A");
}

}  // namespace

PageRestore RestoreKeptPage(uint32_t adapter, uint8_t number, const PageCopy& page) {
  // A page read back with other bytes is not taken for written by a later
  // write whose read-back is refused.
  bool written = false;
  bool differed = false;
  for (uint32_t attempt = 0; attempt < kRestoreAttempts; ++attempt) {
    Attempt done = WriteAndReadBack(adapter, number, page);
    if (done == Attempt::kHolds) return PageRestore::kRestored;
    written = written || done == Attempt::kNotReadBack;
    differed = differed || done == Attempt::kDiffers;
  }
  return written && !differed ? PageRestore::kUnverified : PageRestore::kFailed;
}

void ReportPageNotRestored(uint8_t number, PageRestore how, const PageCopy& page) {
  const bool written = how == PageRestore::kUnverified;
  if (number == manufacturing_page0::kNumber) {
    ConsolePrint(written ? "\t\tERROR: Manufacturing page 0 was written back, but it could not be read back to"
                           " verify it. It should hold:\n"
                         : "\t\tERROR: Manufacturing page 0 could not be restored and may be left erased. It held:\n");
    PrintBoardText("Board Name           ", page, manufacturing_page0::kBoardName);
    PrintBoardText("Board Assembly Number", page, manufacturing_page0::kBoardAssembly);
    PrintBoardText("Board Tracer Number  ", page, manufacturing_page0::kBoardTracer);
    ConsolePrint("\n");
    return;
  }
  ConsolePrint(written ? "\t\tERROR: Manufacturing page 1 (VPD) was written back, but it could not be read back to"
                         " verify it. It should hold:\n"
                       : "\t\tERROR: Manufacturing page 1 (VPD) could not be restored and may be left erased. It held:\n");
  PrintVpdInfo(page.data(), VpdPageBytes(page.data(), page.size()));
  ConsolePrint("\n");
}
