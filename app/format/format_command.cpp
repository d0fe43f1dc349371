// The execute operation of the format command: with the options read, it
// takes the card's volume apart, secure-erases each selected module
// (optionally with the extended media erase), gives each the
// over-provisioning target by SET MAX ADDRESS, resets the controller so
// that the new sizes are seen, and builds the RAID0 volume again.
//
// What can be checked of the modules is checked before the volume goes:
// the card state, and for every selected module its unlock, configuration
// image, diagnostic information and, with over-provisioning, whether it
// can take the target. The module count is not held against the volume
// then: a degraded volume's failed member has no handle until the volume
// is gone, and formatting the card is how it is recovered. The volume is
// built again only after a run in which every step went through and the
// card has the modules the volume needs, over the places the device loop
// read, each one a module the run left whole; otherwise the card is left
// without one and the output says so. A module's media erase mode is put
// back wherever a write may have changed it. The modules
// the command sets out to change are those the card had before it began:
// a failed run names each of them that is not whole in its new state
// (format_outcome.h), also one that a rediscovery lost on the way.
//
// A module that speaks SAS takes none of the ATA steps: it gets the target
// through its block descriptor and formats itself by SCSI (sas_format.h).
#include <vector>

#include "app/card/controller_facts.h"
#include "app/card/adapter_reset.h"
#include "app/card/board_type.h"
#include "app/card/card_state.h"
#include "app/card/device_protocol.h"
#include "app/card/device_slots.h"
#include "app/card/module_ata.h"
#include "app/card/page_readers.h"
#include "app/card/raid_limits.h"
#include "app/card/raid_volume_ops.h"
#include "app/card/slot_naming.h"
#include "app/card/ssd_config_fields.h"
#include "app/card/target_reset.h"
#include "app/format/erase_mode.h"
#include "app/format/format_options.h"
#include "app/format/format_outcome.h"
#include "app/format/op_target.h"
#include "app/format/sas_format.h"
#include "app/shell/command_operations.h"
#include "app/shell/console.h"
#include "app/shell/memory_strings.h"
#include "app/shell/program_state.h"
#include "app/shell/utility_names.h"
#include "cardlib/libzk.h"
#include "ctl/base/byte_order.h"
#include "ctl/facade/qmx.h"
#include "ctl/pages/manufacturing_pages.h"
#include "module_unlock_constants.h"

namespace {

constexpr uint32_t kSetMaxAttempts = 3;
constexpr uint32_t kVolumeSettleSeconds = 5;
constexpr uint32_t kHighestErasedSlotOnUnconfiguredBoard = 3;
constexpr uint32_t kPage10Reads = 2;

// What one run has found and done.
struct FormatRun {
  const FormatOptions* options = nullptr;
  bool unconfigured = false;
  AdapterInfoBlock adapter{};
  uint32_t vx = 0;
  uint32_t volumeCount = 0;
  bool volumeExists = false;
  bool volumeDegraded = false;
  bool volumeDeleted = false;
  bool failed = false;
  bool slotFound = false;
  bool notified = false;
  bool maxSet = false;
  // The controller reset that applies the new sizes failed: until a later
  // reset goes through, none of the change is in effect.
  bool resetFailed = false;
  // The device loop ended early (a SET MAX failure, or a module that
  // speaks SAS that could not be prepared): later devices are left.
  bool loopStopped = false;
  uint32_t target = 0;
  uint32_t deviceCount = 0;
  // The device loop began: from here on modules may change.
  bool loopBegan = false;
  // The slots whose module the checks before the volume's deletion found.
  bool checked[kCardModuleSlots] = {};
  // The slots of the volumes' members as the run found them: a member
  // that no rediscovery after the deletion places is named when the volume
  // cannot be built.
  bool member[kCardModuleSlots] = {};
  // The slot of each device as the device loop read it, in device order
  // (kSlotUnread for a device found without its slot): the volume is built
  // again from these places, not from a list read after later resets.
  uint32_t deviceSlots[kDeviceSlotRoom] = {};
  // The selected modules and what the run did to each: a module the loop
  // does not find among the devices is not formatted, and the run cannot
  // say it was.
  ModuleOutcomes modules;
  // The slots as named when the run began: the reports name modules so,
  // also when the card no longer answers.
  SlotNames names{};
};

void PrintFormatFailed(const FormatRun& run, uint32_t slot) {
  const SlotName& name = run.names.slot[slot];
  ConsolePrint("\nERROR: Format failed for component at \"Cage=%u Location=%s\".", name.cage, name.location);
}

bool Selected(const FormatRun& run, uint32_t slot) {
  return run.options->allSlots != 0 || slot == run.options->slot;
}

// The slots of one volume's members.
void NoteMembers(FormatRun* run, const VolumeMemberTable& table) {
  const uint32_t members = Get8(table.volume.bytes, volume_info::kMemberCount);
  for (uint32_t i = 0; i < members && i < kCardModuleSlots; ++i) {
    if (table.memberSlot[i] < kCardModuleSlots) run->member[table.memberSlot[i]] = true;
  }
}

// The volumes of the card: whether there are any and whether one is
// failed or degraded. 0, or 1 after the message.
uint32_t ReadVolumes(FormatRun* run) {
  LibHandle handle = run->vx;
  if (QmxCountVolumes(&handle, &run->volumeCount) != kLibOk) {
    ConsolePrint("ERROR: Corvexium is not in a proper state.\n");
    return 1;
  }
  if (run->volumeCount == 0) return 0;
  run->volumeExists = true;
  VolumeMemberTable table;
  for (uint32_t index = 0; index < run->volumeCount; ++index) {
    MemSet(&table, 0, sizeof table);
    if (GetVolumeMemberTable(run->vx, index, &table) != 0) {
      ConsolePrint("\nFailed to get volume information.");
      return 1;
    }
    uint32_t state = GetLe32(table.volume.bytes, volume_info::kVolumeState);
    if (state == kVolumeStateFailed || state == kVolumeStateDegraded) run->volumeDegraded = true;
    NoteMembers(run, table);
  }
  return 0;
}

// The slots of the library's device list that hold a device of their own
// (not a volume's member). The list is the library's own record: reading
// it sends nothing to the card. A device whose location page could not be
// read has no SAS address and no slot (its slot field reads 0): it is
// counted in *unlocated, not listed at slot 0.
void ListedSlots(LibHandle handle, bool (&listed)[kCardModuleSlots], uint32_t* unlocated = nullptr) {
  uint32_t devices = 0;
  if (unlocated != nullptr) *unlocated = 0;
  if (QmxGetDeviceCount(&handle, &devices) != kLibOk) return;
  for (uint32_t index = 0; index < devices; ++index) {
    DeviceInfoBlock record;
    MemSet(&record, 0, sizeof record);
    uint32_t size = sizeof record;
    if (QmxGetDeviceInfo(index, &handle, nullptr, &record, &size) != kLibOk) continue;
    if (GetLe32(record.bytes, device_info::kVolumeHandle) != 0) continue;
    if (GetLe64(record.bytes, device_info::kSasAddress) == 0) {
      if (unlocated != nullptr) ++*unlocated;
      continue;
    }
    const uint32_t slot = GetLe16(record.bytes, device_info::kSlot);
    if (slot < kCardModuleSlots) listed[slot] = true;
  }
}

// The selected modules the card has on their own before the run begins:
// the library's list from the program's start-up, before this run's own
// rediscovery, which may lose a module whose answers fail. (A volume
// member the rediscovery loses shows as a member count the volume does
// not have.)
void NoteWantedModules(FormatRun* run) {
  bool listed[kCardModuleSlots] = {};
  ListedSlots(run->vx, listed);
  for (uint32_t slot = 0; slot < kCardModuleSlots; ++slot) {
    if (listed[slot] && Selected(*run, slot)) run->modules[slot].wanted = true;
  }
}

// After the volume's deletion: the selected modules the card lists now
// that the checks did not find while the volume held them. Asked again
// after each rediscovery before the device loop: a freed member that one
// rediscovery could not place is wanted once a later one places it.
void NoteModulesFreed(FormatRun* run) {
  bool listed[kCardModuleSlots] = {};
  ListedSlots(run->vx, listed);
  for (uint32_t slot = 0; slot < kCardModuleSlots; ++slot) {
    if (listed[slot] && !run->checked[slot] && Selected(*run, slot)) run->modules[slot].wanted = true;
  }
}

// When the device loop found a device without its slot: the members of the
// deleted volume that it did not find at their places are named, as the
// modules that device may be.
void NameMembersNotPlaced(const FormatRun& run) {
  bool placed[kCardModuleSlots] = {};
  bool unread = false;
  for (uint32_t i = 0; i < run.deviceCount && i < kDeviceSlotRoom; ++i) {
    if (run.deviceSlots[i] < kCardModuleSlots) {
      placed[run.deviceSlots[i]] = true;
    } else {
      unread = true;
    }
  }
  if (!unread) return;
  for (uint32_t slot = 0; slot < kCardModuleSlots; ++slot) {
    if (!run.member[slot] || placed[slot] || !Selected(run, slot)) continue;
    const SlotName& name = run.names.slot[slot];
    ConsolePrint("\nERROR: The component in SSD slot %u (\"Cage=%u Location=%s\") was not found at its place after "
                 "the volume's deletion: it was not formatted.\n",
                 slot, name.cage, name.location);
  }
}

// Whether every module the run sets out to change is in the device list,
// and every device of it at its slot.
bool EveryWantedListed(const FormatRun& run) {
  bool listed[kCardModuleSlots] = {};
  uint32_t unlocated = 0;
  ListedSlots(run.vx, listed, &unlocated);
  if (unlocated != 0) return false;
  for (uint32_t slot = 0; slot < kCardModuleSlots; ++slot) {
    if (run.modules[slot].wanted && !listed[slot]) return false;
  }
  return true;
}

// A check before the volume's deletion failed on the module in the slot:
// the user learns which module it is and that nothing was changed. 1.
uint32_t StoppedBy(const FormatRun& run, uint32_t slot) {
  const SlotName& name = run.names.slot[slot];
  ConsolePrint("\nERROR: The component in SSD slot %u (\"Cage=%u Location=%s\") stopped the format before any "
               "change: Corvexium is left as it was.\n",
               slot, name.cage, name.location);
  return 1;
}

// The checks of every selected module before the volume goes: it can be
// unlocked, its configuration image and diagnostic information read, and
// with over-provisioning its native maximum takes the target (a module
// with DLC enabled keeps its size and is not asked). 0, or 1 after the
// message, which names the module that stopped the run.
uint32_t CheckModules(FormatRun* run) {
  // A device of the card whose slot is still unknown after the run's
  // rediscoveries cannot be told from the others: no module is touched.
  bool listed[kCardModuleSlots] = {};
  uint32_t unlocated = 0;
  ListedSlots(run->vx, listed, &unlocated);
  if (unlocated != 0) {
    ConsolePrint("\nERROR: The SSD slot of a component could not be read.\n");
    ConsolePrint("Corvexium is left as it was.\n");
    return 1;
  }
  SsdConfigImage image;
  for (uint32_t slot = 0; slot < kCardModuleSlots; ++slot) {
    uint32_t ssd = kNoModuleHandle;
    if (LibZKGetSSDHandle(run->vx, slot, &ssd) != 0) {
      // A module the card had when the run began and has lost since: it
      // cannot be formatted, and nothing is touched.
      if (run->modules[slot].wanted) {
        ConsolePrint("\nERROR: No SSD found in SSD Slot %u\n", slot);
        return StoppedBy(*run, slot);
      }
      continue;
    }
    run->checked[slot] = true;
    if (!Selected(*run, slot)) continue;
    // The checks below are a SATA module's; one that speaks SAS takes its
    // format by SCSI, and the device loop passes any other by (it is no
    // module the run sets out to change).
    uint32_t protocol = kProtocolSata;
    if (GetDeviceProtocol(slot, &protocol) != 0 || (protocol != kProtocolSata && protocol != kProtocolSas)) {
      run->modules[slot].wanted = false;
      continue;
    }
    run->modules[slot].wanted = true;
    if (protocol == kProtocolSas) continue;
    uint32_t dlcEnabled = 0;
    if (GetSsdDlcState(run->vx, ssd, &image, &dlcEnabled) != 0) return StoppedBy(*run, slot);
    DiagInfoBlock diag;
    MemSet(&diag, 0, sizeof diag);
    if (LibZKSSDGetDiagInfo(run->vx, ssd, diag.bytes, diag_info::kReadSize) != 0) {
      ConsolePrint("  %s : Failed to get Configuration ID \n", kUtilityTitle);
      return StoppedBy(*run, slot);
    }
    if (run->options->opRequested == 0 || dlcEnabled != 0) continue;
    uint32_t nativeMax = 0;
    if (ReadNativeMaxAddress(run->vx, ssd, &nativeMax) != 0) {
      ConsolePrint("Failed to get native max address.\n");
      return StoppedBy(*run, slot);
    }
    if (run->target > nativeMax) {
      ConsolePrint("\nSelected over provisioning is not supported.\n");
      return StoppedBy(*run, slot);
    }
  }
  return 0;
}

// SET MAX ADDRESS right after READ NATIVE MAX ADDRESS, at most three times
// a second apart. 0, or 1 after its message.
uint32_t SetModuleMax(const FormatRun& run, uint32_t ssd) {
  for (uint32_t attempt = 0; attempt < kSetMaxAttempts; ++attempt) {
    uint32_t nativeMax = 0;
    if (ReadNativeMaxAddress(run.vx, ssd, &nativeMax) != 0) {
      ConsolePrint("Failed to get native max address.\n");
      break;
    }
    if (SetMaxAddress(run.vx, ssd, run.target) == 0) return 0;
    SleepSeconds(1);
  }
  ConsolePrint("Failed to set max address.\n");
  return 1;
}

// One device of the card. False when the device loop must end here.
bool FormatDevice(FormatRun* run, uint32_t index) {
  DeviceInfoBlock record;
  MemSet(&record, 0, sizeof record);
  uint32_t size = sizeof record;
  LibHandle handle = run->vx;
  if (QmxGetDeviceInfo(index, &handle, nullptr, &record, &size) != kLibOk) {
    run->failed = true;
    return true;
  }
  const uint32_t slot = GetLe16(record.bytes, device_info::kSlot);
  const uint16_t devHandle = GetLe16(record.bytes, device_info::kDevHandle);
  if (index < kDeviceSlotRoom) {
    run->deviceSlots[index] = GetLe64(record.bytes, device_info::kSasAddress) == 0 ? kSlotUnread : slot;
  }
  if (run->options->allSlots == 0) {
    if (slot != run->options->slot) return true;
    run->slotFound = true;
  }
  // Only the modules the checks passed are formatted, each once: a device
  // whose record lost its slot (a rediscovery that could not read its
  // page names it slot 0) is none of them, and the module it is stays
  // unreached and is named so at the end.
  if (slot >= kCardModuleSlots || !run->modules[slot].wanted || run->modules[slot].reached) return true;
  ModuleOutcome& outcome = run->modules[slot];
  const bool op = run->options->opRequested != 0;
  uint32_t protocol = 0;
  GetDeviceProtocol(slot, &protocol);
  if (protocol == kProtocolSas) {
    outcome.reached = true;
    outcome.eraseDue = true;
    outcome.sizeDue = op;
    SasFormatResult done =
        FormatSasModule(SelectedController - 1, run->vx, run->names.slot[slot], *run->options, run->target,
                        &run->notified);
    if (done == SasFormatResult::kFormatted) {
      outcome.erased = true;
      outcome.sized = op;
      return true;
    }
    run->failed = true;
    if (done == SasFormatResult::kModuleFailed) {
      // FORMAT UNIT failed after the block descriptor took the target.
      outcome.sized = op;
      return true;
    }
    run->loopStopped = true;
    return false;
  }
  if (protocol != kProtocolSata) return true;
  uint32_t ssd = kNoModuleHandle;
  if (LibZKGetSSDHandle(run->vx, slot, &ssd) != 0) {
    ConsolePrint("\nERROR: No SSD found in SSD Slot %u\n", slot);
    run->failed = true;
    return true;
  }
  outcome.reached = true;
  // The board variant whose slots above 3 take no erase: they still get
  // the over-provisioning.
  outcome.eraseDue = !(run->adapter.subsystemDeviceId == kUnconfiguredSubsystemId &&
                       slot > kHighestErasedSlotOnUnconfiguredBoard);

  const bool erase = run->options->eraseFlash != 0;
  bool moduleFailed = false;
  // Whether the erase mode write went out (and the old byte was saved):
  // only then is there anything to put back.
  bool modeChanged = false;
  bool modeConfirmed = false;
  uint8_t savedByte = 0;
  uint32_t dlcEnabled = 0;
  SsdConfigImage image;
  if (erase) {
    if (!run->notified) run->notified = NotifyMediaErase(run->vx, 1) == 0;
    uint32_t set = 1;
    if (run->notified) {
      set = SetSsdSecureEraseMode(run->vx, ssd, &image, &savedByte, ssd_config::kEraseExtended, &dlcEnabled, 1,
                                  &modeChanged);
    }
    if (set != 0) {
      ConsolePrint("\nERROR : Failed to set the Security Erase behavior.\n");
      moduleFailed = true;
    } else {
      modeConfirmed = true;
    }
    if (!run->unconfigured) dlcEnabled = 0;
  } else {
    bool switched = false;
    if (SetSsdSecureEraseMode(run->vx, ssd, &image, nullptr, 0, &dlcEnabled, 0, &switched) != 0) moduleFailed = true;
    if (!moduleFailed && run->unconfigured && GetSsdDlcState(run->vx, ssd, &image, &dlcEnabled) != 0) {
      moduleFailed = true;
    }
  }
  outcome.sizeDue = op && dlcEnabled == 0;

  if (!moduleFailed) {
    DiagInfoBlock diag;
    MemSet(&diag, 0, sizeof diag);
    uint32_t read = LibZKSSDGetDiagInfo(run->vx, ssd, diag.bytes, diag_info::kReadSize);
    if (!outcome.eraseDue) {
      if (read != 0) moduleFailed = true;
    } else if (read != 0) {
      ConsolePrint("  %s : Failed to get Configuration ID \n", kUtilityTitle);
      PrintFormatFailed(*run, slot);
      moduleFailed = true;
    } else if (LibZKSSDSecureErase(run->vx, ssd, kModuleErasePassword) != 0) {
      PrintFormatFailed(*run, slot);
      moduleFailed = true;
    } else {
      outcome.erased = true;
      ConsolePrint(".");
    }
  }

  if (run->unconfigured && dlcEnabled != 0 && op) {
    ConsolePrint("\n As DLC is enabled, OP cannot be changed at \"Cage=%u Location=%s\".", run->names.slot[slot].cage,
                 run->names.slot[slot].location);
  }
  bool goOn = true;
  if (!moduleFailed && outcome.sizeDue) {
    if (SetModuleMax(*run, ssd) != 0) {
      moduleFailed = true;
      run->loopStopped = true;
      goOn = false;
    } else {
      // The module has its new size: the controller's reset at the end
      // makes it seen, also when the target reset below fails.
      outcome.sized = true;
      run->maxSet = true;
      if (SendTargetReset(run->vx, devHandle) != 0) {
        ConsolePrint("Failed to reset target.\n");
        moduleFailed = true;
      }
    }
  }

  if (modeChanged) {
    uint32_t ignored = 0;
    bool restoreSent = false;
    if (SetSsdSecureEraseMode(run->vx, ssd, &image, nullptr, savedByte, &ignored, 1, &restoreSent) != 0) {
      ConsolePrint("\nERROR : Failed to restore the default behavior.\n");
      moduleFailed = true;
      outcome.mode = modeConfirmed && !restoreSent ? EraseModeLeft::kExtended : EraseModeLeft::kMaybeExtended;
    }
  }
  if (moduleFailed) run->failed = true;
  return goOn;
}

// Resets the adapter and rebuilds the library's records of it. 0 or 1
// after the message; *resetFailed says whether the reset itself failed
// (not the rebuild). A rebuild that fails after a good reset is said as
// -reset says it: the reset took, but the library lost sight of the
// devices.
uint32_t ResetAndRediscover(uint32_t vx, bool* resetFailed) {
  AdapterResetResult done = ResetAndRebuildAdapter(vx);
  *resetFailed = done.reset != kLibOk;
  if (done.reset != kLibOk) {
    ConsolePrint("\nERROR: Failed to reset the controller.\n");
    return 1;
  }
  if (done.rebuild != kLibOk) {
    ConsolePrint("\n\t\tERROR: Discovery failed. Status %02X\n", static_cast<uint32_t>(done.rebuild));
    return 1;
  }
  return 0;
}

// The names of the modules for which `done` holds, each after a blank and
// the next ones after a comma: " \"Cage=1 Location=Upper\", \"Cage=2 ...\"".
void PrintNamesOf(const FormatRun& run, bool ModuleOutcome::*done) {
  bool first = true;
  for (uint32_t slot = 0; slot < kCardModuleSlots; ++slot) {
    if (!(run.modules[slot].*done)) continue;
    const SlotName& name = run.names.slot[slot];
    ConsolePrint("%s \"Cage=%u Location=%s\"", first ? "" : ",", name.cage, name.location);
    first = false;
  }
}

// After the last reset of a run did not go through: what of the run is in
// effect (an erase is done on the module) and what waits for the reset
// that the user must make (the new sizes, and a volume built again, which
// the host sees only then). No phy was taken off the bus.
// When some module the run set out to change did not get the erase (or the
// size), the ones that did are named: "the components" would claim them
// all.
void SayResetNeeded(const FormatRun& run, bool volumeBuilt) {
  bool erased = false;
  bool sized = false;
  bool everyErased = true;
  bool everySized = true;
  for (const ModuleOutcome& module : run.modules) {
    erased = erased || module.erased;
    sized = sized || module.sized;
    if (module.wanted && module.eraseDue && !module.erased) everyErased = false;
    if (module.wanted && module.sizeDue && !module.sized) everySized = false;
  }
  ConsolePrint("\nThe controller was not reset.\n");
  if (erased && everyErased) ConsolePrint("The erase of the components is done and in effect.\n");
  if (erased && !everyErased) {
    ConsolePrint("The erase of the components at");
    PrintNamesOf(run, &ModuleOutcome::erased);
    ConsolePrint(" is done and in effect.\n");
  }
  if (sized && everySized) ConsolePrint("The new sizes of the components take effect when the controller is reset.\n");
  if (sized && !everySized) {
    ConsolePrint("The new sizes of the components at");
    PrintNamesOf(run, &ModuleOutcome::sized);
    ConsolePrint(" take effect when the controller is reset.\n");
  }
  if (volumeBuilt) ConsolePrint("The volume is built; the host sees it when the controller is reset.\n");
  ConsolePrint("Reset the card (%s -c %u -reset), or restart the host.\n", kProgramName,
               static_cast<uint32_t>(SelectedController));
}

// The volume-mode bits of manufacturing page 10, read once more when the
// first read fails. False when the page stays unreadable: the bits are
// then unknown, not 0.
bool ReadVolumeModeBits(uint32_t vx, uint32_t* bits) {
  for (uint32_t attempt = 0; attempt < kPage10Reads; ++attempt) {
    PageCopy page;
    if (ReadMfgPage10(vx, PageUse::kFields, &page) == 0 && page.Holds(manufacturing_page10::kBoardFlags, 4)) {
      *bits = GetLe32(page.data(), manufacturing_page10::kBoardFlags) & manufacturing_page10::kVolumeModeMask;
      return true;
    }
  }
  return false;
}

// Whether every module the run set out to change is whole in its new state.
bool EveryModuleWhole(const FormatRun& run) {
  for (const ModuleOutcome& module : run.modules) {
    if (module.wanted && !ModuleWhole(module)) return false;
  }
  return true;
}

// The RAID0 volume of the listed slots, its settle time, and the reset and
// rebuild that make the host see it. A volume whose attributes could not
// be set stands all the same, and the reset still follows. *resetFailed
// says whether the volume was built but the reset itself failed; *resetDone
// whether the steps after the creation went through.
VolumeCreation RecreateVolume(uint32_t componentCount, const LibHandle* adapter, const uint32_t* slots,
                              bool* resetFailed, bool* resetDone) {
  *resetFailed = false;
  *resetDone = false;
  VolumeCreation made = CreateRaidVolume(SelectedController - 1, componentCount, slots, kVolumeTypeRaid0Only);
  if (made == VolumeCreation::kNotCreated || made == VolumeCreation::kUnknown) return made;
  SleepSeconds(kVolumeSettleSeconds);
  *resetDone = ResetAndRediscover(*adapter, resetFailed) == 0;
  return made;
}

// The end of a failed run: the last word says that the format did not
// complete, what the card is left with, and what waits for a reset.
uint32_t EndFailedRun(const FormatRun& run, bool volumeLeftOut) {
  if (volumeLeftOut) {
    ConsolePrint("\nERROR: Corvexium could not be brought in usable state.\n");
  } else if (run.loopBegan) {
    ConsolePrint("\nERROR: Corvexium format did not complete.\n");
  }
  if (run.resetFailed) SayResetNeeded(run, false);
  return 1;
}

uint32_t RunFormat(FormatRun* run) {
  const FormatOptions& options = *run->options;
  if (CheckCardState(&run->unconfigured, &run->names) != 0) return 1;
  if (options.allSlots == 0 && SlotToCage(options.slot) == 0) {
    ConsolePrint("ERROR: SSD Slot %u not applicable\n", static_cast<uint32_t>(options.slot));
    return 1;
  }
  uint32_t size = sizeof run->adapter;
  if (QmxGetAdapterInfo(SelectedController - 1, nullptr, &run->adapter, &size) != kLibOk) {
    ConsolePrint("\nERROR: Failed getting controller information.\n");
    return 1;
  }
  run->vx = run->adapter.adapterHandle;
  NoteWantedModules(run);
  LibHandle handle = run->vx;
  if (QmxRefreshAdapter(&handle) != kLibOk) return 1;
  // A module this rediscovery lost is looked for once more before the
  // checks hold the run against it.
  if (!EveryWantedListed(*run) && QmxRefreshAdapter(&handle) != kLibOk) return 1;
  if (ReadVolumes(run) != 0) return 1;
  if (options.opRequested != 0) {
    uint32_t supported = 0;
    uint32_t result = ComputeOpTarget(&supported, &options, &run->target, run->volumeExists ? 1 : 0,
                                      run->volumeDegraded ? 1 : 0, run->volumeCount);
    if (result != 0) {
      ConsolePrint("\nFailed to get information about supported OP");
      return result;
    }
    if (supported == 0) {
      ConsolePrint("\nSelected over provisioning is not supported.\n");
      return 1;
    }
  }
  if (CheckModules(run) != 0) return 1;

  if (run->volumeExists) {
    ConsolePrint("%s: Preparing Corvexium for format.\n", kUtilityTitle);
    if (DeleteRaidVolume(SelectedController - 1) != 0) {
      ConsolePrint("ERROR : Cannot prepare Corvexium for format.\n");
      run->failed = true;
      // The delete may have gone through all the same.
      uint32_t volumes = 1;
      QmxRefreshAdapter(&handle);
      if (QmxCountVolumes(&handle, &volumes) == kLibOk && volumes == 0) run->volumeDeleted = true;
    } else {
      run->volumeDeleted = true;
      SleepSeconds(kVolumeSettleSeconds);
    }
  }
  // A volume's member that had no module handle while the volume held it
  // (a degraded volume's failed member) is a module of the card once the
  // volume is gone: it is formatted with the others, and the volume built
  // again holds it.
  if (run->volumeDeleted) NoteModulesFreed(run);
  uint32_t volumeModeBits = 0;
  bool modeUnread = false;
  if (!run->failed && !run->volumeExists) {
    modeUnread = !ReadVolumeModeBits(run->vx, &volumeModeBits);
    if (volumeModeBits == 0) ConsolePrint("ERROR: Corvexium is not in a proper state.\n");
  }

  if (!run->failed) {
    ConsolePrint("%s: Please wait. Format of Corvexium is in progress.", kUtilityTitle);
    // The volume's deletion rediscovers the devices, and a device whose
    // page could not be read then is listed without its slot. One more
    // rediscovery before any module is touched finds it again; otherwise
    // the module stays unreached and is named at the end.
    if (!EveryWantedListed(*run)) QmxRefreshAdapter(&handle);
    if (run->volumeDeleted) NoteModulesFreed(run);
    if (QmxGetDeviceCount(&handle, &run->deviceCount) != kLibOk) {
      run->failed = true;
    } else {
      if (options.eraseFlash != 0) {
        ConsolePrint("\nMedia Erase option is selected. Please DO NOT ABORT the command.\n");
      }
      run->loopBegan = true;
      for (uint32_t index = 0; index < run->deviceCount; ++index) {
        if (!FormatDevice(run, index)) break;
      }
      // A module the run set out to change that the loop did not come to
      // (the card lost it from its list, or the loop ended early) was not
      // formatted: the run has failed, and the report at the end names it.
      for (const ModuleOutcome& module : run->modules) {
        if (module.wanted && !module.reached) run->failed = true;
      }
      if (options.allSlots == 0 && !run->slotFound) {
        ConsolePrint("\nERROR: No SSD found in SSD Slot %u\n", static_cast<uint32_t>(options.slot));
      }
      if (run->notified) NotifyMediaErase(run->vx, 0);
      // Every module given a new maximum address needs the reset for the
      // host to see its size, whatever the DLC state of the module read
      // last.
      if (run->maxSet && options.opRequested != 0) {
        if (ResetAndRediscover(run->vx, &run->resetFailed) != 0) {
          run->failed = true;
        } else if (EverySizeSet(run->modules)) {
          // Said only when every module due its new size has it.
          ConsolePrint("\n\nSelected over-provisioning level change is done successfully.\n\n");
        }
      }
    }
  }

  if (run->unconfigured || volumeModeBits != 0) {
    if (run->failed || (options.allSlots == 0 && !run->slotFound)) return EndFailedRun(*run, false);
    ConsolePrint("\n%s: Corvexium format successfully completed.\n", kUtilityTitle);
    return 0;
  }
  // A configured card without its volume. When the volume was never
  // deleted it stands, untouched.
  if (run->failed && run->volumeExists && !run->volumeDeleted) return EndFailedRun(*run, false);
  // The volume is built again only after a run whose every step went
  // through: a module that failed its format is no member to build on.
  if (run->failed) return EndFailedRun(*run, true);
  if (modeUnread) {
    // Without the mode the card may not be one that holds a volume: the
    // modules are formatted, but nothing is built on a guess.
    ConsolePrint("\nERROR: The volume mode of Corvexium could not be read: no volume was built.\n");
    if (EveryModuleWhole(*run)) ConsolePrint("Every component was formatted.\n");
    return 1;
  }
  // The members are the places the device loop read and formatted: a list
  // read again after the reset that applies the new sizes may hold a
  // device whose location could not be read then.
  const uint32_t count = run->deviceCount;
  LoadIocPage6Limits(run->vx);
  if (count > kDeviceSlotRoom || count != RaidExpectedMembers) {
    ConsolePrint(
        "\nERROR: Component count mismatch. Actual component count = %u and Expected component count = %u.\n", count,
        static_cast<uint32_t>(RaidExpectedMembers));
    ConsolePrint("\nERROR: Corvexium could not be brought in usable state.\n");
    return 1;
  }
  if (!VolumeSlotsFormatted(run->deviceSlots, count, run->modules, run->names)) {
    NameMembersNotPlaced(*run);
    ConsolePrint("\nERROR: Corvexium could not be brought in usable state.\n");
    return 1;
  }
  // The creation finds each member by its slot in the library's list: a
  // member that the last rediscovery could not place is looked for once
  // more.
  if (!EveryWantedListed(*run)) QmxRefreshAdapter(&handle);
  bool resetFailed = false;
  bool resetDone = false;
  VolumeCreation made = RecreateVolume(count, &handle, run->deviceSlots, &resetFailed, &resetDone);
  if (made == VolumeCreation::kNotCreated) {
    ConsolePrint("\nERROR: Corvexium could not be brought in usable state.\n");
    return 1;
  }
  if (made == VolumeCreation::kUnknown) return 1;
  if (resetFailed) {
    ConsolePrint("\nERROR: The volume was re-created, but the controller reset that makes it seen failed.\n");
    SayResetNeeded(*run, true);
    return 1;
  }
  if (!resetDone) {
    ConsolePrint("\nERROR: The components were formatted and the volume re-created, but the devices were not found "
                 "again after the controller reset.\n");
    return 1;
  }
  if (made != VolumeCreation::kCreated) {
    ConsolePrint("\nERROR: The components were formatted and the volume re-created, but its attributes were not "
                 "set.\n");
    return 1;
  }
  ConsolePrint("\n%s: Corvexium format successfully completed.\n", kUtilityTitle);
  return 0;
}

}  // namespace

int FormatCommandExec(CommandContext* context) {
  FormatOptions options{};
  AppBuffer record = TakeParams(context);
  if (record) MemCopy(&options, record.get(), sizeof options);
  if (!RequireControllerFacts()) return 1;
  FormatRun run;
  run.options = &options;
  uint32_t result = RunFormat(&run);
  if (result != 0 && run.loopBegan) ReportModulesLeft(run.modules, run.names);
  return static_cast<int>(result);
}
