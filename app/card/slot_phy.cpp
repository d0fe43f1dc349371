/*
 * Turns the disabled flag of a slot's phy on or off in SAS IO unit page 1, and puts phys back on
 * after a reset that did not happen. SetSlotPhyDisabled reads the page size, then the current
 * page, flips one bit and writes the page back. RecoverFromFailedReset calls it for each slot
 * marked as taken off, then prints what the user must do.
 */
#include "app/card/slot_phy.h"

#include "app/shell/app_buffer.h"
#include "app/shell/console.h"
#include "app/shell/program_state.h"
#include "app/shell/utility_names.h"
#include "cardlib/libzk.h"
#include "ctl/facade/qmx.h"
#include "ctl/frames/config_frame.h"
#include "ctl/pages/sas_io_unit_page1.h"

namespace {

namespace p1 = sas_io_unit_page1;

// Each step below treats a library success with a non-zero IOC status as a failure carrying that
// status.
uint32_t LastIocStatus() {
  IocStatusInfo last{};
  QmxGetLastStatus(&last);
  return last.iocStatus;
}

}  // namespace

uint32_t SetSlotPhyDisabled(uint32_t adapter, uint32_t slot, bool disabled) {
  LibHandle handle = adapter;
  uint32_t size = 0;
  // A size-only read: with a null buffer and kReadSizeOnly, the page's length comes back in size.
  LibStatus status = ReadSasIoUnitPage1(&handle, nullptr, &size, kReadSizeOnly);
  if (status == kLibOk && LastIocStatus() != 0) status = LastIocStatus();
  if (status != kLibOk || size == 0) {
    ConsolePrint("ERROR: Failed to read SAS IO Unit Page 1. Status %02X\n", status);
    // Answers the library or IOC status when there is one, else 1 for an empty page, so a caller
    // never sees 0 here.
    return status != kLibOk ? status : 1;
  }
  AppBuffer pageBuffer(size);
  uint8_t* page = pageBuffer.get();
  if (page == nullptr) {
    ConsolePrint("\n%s: Insufficient memory.\n", kUtilityTitle);
    return 1;
  }
  uint32_t got = size;
  status = ReadSasIoUnitPage1(&handle, page, &got, kReadCurrent);
  if (status == kLibOk && LastIocStatus() != 0) status = LastIocStatus();
  // The page must come back at least as long as asked, and the slot's flag byte must lie inside
  // it, or the index below would run past the buffer.
  if (status != kLibOk || got < size || p1::PhyFlags(slot) >= size) {
    ConsolePrint("ERROR: Failed to read SAS IO Unit Page 1. Status %02X\n", status);
    return status != kLibOk ? status : 1;
  }
  uint8_t& flags = page[p1::PhyFlags(slot)];
  // Only the disabled bit changes; the other flag bits stay as read.
  flags = static_cast<uint8_t>(disabled ? (flags | p1::kPhyFlagDisabled) : (flags & ~p1::kPhyFlagDisabled));
  uint32_t written = size;
  // The whole page is written back to the current copy, carrying the one changed byte.
  status = WriteConfigPage(&handle, 0, kPageTypeExtended, p1::kNumber, p1::kExtType, kWriteCurrent, page, &written);
  if (status == kLibOk && LastIocStatus() != 0) status = LastIocStatus();
  if (status != kLibOk) {
    ConsolePrint("ERROR: Failed to write SAS IO Unit Page 1. Status %02X\n", status);
    return status;
  }
  return 0;
}

bool RecoverFromFailedReset(uint32_t adapter, const bool* takenOff, bool volumeHeld) {
  // Without the reset the phys would stay off until someone resets the
  // card: the modules would be missing from the host and from their volume.
  bool allBack = true;
  // anyOff tells whether any slot was taken off at all; with none, only the not-in-effect line and
  // the reset advice print.
  bool anyOff = false;
  for (uint32_t slot = 0; slot < kCardModuleSlots; ++slot) {
    if (!takenOff[slot]) continue;
    anyOff = true;
    // A failed slot does not stop the loop; each slot is tried, and each failure is named.
    if (SetSlotPhyDisabled(adapter, slot, false) != 0) {
      ConsolePrint("\nERROR : SSD slot %u is left off the bus until the controller is reset.\n", slot);
      allBack = false;
    }
  }
  ConsolePrint("\nThe change is not in effect: the controller was not reset.\n");
  if (anyOff && allBack) ConsolePrint("The components taken off the bus are back on it.\n");
  if (anyOff && volumeHeld) ConsolePrint("Their volume stays failed until the controller is reset.\n");
  ConsolePrint("Reset the card (%s -c %u -reset), or restart the host.\n", kProgramName,
               static_cast<uint32_t>(SelectedController));
  // True when every slot taken off is back on the bus, and also when none was taken off.
  return allBack;
}
