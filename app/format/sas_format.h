// The format of one module that speaks SAS: the over-provisioning target
// goes into the module's block descriptor by MODE SENSE and MODE SELECT
// (10), then the module formats itself with SCSI FORMAT UNIT.
#pragma once

#include <cstdint>

#include "app/card/slot_naming.h"
#include "app/format/format_options.h"

// How one module's SCSI format ended.
enum class SasFormatResult : uint32_t {
  kFormatted = 0,
  // FORMAT UNIT failed (after its message): the module is not formatted,
  // the device loop goes on with the next one.
  kModuleFailed = 1,
  // The media erase notice, a handle, MODE SENSE or MODE SELECT failed
  // (after its message): the format goes no further with any module.
  kStopped = 2,
};

// Formats the module in the named slot (0..7) of the adapter; a failure
// names it by the cage and location given. The first module of a
// run sends the controller the media erase notice (*notified says it was
// sent, and stays true for the rest of the run). With opRequested the
// target maximum LBA becomes the number of blocks of the module's block
// descriptor, after a check that the mode data MODE SENSE returned holds
// the descriptor and the first page whole. FORMAT UNIT carries the
// parameter list when eraseFlash is set.
SasFormatResult FormatSasModule(uint32_t adapterIndex, uint32_t adapterHandle, const SlotName& module,
                                const FormatOptions& options, uint32_t target, bool* notified);
