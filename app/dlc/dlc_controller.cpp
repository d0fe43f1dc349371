/*
 * Reads and writes the DLC flags in manufacturing page 10's board flags, and scans each module's
 * SMART attributes for attribute 243. ReadPage10 is the only page read here: it serves the support
 * check, the copy that is changed and written back, and the read-back that confirms the write.
 * CheckVskDlcSupport works apart from the page and reports only through the support code.
 */
#include "app/dlc/dlc_controller.h"

#include "app/card/config_page_wrappers.h"
#include "app/card/module_read_retries.h"
#include "app/card/page_readers.h"
#include "app/shell/console.h"
#include "app/shell/memory_strings.h"
#include "cardlib/libzk.h"
#include "ctl/base/byte_order.h"
#include "ctl/pages/manufacturing_pages.h"

namespace {

constexpr uint8_t kDlcCapableAttribute = 243;

// Page 10 with its board flags, or false. -dlc writes the page back after
// the modules were converted: it is read whole already at the support check.
bool ReadPage10(uint32_t adapter, PageCopy* page) {
  // PageUse::kKeep refuses a page whose header claims more than the reply holds, because the
  // write-back sends what the header claims. Holds then checks that the four flag bytes lie inside
  // the copy.
  return ReadMfgPage10(adapter, PageUse::kKeep, page) == 0 && page->Holds(manufacturing_page10::kBoardFlags, 4);
}

}  // namespace

uint32_t ReadControllerDlcSupport(uint32_t adapter, uint32_t* supportCode, bool* enabled) {
  PageCopy page;
  if (!ReadPage10(adapter, &page)) {
    ConsolePrint("ERROR: Corvexium is not in a proper state.\n");
    return 1;
  }
  uint32_t flags = GetLe32(page.data(), manufacturing_page10::kBoardFlags);
  *enabled = (flags & manufacturing_page10::kFlagDlcEnabled) != 0;
  if ((flags & manufacturing_page10::kFlagDlcSupported) != 0) {
    ConsolePrint("\n\nCX firmware supports DLC.\n\n");
    *supportCode = kDlcSupported;
  } else {
    ConsolePrint("\n\nCX firmware does not support DLC.\n\n");
    *supportCode = kDlcNoControllerSupport;
  }
  return 0;
}

uint32_t SetControllerDlcBit(uint32_t adapter, uint8_t enable, bool* writeSent) {
  if (writeSent != nullptr) *writeSent = false;
  PageCopy page;
  bool done = false;
  if (ReadPage10(adapter, &page)) {
    uint32_t flags = GetLe32(page.data(), manufacturing_page10::kBoardFlags);
    // Only the DLC enabled bit changes; every other board flag is written back as it was read.
    flags = enable != 0 ? (flags | manufacturing_page10::kFlagDlcEnabled) : (flags & ~manufacturing_page10::kFlagDlcEnabled);
    PutLe32(page.data(), manufacturing_page10::kBoardFlags, flags);
    uint16_t iocStatus = 0;
    uint32_t iocLogInfo = 0;
    // Set before the write, so a write that fails still tells the caller the page may have
    // changed.
    if (writeSent != nullptr) *writeSent = true;
    if (WriteMfgPage(adapter, page.data(), page.size(), &iocStatus, &iocLogInfo) != 0) {
      // The bit counts as written only when the page holds it.
      PageCopy check;
      // A read-back that fails leaves done false, so the command reports the bit write as failed.
      if (ReadPage10(adapter, &check)) {
        done = (GetLe32(check.data(), manufacturing_page10::kBoardFlags) & manufacturing_page10::kFlagDlcEnabled) ==
               (flags & manufacturing_page10::kFlagDlcEnabled);
      }
    }
  }
  if (!done) {
    ConsolePrint("\t DLC enable config bit write failed.\n\n");
    return 1;
  }
  return 0;
}

uint32_t CheckVskDlcSupport(uint32_t vxHandle, uint32_t* supportCode) {
  for (uint32_t slot = 0; slot < kCardModuleSlots; ++slot) {
    uint32_t ssd = kNoModuleHandle;
    uint32_t lookup = LibZKFindSSDHandle(vxHandle, slot, &ssd);
    if (lookup == kModuleNotThere) continue;
    SataSmartValues values;
    MemSet(&values, 0, sizeof values);
    // A lookup that returns neither found nor not-there is not read, and counts as an unreadable
    // module.
    bool read = lookup == kModuleFound && ReadModuleWithRetries([&] {
                  return ReadSmartData(vxHandle, ssd, &values, nullptr, 0) == 0;
                });
    if (!read) {
      // A module that cannot be read may be one whose firmware does not
      // take DLC: nothing is changed.
      ConsolePrint("\nERROR: Unable to read the SMART data of the component in SSD slot %u\n", slot);
      *supportCode = kDlcNoModuleSupport;
      return 0;
    }
    bool found = false;
    for (const SmartAttributeValue& attribute : values.attribute) {
      if (attribute.id == kDlcCapableAttribute) found = true;
    }
    if (!found) {
      *supportCode = kDlcNoModuleSupport;
      return 0;
    }
    *supportCode = kDlcSupported;
  }
  return 0;
}
