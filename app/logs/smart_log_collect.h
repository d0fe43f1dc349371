// -getsmartlog: the SSD event log (0xB7, as text) and the system event log
// (0xFB, binary) of one module slot or of all, into files named after each
// module, in the directory the user names.
#pragma once

#include <cstdint>

#include "app/logs/log_file_name.h"

class SlotNamer;

struct GetSmartLogOptions {
  uint8_t allSlots;                // 1: every slot; 0: `slot` only
  uint8_t slot;                    // 0 to 7
  char path[kLogFileNameSize];     // the directory of the files; empty: the current one
};
static_assert(sizeof(GetSmartLogOptions) == 514);

// One module slot as the collectors name it in their messages.
struct SmartLogSlot {
  const SlotNamer* names;  // the slots as named when the command began
  uint32_t vx;
  uint32_t ssd;
  uint32_t number;         // the slot, 0 to 7
  uint32_t cage;
  const char* location;
};

// A module that speaks SAS: its error history (READ BUFFER, buffer 16,
// 524288 bytes) into a file named "SAS_SMARTLog..." in the directory of
// the options. True when collected; false after its message when the
// history cannot be read or written, and then *stop is set where the
// command gives up at once (no name, no file, no memory).
bool CollectSasLog(const SmartLogSlot& slot, const GetSmartLogOptions& options, bool* stop);

// Collects the logs of the adapter's slots. 0 when every log asked for was
// collected (or was empty); 1 when the card cannot be read, a slot's module
// lookup failed (the slot is named), a name cannot be made, a log cannot be
// read, a file cannot be created or written, or the one slot asked for has
// no module.
uint32_t CollectSlotLogs(uint32_t adapterIndex, const GetSmartLogOptions& options);
