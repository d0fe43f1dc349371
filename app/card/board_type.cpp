/*
 * Works out a card's board type. A non-zero board-type byte in manufacturing page 10 wins; only a
 * zero byte falls back to the high byte of the subsystem device ID, matched against a small table.
 * GetBoardType reads the page and the card information itself through the card library.
 * BoardTypeOfPage applies the same rule to a page the caller already holds.
 */
#include "app/card/board_type.h"

#include "app/card/config_page_layouts.h"
#include "app/shell/console.h"
#include "app/shell/memory_strings.h"
#include "app/card/page_readers.h"
#include "app/shell/utility_names.h"
#include "cardlib/libzk.h"
#include "ctl/base/byte_order.h"

namespace {

constexpr uint32_t kSubsystemFamilyMask = 0xFF00;

struct SubsystemBoard {
  uint32_t family;
  uint32_t boardType;
};

constexpr SubsystemBoard kSubsystemBoards[] = {
    {0x0000, 1}, {0x0100, 2}, {0x0200, 3}, {0x0300, 4}, {0x1000, 6}, {0x0500, 7},
};

void PrintNoControllerInformation() {
  ConsoleDiagnostic("\n%s: Failed getting controller information.\n", kUtilityTitle);
}

}  // namespace

uint32_t BoardTypeFromSubsystemId(uint32_t subsystemDeviceId) {
  // Only bits 8-15 count: 0x0172 masks to 0x0100 and yields 2, while 0x0472 masks to 0x0400,
  // matches no row and yields 0.
  uint32_t family = subsystemDeviceId & kSubsystemFamilyMask;
  for (const SubsystemBoard& row : kSubsystemBoards) {
    if (row.family == family) return row.boardType;
  }
  return kBoardTypeInvalid;
}

uint32_t BoardTypeOfPage(const PageCopy& page10, uint32_t subsystemDeviceId) {
  if (!page10.Holds(manufacturing_page10::kBoardType, 1)) return kBoardTypeInvalid;
  uint8_t fromPage = Get8(page10.data(), manufacturing_page10::kBoardType);
  return fromPage != 0 ? fromPage : BoardTypeFromSubsystemId(subsystemDeviceId);
}

uint32_t GetBoardType(uint32_t adapterIndex) {
  uint32_t vx = 0;
  if (LibZKGetVXHandle(adapterIndex, &vx) != 0) {
    PrintNoControllerInformation();
    return kBoardTypeInvalid;
  }
  PageCopy page;
  bool held = ReadMfgPage10(vx, PageUse::kFields, &page) == 0 && page.Holds(manufacturing_page10::kBoardType, 1);
  uint8_t fromPage = held ? Get8(page.data(), manufacturing_page10::kBoardType) : 0;
  // A page read that fails or is too short ends here without a message, unlike a failed handle
  // lookup or card-information read.
  if (!held) return kBoardTypeInvalid;
  if (fromPage != 0) return fromPage;
  CardInfo info;
  MemSet(&info, 0, sizeof info);
  if (GetCardInfo(adapterIndex, &info) != 0) {
    PrintNoControllerInformation();
    return kBoardTypeInvalid;
  }
  return BoardTypeFromSubsystemId(info.adapterInfo.subsystemDeviceId);
}

bool IsBoardType1Ssid7E(uint32_t boardType, uint32_t subsystemDeviceId) {
  return boardType == 1 && subsystemDeviceId == kSubsystemId7E;
}
