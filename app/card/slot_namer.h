// Slot names held from the moment a command first asks: a command that
// names modules as it goes names them all by the board it read at the
// start, also after the card has stopped answering.
#pragma once

#include <cstdint>

#include "app/card/slot_naming.h"

class SlotNamer {
 public:
  // Reads the selected card's board once. When it cannot be read (or its
  // type is not known), every name is asked of the card when it is needed,
  // with the messages that go with an unknown board.
  SlotNamer();
  uint32_t Cage(uint16_t slot) const;
  const char* Location(uint16_t slot) const;

 private:
  bool known_ = false;
  SlotNames names_{};
};
