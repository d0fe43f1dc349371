// A package's module firmware entry, flashed to every module of the card.
#include <vector>

#include "app/card/card_state.h"
#include "app/card/device_protocol.h"
#include "app/card/device_slots.h"
#include "app/card/raid_limits.h"
#include "app/card/slot_naming.h"
#include "app/modules/customer_id.h"
#include "app/modules/module_image_layouts.h"
#include "app/modules/module_protocol.h"
#include "app/package/flash_package.h"
#include "app/shell/console.h"
#include "app/shell/memory_strings.h"
#include "app/shell/program_state.h"
#include "app/shell/utility_names.h"
#include "cardlib/libzk.h"

namespace {

// One module: the customer IDs the image carries first (a SATA module),
// the download, the module's own IDs back. True when all of it went in.
bool FlashOneModule(uint32_t adapterIndex, uint32_t vx, uint32_t ssd, const SlotName& name, uint32_t protocol,
                    const uint8_t* image, uint32_t size) {
  const uint8_t slot = static_cast<uint8_t>(name.slot);
  if (protocol == kProtocolSas) {
    return DownloadModuleImage(adapterIndex, slot, protocol, image, size, kFirmwareModeDownloadAndSave) == 0;
  }
  uint32_t changed = 0;
  uint32_t previousMain = 0;
  uint32_t previousSub = 0;
  // A module that did not take the image's IDs gets no download.
  if (ModifyCustomerId(vx, ssd, image, size, &changed, &previousMain, &previousSub, name) != 0) return false;
  bool downloaded =
      DownloadModuleImage(adapterIndex, slot, protocol, image, size, kFirmwareModeDownloadAndSave) == 0;
  KnownCustomerIds held = ImageCustomerIds(image);
  bool restored = changed == 0 || RestoreCustomerId(vx, ssd, previousMain, previousSub, &held) == 0;
  if (!restored) ReportCustomerIdsNotRestored(held, previousMain, previousSub, name);
  return downloaded && restored;
}

void PrintNotUpdated(const SlotName& name) {
  if (name.cage == 0) {
    ConsolePrint("\n\t\tFailed to update the component in SSD slot %u.\n", name.slot);
  } else {
    ConsolePrint("\n\t\tFailed to update component at \"Cage: %d, Location: %s\".\n", static_cast<int>(name.cage),
                 name.location);
  }
}

// Names each module the card counts in a slot whose lookup found none
// (a volume member that is not optimal). True when one was named, or when
// the card cannot say where its modules are: then the count says that
// some were not updated.
bool NameUnreachedModules(uint32_t vx, uint32_t modules, uint32_t seen, const uint32_t (&lookups)[kCardModuleSlots],
                          const SlotNames& names) {
  bool known[kCardModuleSlots] = {};
  std::vector<uint32_t> members;
  if (KnownModuleSlots(vx, known, &members) != 0) {
    ConsolePrint("\n\t\tThe card counts %u components and %u were found: the others were not updated.\n", modules,
                 seen);
    return true;
  }
  bool named = false;
  for (uint32_t slot = 0; slot < kCardModuleSlots; ++slot) {
    if (!known[slot] || lookups[slot] != kModuleNotThere) continue;
    PrintNotUpdated(names.slot[slot]);
    ConsolePrint("\t\tThe card counts it as a volume member but does not reach it.\n");
    named = true;
  }
  return named;
}

}  // namespace

uint32_t FlashPkgSsdFirmware(const uint8_t* image, uint32_t size, const SlotNames& names) {
  uint32_t adapterIndex = SelectedController - 1;
  bool error = false;
  uint32_t vx = 0;
  if (LibZKGetVXHandle(adapterIndex, &vx) != 0) {
    ConsolePrint("\n%s: Failed getting controller information.\n", kUtilityTitle);
    error = true;
  }
  CardInfo card;
  MemSet(&card, 0, sizeof card);
  uint32_t status = GetCardInfo(adapterIndex, &card);
  if (status != 0) {
    ConsolePrint("\n%s: Failed getting controller information.\n", kUtilityTitle);
    return status;
  }
  uint32_t modules = 0;
  if (!error && LibZKCountSSDs(vx, &modules) != 0) {
    ConsolePrint("%s: Failed to get component count.\n", kUtilityTitle);
    error = true;
  }
  LoadIocPage6Limits(card.adapterInfo.adapterHandle);
  bool unconfigured = false;
  uint32_t state = CheckCardState(&unconfigured);
  if (error) return 1;
  if (state == 0) {
    uint32_t expected = unconfigured ? RaidMaxPhysDisks : RaidExpectedMembers;
    if (modules != expected) {
      ConsolePrint(
          "\nWARNING: Component count mismatch. Actual component count = %d and Expected component count = %d.\n",
          static_cast<int>(modules), static_cast<int>(expected));
    }
  }
  if (!SsdFwImageHoldsHeader(size)) return 1;
  ConsolePrint("\t\tFlashing SSD Firmware");
  uint32_t lookups[kCardModuleSlots] = {};
  uint32_t seen = 0;
  for (uint8_t slot = 0; slot < kCardModuleSlots; ++slot) {
    uint32_t ssd = kNoModuleHandle;
    uint32_t lookup = LibZKFindSSDHandle(vx, slot, &ssd);
    lookups[slot] = lookup;
    const SlotName& name = names.slot[slot];
    // A slot the board has no place for holds no module, whether or not
    // its lookup could be made.
    if (lookup == kModuleNotThere || (lookup != kModuleFound && name.cage == 0)) continue;
    ++seen;
    uint32_t protocol = kProtocolSata;
    if (lookup == kModuleFound && GetDeviceProtocol(slot, &protocol) != 0) {
      ConsolePrint("\n%s: Failed getting device information.\n", kUtilityTitle);
      return 1;
    }
    // A module that could not be looked up is not passed over as an empty
    // slot: it did not get the image.
    if (lookup == kModuleFound && FlashOneModule(adapterIndex, vx, ssd, name, protocol, image, size)) {
      ConsolePrint(".");
    } else {
      PrintNotUpdated(name);
      error = true;
    }
  }
  // The card counts more modules than the slots gave: a volume member that
  // is not optimal gets no handle, and it keeps its old firmware.
  if (seen < modules && NameUnreachedModules(vx, modules, seen, lookups, names)) error = true;
  ConsolePrint("\n");
  return error ? 1 : 0;
}
