#include "app/card/slot_naming.h"
#include "cardlib/modules/module_handles.h"

#include "app/card/board_type.h"
#include "app/card/config_page_layouts.h"
#include "app/card/module_read_retries.h"
#include "app/card/page_readers.h"
#include "app/shell/console.h"
#include "app/shell/memory_strings.h"
#include "app/shell/program_state.h"
#include "app/shell/utility_names.h"
#include "cardlib/libzk.h"
#include "ctl/facade/qmx.h"

namespace {

enum Location : uint8_t { kUnknown = 0, kUpper = 1, kLower = 2 };

constexpr const char* kLocationText[] = {"Unknown", "Upper", "Lower"};

struct SlotPlace {
  uint8_t cage;
  Location location;
};

using BoardLayout = SlotPlace[kCardModuleSlots];

constexpr SlotPlace kNone = {0, kUnknown};

// One layout per row of board types; a slot the board does not populate has
// cage 0 and no location.
constexpr BoardLayout kLayoutTypes1And2 = {{1, kLower}, {1, kUpper}, {2, kLower}, kNone,
                                           {2, kUpper}, {3, kLower}, {3, kUpper}, kNone};
constexpr BoardLayout kLayoutType3 = {{1, kUpper}, {1, kLower}, {2, kUpper}, {2, kLower},
                                      {3, kUpper}, {3, kLower}, {4, kUpper}, {4, kLower}};
constexpr BoardLayout kLayoutType4 = {{1, kLower}, {1, kUpper}, {2, kLower}, {2, kUpper},
                                      kNone,       kNone,       kNone,       kNone};
constexpr BoardLayout kLayoutType6 = {{1, kUpper}, {1, kLower}, {2, kUpper}, {2, kLower},
                                      {3, kUpper}, {3, kLower}, kNone,       kNone};
constexpr BoardLayout kLayoutTypes7To12 = {kNone,       kNone,       kNone,       kNone,
                                           {1, kUpper}, {1, kLower}, {2, kUpper}, {2, kLower}};
constexpr BoardLayout kLayoutType9 = {{1, kLower}, {1, kUpper}, {2, kUpper}, {2, kLower},
                                      {3, kLower}, {3, kUpper}, {4, kUpper}, {4, kLower}};
constexpr BoardLayout kLayoutType10 = {kNone,       kNone,       {1, kLower}, {1, kLower},
                                       {2, kLower}, {2, kLower}, {3, kLower}, {3, kLower}};

// The layout of the board, tested in this order; null for a board whose
// slots have no cage (type 5 without the unconfigured subsystem ID, and
// types beyond 12).
const BoardLayout* LayoutOf(uint32_t boardType, uint32_t subsystemDeviceId) {
  if (boardType == 1 || boardType == 2) return &kLayoutTypes1And2;
  if (boardType == 3) return &kLayoutType3;
  if (boardType == 4 || (boardType >= 4 && subsystemDeviceId == kUnconfiguredSubsystemId)) return &kLayoutType4;
  if (boardType == 6) return &kLayoutType6;
  if (boardType == 7 || boardType == 8 || boardType == 11 || boardType == 12) return &kLayoutTypes7To12;
  if (boardType == 9) return &kLayoutType9;
  if (boardType == 10) return &kLayoutType10;
  return nullptr;
}

SlotPlace PlaceOf(uint32_t boardType, uint32_t subsystemDeviceId, uint16_t slot) {
  const BoardLayout* layout = LayoutOf(boardType, subsystemDeviceId);
  if (layout == nullptr || slot >= kCardModuleSlots) return kNone;
  return (*layout)[slot];
}

// The selected card's board type and subsystem ID; false when the card
// cannot be read (the board type may still be 0).
bool SelectedBoard(uint32_t* boardType, uint32_t* subsystemDeviceId) {
  CardInfo info;
  MemSet(&info, 0, sizeof info);
  if (GetCardInfo(SelectedController - 1, &info) != 0) return false;
  *subsystemDeviceId = info.adapterInfo.subsystemDeviceId;
  *boardType = GetBoardType(SelectedController - 1);
  return true;
}

}  // namespace

uint32_t CageOfSlot(uint32_t boardType, uint32_t subsystemDeviceId, uint16_t slot) {
  return PlaceOf(boardType, subsystemDeviceId, slot).cage;
}

const char* LocationOfSlot(uint32_t boardType, uint32_t subsystemDeviceId, uint16_t slot) {
  return kLocationText[PlaceOf(boardType, subsystemDeviceId, slot).location];
}

SlotNames NamesOfSlots(uint32_t boardType, uint32_t subsystemDeviceId) {
  SlotNames names{};
  for (uint32_t slot = 0; slot < kCardModuleSlots; ++slot) {
    SlotPlace place = PlaceOf(boardType, subsystemDeviceId, static_cast<uint16_t>(slot));
    names.slot[slot] = {slot, place.cage, kLocationText[place.location]};
  }
  return names;
}

uint32_t SlotToCage(uint16_t slot) {
  uint32_t boardType = 0;
  uint32_t subsystem = 0;
  if (!SelectedBoard(&boardType, &subsystem)) return 0;
  if (boardType == kBoardTypeInvalid) {
    ConsoleDiagnostic("\n\n Invalid Board Type \n\n");
    return 0;
  }
  return CageOfSlot(boardType, subsystem, slot);
}

const char* SlotToLocation(uint16_t slot) {
  uint32_t boardType = 0;
  uint32_t subsystem = 0;
  if (!SelectedBoard(&boardType, &subsystem)) return kLocationText[kUnknown];
  if (boardType == kBoardTypeInvalid) {
    // The board gives no location text; the callers print "Unknown" in its
    // place rather than nothing.
    ConsoleDiagnostic("\n Invalid Board Type PE\n\n");
    return kLocationText[kUnknown];
  }
  return LocationOfSlot(boardType, subsystem, slot);
}

namespace {

// The board as read once: false when a request failed (the card, or
// manufacturing page 10, could not be read). A page 10 that was read but
// lacks its signature gives board type 0, as GetBoardType has it.
bool ReadBoardOnce(uint32_t* boardType, uint32_t* subsystemDeviceId) {
  AdapterInfoBlock adapter;
  MemSet(&adapter, 0, sizeof adapter);
  uint32_t size = sizeof adapter;
  if (QmxGetAdapterInfo(SelectedController - 1, nullptr, &adapter, &size) != kLibOk) return false;
  *subsystemDeviceId = adapter.subsystemDeviceId;
  PageCopy page;
  if (ReadMfgPage10(adapter.adapterHandle, PageUse::kFields, &page) != 0) {
    if (!page.Holds(manufacturing_page10::kSignature, 1)) return false;
    *boardType = kBoardTypeInvalid;
    return true;
  }
  *boardType = BoardTypeOfPage(page, *subsystemDeviceId);
  return true;
}

}  // namespace

SlotNamer::SlotNamer() {
  uint32_t boardType = kBoardTypeInvalid;
  uint32_t subsystem = 0;
  read_ = ReadModuleWithRetries([&] { return ReadBoardOnce(&boardType, &subsystem); });
  if (!read_) {
    ConsoleDiagnostic("\n%s: The cage and location of the modules could not be read.\n", kUtilityTitle);
  }
  boardInvalid_ = read_ && boardType == kBoardTypeInvalid;
  boardType_ = read_ ? boardType : kBoardTypeInvalid;
  names_ = NamesOfSlots(read_ ? boardType : kBoardTypeInvalid, subsystem);
}

uint32_t SlotNamer::Cage(uint16_t slot) const {
  if (boardInvalid_) ConsoleDiagnostic("\n\n Invalid Board Type \n\n");
  return slot < kCardModuleSlots ? names_.slot[slot].cage : 0;
}

const char* SlotNamer::Location(uint16_t slot) const {
  if (boardInvalid_) ConsoleDiagnostic("\n Invalid Board Type PE\n\n");
  return slot < kCardModuleSlots ? names_.slot[slot].location : kLocationText[kUnknown];
}
