// The format of one bare module: a module of the card that no volume
// holds, found by its slot among the card's devices and erased on its own
// (ATA SECURITY ERASE for a SATA module, SCSI FORMAT UNIT for one that
// speaks SAS). The command table has no row for it; it is reached through
// these two operations.
#pragma once

#include <cstdint>

#include "app/shell/command_context.h"

// The argument record: the slot, in a record of 56 bytes.
struct FormatBareOptions {
  uint32_t slot;           // the module's slot number, 0..31
  uint8_t unused[52];
};
static_assert(sizeof(FormatBareOptions) == 56);

// The highest slot number the words and the prompt take.
inline constexpr uint32_t kHighestBareSlot = 31;

// The menu mode (count 0) asks "Enter SSD Slot Number: " (0..31); the
// command line takes -formatbare -slot <slot> [-s]. Then the data-loss
// confirmation, unless "-s" ends the words. 0 go on, 1 terminated
// (declined, quit, input ended, memory), 2 a usage error (after the
// message and the usage text).
int ParseFormatBare(int count, char** words, CommandContext* context);

// Finds the bare module of the record's slot on the selected controller and
// formats it. 0 after "Corvexium format successfully completed."; 1 after
// the message that says what failed.
int ExecFormatBare(CommandContext* context);
