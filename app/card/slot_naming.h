// How a module slot (0 to 7) is named to the user on the selected
// controller's board: its cage (1 to 4; 0 when the slot has no cage on the
// board) and its location word ("Upper", "Lower" or "Unknown").
#pragma once

#include <cstdint>

#include "cardlib/modules/module_handles.h"

// Cage 0 and "Unknown" when the card cannot be read or the slot is not one
// of the board's. A board type that cannot be determined prints
// "\n\n Invalid Board Type \n\n" (SlotToCage) or "\n Invalid Board Type
// PE\n\n" (SlotToLocation) and answers cage 0 and "Unknown".
uint32_t SlotToCage(uint16_t slot);
const char* SlotToLocation(uint16_t slot);

// The table itself: the cage and location of a slot on a board of that type
// and PCI subsystem device ID (the ID 0x72 gives board types from 4 on the
// type-4 layout). Board type 0 answers cage 0 and "Unknown" silently.
uint32_t CageOfSlot(uint32_t boardType, uint32_t subsystemDeviceId, uint16_t slot);
const char* LocationOfSlot(uint32_t boardType, uint32_t subsystemDeviceId, uint16_t slot);

// A module slot as a command names it: its number, cage and location.
struct SlotName {
  uint32_t slot;
  uint32_t cage;
  const char* location;
};

// Every slot of the card as named when a command began. The reports at a
// command's end name modules by these: the card may no longer answer then.
struct SlotNames {
  SlotName slot[kCardModuleSlots];
};

// The names on a board of that type and subsystem ID (no request; board
// type 0 names every slot cage 0 and "Unknown").
SlotNames NamesOfSlots(uint32_t boardType, uint32_t subsystemDeviceId);

// The names of the selected card's slots, read once when a command begins
// (the board's manufacturing page 10 and the card's subsystem ID; a failed
// request is tried again, a second later, up to three times): a command
// names every module by them, also after the card has stopped answering,
// and never by a board read half-way through the run. When the board still
// cannot be read the namer says so once, and every slot is cage 0 and
// "Unknown" for the whole run: a file must not be named by them (Known()).
// A board read whose type is not known names every slot so too, with the
// invalid-board message at each name, as SlotToCage and SlotToLocation do.
class SlotNamer {
 public:
  SlotNamer();
  // Whether the board was read (its type may still be unknown).
  bool Known() const { return read_; }
  // The board type as read (kBoardTypeInvalid when it was not read).
  uint32_t BoardType() const { return boardType_; }
  uint32_t Cage(uint16_t slot) const;
  const char* Location(uint16_t slot) const;

 private:
  bool read_ = false;
  bool boardInvalid_ = false;
  uint32_t boardType_ = 0;
  SlotNames names_{};
};
