/*
 * Decides whether the selected controller's card is unconfigured and, on request, names its slots;
 * SelectedController counts from 1, hence the minus one. The subsystem ID is checked first, so a
 * 0x72 card never needs page 10. Otherwise the volume-mode bits of the page's board flags decide,
 * and the same page copy supplies the board type.
 */
#include "app/card/card_state.h"

#include "app/card/board_type.h"
#include "app/card/config_page_layouts.h"
#include "app/shell/console.h"
#include "app/shell/memory_strings.h"
#include "app/card/page_readers.h"
#include "app/shell/program_state.h"
#include "app/shell/utility_names.h"
#include "cardlib/libzk.h"
#include "ctl/base/byte_order.h"

uint32_t CheckCardState(bool* unconfigured, SlotNames* names) {
  bool flag = false;
  if (unconfigured != nullptr) *unconfigured = false;
  uint32_t adapterIndex = SelectedController - 1;
  uint32_t vx = 0;
  // A failed handle lookup is reported at once but does not stop the card-information read; told
  // keeps that message from printing twice.
  bool told = LibZKGetVXHandle(adapterIndex, &vx) != 0;
  if (told) ConsoleDiagnostic("\n%s: Failed getting controller information.\n", kUtilityTitle);
  CardInfo info;
  MemSet(&info, 0, sizeof info);
  uint32_t status = GetCardInfo(adapterIndex, &info);
  if (status != 0) {
    // A card whose information cannot be read is said to be so, once: the
    // commands that stop here have nothing else to show.
    if (!told) ConsoleDiagnostic("\n%s: Failed getting controller information.\n", kUtilityTitle);
    return status;
  }
  const uint32_t subsystem = info.adapterInfo.subsystemDeviceId;
  if (subsystem == kUnconfiguredSubsystemId) {
    if (unconfigured != nullptr) *unconfigured = true;
    // GetBoardType reads page 10 on its own here, since this path skipped it.
    if (names != nullptr) *names = NamesOfSlots(GetBoardType(adapterIndex), subsystem);
    return 0;
  }
  PageCopy page;
  if (ReadMfgPage10(vx, PageUse::kFields, &page) != 0 || !page.Holds(manufacturing_page10::kBoardFlags, 4)) {
    ConsoleDiagnostic("%s: Corvexium is not in a proper state.\n", kUtilityTitle);
    return 1;
  }
  flag = (GetLe32(page.data(), manufacturing_page10::kBoardFlags) & manufacturing_page10::kVolumeModeMask) ==
         manufacturing_page10::kVolumeModeUnconfigured;
  if (unconfigured != nullptr) *unconfigured = flag;
  if (names != nullptr) *names = NamesOfSlots(BoardTypeOfPage(page, subsystem), subsystem);
  return 0;
}
