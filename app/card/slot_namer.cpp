/*
 * Builds a SlotNamer that reads the selected card's info and board type once and caches every
 * slot's name. When that first read fails or the board type is invalid, and for a slot out of
 * range, it falls back to SlotToCage and SlotToLocation, which ask the card each time.
 */
#include "app/card/slot_namer.h"

#include "app/card/board_type.h"
#include "app/shell/memory_strings.h"
#include "app/shell/program_state.h"
#include "cardlib/libzk.h"

SlotNamer::SlotNamer() {
  CardInfo info;
  MemSet(&info, 0, sizeof info);
  // SelectedController counts from 1; the card calls take a zero-based index.
  if (GetCardInfo(SelectedController - 1, &info) != 0) return;
  const uint32_t boardType = GetBoardType(SelectedController - 1);
  if (boardType == kBoardTypeInvalid) return;
  names_ = NamesOfSlots(boardType, info.adapterInfo.subsystemDeviceId);
  known_ = true;
}

uint32_t SlotNamer::Cage(uint16_t slot) const {
  if (!known_ || slot >= kCardModuleSlots) return SlotToCage(slot);
  return names_.slot[slot].cage;
}

const char* SlotNamer::Location(uint16_t slot) const {
  if (!known_ || slot >= kCardModuleSlots) return SlotToLocation(slot);
  return names_.slot[slot].location;
}
