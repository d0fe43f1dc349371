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

bool WrittenAndReadBack(uint32_t adapter, uint8_t number, const PageCopy& page) {
  if (WriteMfgPage(adapter, page.data(), page.size(), nullptr, nullptr) != 1) return false;
  PageCopy check;
  const PageId id{kPageTypeManufacturing, number};
  if (!ReadWholePage(adapter, id, kReadNvram, PageUse::kFields, &check).ok()) return false;
  // The header is the controller's (its page version); the data are what
  // the card must not lose.
  uint32_t claimed = PageClaimedBytes(page.data(), page.size());
  return claimed >= page_header::kSize && check.Holds(0, claimed) &&
         MemEqual(check.data() + page_header::kSize, page.data() + page_header::kSize, claimed - page_header::kSize);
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

bool RestoreKeptPage(uint32_t adapter, uint8_t number, const PageCopy& page) {
  for (uint32_t attempt = 0; attempt < kRestoreAttempts; ++attempt) {
    if (WrittenAndReadBack(adapter, number, page)) return true;
  }
  return false;
}

void ReportPageNotRestored(uint8_t number, const PageCopy& page) {
  if (number == manufacturing_page0::kNumber) {
    ConsolePrint("\t\tERROR: Manufacturing page 0 could not be restored and may be left erased. It held:\n");
    PrintBoardText("Board Name           ", page, manufacturing_page0::kBoardName);
    PrintBoardText("Board Assembly Number", page, manufacturing_page0::kBoardAssembly);
    PrintBoardText("Board Tracer Number  ", page, manufacturing_page0::kBoardTracer);
    ConsolePrint("\n");
    return;
  }
  ConsolePrint("\t\tERROR: Manufacturing page 1 (VPD) could not be restored and may be left erased. It held:\n");
  PrintVpdInfo(page.data(), VpdPageBytes(page.data(), page.size()));
  ConsolePrint("\n");
}
