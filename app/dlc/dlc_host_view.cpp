/*
 * Checks from the host side that each module slot shows up as a block device with the expected
 * sector count after a DLC change, and wraps disabling a slot's PHY. ValidateDlcSizes reads the
 * selected controller's card info once. It then looks up each expected slot through
 * FindBlockDevice, retrying up to `tries` times. Every slot is reported as passed or failed, and
 * any failure makes the whole result kValidationFailed without stopping the remaining slots.
 */
#include "app/dlc/dlc_host_view.h"

#include "app/card/slot_phy.h"
#include "app/host/sysfs_lookups.h"
#include "app/shell/console.h"
#include "app/shell/memory_strings.h"
#include "app/shell/program_state.h"
#include "app/shell/utility_names.h"
#include "cardlib/libzk.h"
#include "ctl/base/byte_order.h"
#include "ctl/facade/qmx.h"

namespace {

constexpr uint32_t kValidationFailed = 5;
constexpr uint32_t kDeviceNameSize = 32;

}  // namespace

uint32_t DisableSlotPhy(uint32_t adapter, uint32_t slot) { return SetSlotPhyDisabled(adapter, slot, true); }

uint32_t ValidateDlcSizes(const DlcExpectedSize* expected, uint32_t count, uint8_t tries) {
  ConsolePrint("\nValidating DLC Configuration changes\n");
  CardInfo info;
  MemSet(&info, 0, sizeof info);
  // SelectedController counts from 1, so controller 1 is card index 0.
  if (GetCardInfo(SelectedController - 1, &info) != 0) {
    ConsolePrint("Failed to get Adapter Info\n");
    return kValidationFailed;
  }
  uint32_t result = 0;
  for (uint32_t i = 0; i < count; ++i) {
    char name[kDeviceNameSize] = {};
    uint64_t sectors = 0;
    bool found = false;
    bool passed = false;
    // With tries of 0 no lookup is made: every entry prints "DEV missing" and the result is
    // kValidationFailed, unless count is also 0.
    for (uint32_t attempt = 0; attempt < tries; ++attempt) {
      // The sleep comes only between attempts, so tries of 3 waits at most 2 seconds per slot.
      if (attempt != 0) SleepSeconds(1);
      found = FindBlockDevice(info.adapterInfo, expected[i].slot, name, sizeof name, &sectors) == 0;
      if (found && sectors == expected[i].sectors) {
        passed = true;
        break;
      }
    }
    if (passed) {
      ConsolePrint("\t/dev/%s .. Passed\n", name);
      continue;
    }
    result = kValidationFailed;
    // found and sectors describe the last attempt only, so a device seen earlier but missing on
    // the final try counts as missing.
    if (found) {
      ConsolePrint("\t/dev/%s .. Failed\n", name);
      ConsolePrint("\tExpected Size:  %llu : Sysfs Size:    %llu\n",
                   static_cast<unsigned long long>(expected[i].sectors), static_cast<unsigned long long>(sectors));
    } else {
      ConsolePrint("\tDEV missing .. Failed\n");
    }
  }
  return result;
}
