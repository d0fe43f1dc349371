// The -dlc command: switches the card between its two capacity layouts.
// Everything that can be checked is checked before the card is touched:
// the controller's and the modules' DLC support, the card and volume
// state, and every module (unlock, configuration image, model). Only then
// is manufacturing page 10's DLC bit written and the volume deleted. A
// module that fails after that ends the change: the modules changed so
// far get their old settings back, the bit is put back, and the volume is
// built again from the modules present, so that the card is never left
// half converted or without its volume unless the output says so.
#include <vector>

#include "app/card/controller_facts.h"
#include "app/card/adapter_reset.h"
#include "app/card/card_state.h"
#include "app/card/device_protocol.h"
#include "app/card/device_slots.h"
#include "app/card/module_ata.h"
#include "app/card/raid_volume_ops.h"
#include "app/card/slot_naming.h"
#include "app/card/slot_phy.h"
#include "app/card/ssd_config_fields.h"
#include "app/dlc/dlc_controller.h"
#include "app/dlc/dlc_host_view.h"
#include "app/dlc/dlc_image.h"
#include "app/dlc/dlc_models.h"
#include "app/dlc/dlc_options.h"
#include "app/shell/command_operations.h"
#include "app/shell/console.h"
#include "app/shell/memory_strings.h"
#include "app/shell/program_state.h"
#include "app/shell/utility_names.h"
#include "cardlib/libzk.h"
#include "ctl/base/byte_order.h"
#include "ctl/facade/qmx.h"
#include "module_unlock_constants.h"

namespace {

namespace fs = ssd_format_settings;

constexpr uint8_t kUnlockLevel = 1;
constexpr uint32_t kSetMaxTries = 3;
constexpr uint32_t kVolumeSettleSeconds = 5;
constexpr uint32_t kApplyWaitSeconds = 15;
constexpr uint32_t kPhySettleSeconds = 5;
constexpr uint32_t kValidateSettleSeconds = 5;
constexpr uint8_t kValidateTries = 10;
// Identify words 100-101: the low 32 bits of the current maximum (48-bit).
constexpr size_t kIdentifyMaxSectors = 200;

enum : uint32_t {
  kStateSet = 0,
  kStateFailed = 3,
};

// What a module's DLC fields hold after a run that failed, as far as the
// run knows.
enum class DlcHeld {
  kBefore,   // as before the run: never changed, or put back
  kNew,      // the state the run gave it
  kUnknown,  // neither is known
};

// One module of the change and how far it got, so that a failure can put
// back exactly what was changed.
struct DlcModule {
  uint32_t slot = 0;
  SlotName name{};  // as the run found it: the card may not answer later
  uint32_t ssd = 0;
  uint32_t maxLba = 0;       // the sectors this run gives it
  uint32_t originalMax = 0;  // the sectors it reported before
  DlcFieldValues saved{};
  bool dlcBefore = false;  // its DLC state when the run began
  DlcHeld held = DlcHeld::kBefore;
  std::vector<uint8_t> settings = std::vector<uint8_t>(fs::kReadSize);  // the record before the change
  bool imageTouched = false;
  bool imageSet = false;  // the image was read back holding the new fields
  bool settingsTouched = false;
  bool maxTouched = false;
};

void PrintFormatFailed(const SlotName& name) {
  ConsolePrint("\nERROR: Format failed for component at \"Cage=%u Location=%s\".", name.cage, name.location);
}

// Unlocks the module and reads its whole configuration image. 0, or 1
// after the message.
uint32_t UnlockAndRead(uint32_t vx, uint32_t ssd, SsdConfigImage* image) {
  if (LibZKSSDUnlock(vx, ssd, kUnlockLevel, kModuleUnlockCredential) != 0) {
    ConsolePrint("\nERROR : Error in LibZKSSDUnlock.\n");
    return 1;
  }
  if (ReadSsdConfigImage(vx, ssd, image) != 0) {
    ConsolePrint("\nERROR : Error in SSD read configuration.\n");
    return 1;
  }
  return 0;
}

// The checks of every module before anything is changed: every module the
// card knows of can be found, unlocked and read, it is a model that takes
// DLC, and its current size is known (for a restore). 0 with the list and
// the slots of the volume's members, or 1 after the message. Each module
// keeps the name its slot had when the run began.
uint32_t PrepareModules(uint32_t vx, uint8_t enable, const SlotNames& names, std::vector<DlcModule>* modules,
                        std::vector<uint32_t>* members) {
  bool known[kCardModuleSlots] = {};
  if (KnownModuleSlots(vx, known, members) != 0) {
    ConsolePrint("ERROR: Corvexium is not in a proper state.\n");
    return 1;
  }
  SsdConfigImage image;
  for (uint32_t slot = 0; slot < kCardModuleSlots; ++slot) {
    uint32_t ssd = kNoModuleHandle;
    if (LibZKGetSSDHandle(vx, slot, &ssd) != 0) {
      if (!known[slot]) continue;
      ConsolePrint("\nERROR: No SSD found in SSD slot %u\n", slot);
      return 1;
    }
    if (UnlockAndRead(vx, ssd, &image) != 0) return 1;
    DiagInfoBlock diag;
    MemSet(&diag, 0, sizeof diag);
    if (LibZKSSDGetDiagInfo(vx, ssd, diag.bytes, diag_info::kReadSize) != 0) {
      ConsolePrint("Failed to get diagnostic information.\n");
      return 1;
    }
    DlcSizeClass sizeClass =
        DlcModelClass(GetLe32(diag.bytes, diag_info::kModelType), GetLe32(diag.bytes, diag_info::kConfigId));
    if (sizeClass == DlcSizeClass::kUnsupported) {
      ConsolePrint("\n DLC unsupported\n");
      return 1;
    }
    uint8_t identify[kIdentifySize];
    if (AtaIdentifyDevice(vx, ssd, identify) != 0) {
      ConsolePrint("\nERROR : Failed to read the size of the component at \"Cage=%u Location=%s\".\n",
                   names.slot[slot].cage, names.slot[slot].location);
      return 1;
    }
    DlcModule module;
    module.dlcBefore = Get8(image.bytes, ssd_config::kDlcStateA) == ssd_config::kDlcStateEnabled;
    module.slot = slot;
    module.name = names.slot[slot];
    module.ssd = ssd;
    module.maxLba = DlcMaxLbaValue(sizeClass, enable);
    module.originalMax = GetLe32(identify, kIdentifyMaxSectors);
    modules->push_back(std::move(module));
  }
  return 0;
}

// SET MAX ADDRESS right after READ NATIVE MAX ADDRESS, at most three
// times a second apart. 0, or 1 (a native max address that cannot be read
// after its message).
uint32_t SetModuleMax(uint32_t vx, uint32_t ssd, uint32_t sectors, bool* native) {
  *native = true;
  for (uint32_t attempt = 0; attempt < kSetMaxTries; ++attempt) {
    uint32_t nativeMax = 0;
    if (ReadNativeMaxAddress(vx, ssd, &nativeMax) != 0) {
      ConsolePrint("Failed to get native max address.\n");
      *native = false;
      return 1;
    }
    if (SetMaxAddress(vx, ssd, sectors - 1) == 0) return 0;
    SleepSeconds(1);
  }
  return 1;
}

// The change of one module: its image fields, its format settings, the
// erase and its new maximum. 0, or 1 after the message.
uint32_t ConvertModule(uint32_t vx, uint8_t enable, DlcModule* m) {
  // The module's handle changes when the volume that held it goes.
  if (LibZKGetSSDHandle(vx, m->slot, &m->ssd) != 0) {
    ConsolePrint("\nERROR: No SSD found in SSD slot %u\n", m->slot);
    return 1;
  }
  SsdConfigImage image;
  if (UnlockAndRead(vx, m->ssd, &image) != 0) return 1;
  // The format settings record is kept for a restore before the image is
  // written: the image's Max LBA value becomes the size the module reports,
  // and the record read after that write already holds the new size.
  if (ReadFormatSettings(vx, m->ssd, m->settings.data()) != 0) return 1;
  uint32_t errorCode = 0;
  m->imageTouched = true;
  if (ModifyDlcSetting(vx, m->ssd, &image, enable, &m->saved, &errorCode, m->maxLba) != 0) return 1;
  m->imageSet = true;
  bool settingsWritten = false;
  uint32_t changed = ChangeSectorSize(vx, m->ssd, m->maxLba, &settingsWritten);
  m->settingsTouched = settingsWritten;
  if (changed != 0) return 1;

  ConsolePrint("\n\tFormat component at \"Cage=%u Location=%s\".", m->name.cage, m->name.location);
  if (LibZKSSDSecureErase(vx, m->ssd, kModuleErasePassword) != 0) {
    PrintFormatFailed(m->name);
    return 1;
  }
  m->maxTouched = true;
  bool native = true;
  if (SetModuleMax(vx, m->ssd, m->maxLba, &native) != 0) {
    if (native) ConsolePrint("\nFailed to set max address.\n");
    return 1;
  }
  ConsolePrint("\n\tDLC state is set successfully at \"Cage=%u Location=%s\".", m->name.cage,
               m->name.location);
  return 0;
}

const char* DlcWord(bool enabled) { return enabled ? "enabled" : "disabled"; }

// Says what a module whose restore failed is left with, as far as the run
// knows: its DLC fields put back (its size not), the new DLC state it was
// read back with, or neither known.
void PrintModuleLeft(const DlcModule& m, uint8_t enable, bool dlcBack, bool restoreSent) {
  if (dlcBack) {
    ConsolePrint("\nERROR : SSD slot %u is left with its DLC setting restored but not its size.\n", m.slot);
  } else if (m.imageSet && !restoreSent) {
    ConsolePrint("\nERROR : SSD slot %u is left with DLC %s.\n", m.slot, DlcWord(enable != 0));
  } else {
    ConsolePrint("\nERROR : SSD slot %u is left with its DLC setting unknown.\n", m.slot);
  }
}

// Puts back what the run changed on one module. 0, or 1 after the message
// naming the module and what it is left with; *dlcBack says whether its
// DLC fields are known to be as before.
uint32_t RestoreModule(uint32_t vx, uint8_t enable, DlcModule* m, bool* dlcBack, bool* restoreSent) {
  uint32_t result = 0;
  *restoreSent = false;
  *dlcBack = !m->imageTouched;
  if (m->imageTouched) {
    SsdConfigImage image;
    result = UnlockAndRead(vx, m->ssd, &image);
    if (result == 0) {
      *restoreSent = true;
      result = RestoreDLCSetting(vx, m->ssd, &image, m->saved);
    }
    *dlcBack = result == 0;
  }
  if (result == 0 && m->settingsTouched) result = RestoreFormatSettings(vx, m->ssd, m->settings.data());
  if (result == 0 && (m->imageTouched || m->maxTouched)) {
    bool native = true;
    result = SetModuleMax(vx, m->ssd, m->originalMax, &native);
  }
  if (result != 0) {
    ConsolePrint("\nERROR : Failed to restore the DLC settings of the component at \"Cage=%u Location=%s\".\n",
                 m->name.cage, m->name.location);
    PrintModuleLeft(*m, enable, *dlcBack, *restoreSent);
  }
  return result;
}

// The modules changed so far, last first. true when a module may be left
// with a DLC state other than its own before the run.
bool RestoreModules(uint32_t vx, uint8_t enable, std::vector<DlcModule>* modules) {
  ConsolePrint("\nRestoring the DLC settings of the components changed...\n");
  bool allBack = true;
  bool dlcLeft = false;
  for (auto it = modules->rbegin(); it != modules->rend(); ++it) {
    if (!it->imageTouched && !it->settingsTouched && !it->maxTouched) continue;
    bool dlcBack = true;
    bool restoreSent = false;
    if (RestoreModule(vx, enable, &*it, &dlcBack, &restoreSent) != 0) allBack = false;
    if (!dlcBack) it->held = it->imageSet && !restoreSent ? DlcHeld::kNew : DlcHeld::kUnknown;
    dlcLeft = dlcLeft || !dlcBack;
  }
  if (allBack) {
    ConsolePrint("\nThe DLC settings of the components were restored.\n");
  } else {
    ConsolePrint("\nRun -dlc again to give every component the same DLC state once the components named answer.\n");
  }
  return dlcLeft;
}

// Whether some module is not known to hold the DLC state `enabled`.
bool SomeModuleDiffers(const std::vector<DlcModule>& modules, uint8_t enable, bool enabled) {
  for (const DlcModule& m : modules) {
    if (m.held == DlcHeld::kUnknown) return true;
    bool holds = m.held == DlcHeld::kNew ? enable != 0 : m.dlcBefore;
    if (holds != enabled) return true;
  }
  return false;
}

// Puts manufacturing page 10's DLC bit back as it was before the run, and
// says so when the bit may not say what every module holds: the put-back
// failed after the run changed it, or modules are left (dlcLeft) with a
// DLC state other than before; in either case only when some module does
// not hold what the bit may say.
void PutDlcBitBack(uint32_t vx, bool enabledBefore, uint8_t enable, bool dlcLeft,
                   const std::vector<DlcModule>& modules) {
  if (SetControllerDlcBit(vx, enabledBefore ? 1 : 0) != 0) {
    if ((enabledBefore != (enable != 0) || dlcLeft) && SomeModuleDiffers(modules, enable, enable != 0)) {
      ConsolePrint("\nERROR : The DLC enable config bit may still say DLC %s, which not every component holds.\n",
                   DlcWord(enable != 0));
    }
    return;
  }
  if (dlcLeft && SomeModuleDiffers(modules, enable, enabledBefore)) {
    ConsolePrint("\nERROR : The DLC enable config bit says DLC %s, which not every component holds.\n",
                 DlcWord(enabledBefore));
  }
}

// Whether every former member is among the listed slots.
bool HoldsAll(const uint32_t* slots, uint32_t count, const std::vector<uint32_t>& members) {
  for (uint32_t member : members) {
    bool found = false;
    for (uint32_t i = 0; i < count; ++i) found = found || slots[i] == member;
    if (!found) return false;
  }
  return true;
}

// The volume again, from the modules the card now has, in device order:
// only when they are the members it had, so that a module the card lost
// from its list does not give a volume of other members. A volume that was
// built stands also when its attributes could not be set (the creation
// said so). kNotCreated after the message.
VolumeCreation RecreateDlcVolume(uint32_t vx, const std::vector<uint32_t>& members) {
  uint32_t slots[kDeviceSlotRoom] = {};
  uint32_t count = 0;
  VolumeCreation made = VolumeCreation::kNotCreated;
  if (CollectDeviceSlots(vx, slots, &count) == 0 && HoldsAll(slots, count, members)) {
    made = CreateRaidVolume(SelectedController - 1, count, slots, kVolumeTypeRaid0Only);
  }
  if (made == VolumeCreation::kNotCreated) {
    ConsolePrint("\nERROR : Cannot re-create volume. The components are left without a volume.\n");
    return made;
  }
  if (made == VolumeCreation::kUnknown) return made;
  SleepSeconds(kVolumeSettleSeconds);
  return made;
}

// Takes every module's phy off the bus and resets the adapter, so that the
// host finds the modules again with their new sizes. The reset follows
// also when a phy could not be taken off, since it brings back those that
// were; a reset that fails leaves them off, so they are put back on at
// once and the output says that the card still needs its reset
// (volumeHeld: a volume holds the modules). 0, or the failing step's
// status after its message.
uint32_t ApplyDlcChanges(uint32_t vx, bool volumeHeld) {
  ConsolePrint("\nApplying DLC configuration changes. This may take a while...\n");
  SleepSeconds(kApplyWaitSeconds);
  uint32_t result = 0;
  bool takenOff[kCardModuleSlots] = {};
  for (uint32_t slot = 0; slot < kCardModuleSlots && result == 0; ++slot) {
    uint32_t ssd = kNoModuleHandle;
    if (LibZKGetSSDHandle(vx, slot, &ssd) != 0) continue;
    // A write that reports a failure may have taken the phy off all the same.
    takenOff[slot] = true;
    if (DisableSlotPhy(vx, slot) != 0) {
      ConsolePrint("\nERROR : Failed to disable slot.\n");
      result = 1;
    }
  }
  SleepSeconds(kPhySettleSeconds);
  // The library's records of the adapter are rebuilt after every reset
  // attempt: nothing may read the old ones.
  AdapterResetResult done = ResetAndRebuildAdapter(vx);
  if (done.reset != kLibOk) {
    ConsolePrint("\nERROR : Failed to reset controller.\n");
    if (result == 0) result = done.reset;
    RecoverFromFailedReset(vx, takenOff, volumeHeld);
    return result;
  }
  if (done.rebuild != kLibOk) {
    ConsolePrint("\nERROR : Failed to re-discover devices.\n");
    if (result == 0) result = done.rebuild;
  }
  return result;
}

// The last word of a run whose modules all took the change but whose volume
// was not built again as it was: what the card is left with.
void SayVolumeLeft(VolumeCreation made) {
  if (made == VolumeCreation::kAttributesNotSet) {
    ConsolePrint("\nERROR : The DLC change is applied, but the volume's attributes were not set.\n");
  } else if (made == VolumeCreation::kNotCreated) {
    ConsolePrint("\nERROR : The DLC change is applied, but the components are left without a volume.\n");
  } else if (made == VolumeCreation::kUnknown) {
    ConsolePrint("\nERROR : The DLC change is applied, but whether the volume was built again is not known.\n");
  }
}

uint32_t RunDlc(const DlcOptions& options) {
  AdapterInfoBlock adapter;
  MemSet(&adapter, 0, sizeof adapter);
  uint32_t size = sizeof adapter;
  if (QmxGetAdapterInfo(SelectedController - 1, nullptr, &adapter, &size) != kLibOk) {
    ConsolePrint("\nERROR: Failed getting controller information.\n");
    return 1;
  }
  const uint32_t vx = adapter.adapterHandle;

  uint32_t code = kDlcSupported;
  bool enabledBefore = false;
  if (ReadControllerDlcSupport(vx, &code, &enabledBefore) != 0) return 1;
  if (code == kDlcSupported) CheckVskDlcSupport(vx, &code);
  if (code == kDlcNoControllerSupport) {
    ConsolePrint("\nDLC is not supported in CX firmware \n");
    return 1;
  }
  if (code == kDlcNoModuleSupport) {
    ConsolePrint("\nDLC is not supported in VSK firmware \n");
    return 1;
  }
  bool unconfigured = false;
  SlotNames names{};
  if (CheckCardState(&unconfigured, &names) != 0) return 1;
  bool volumePresent = false;
  if (!CheckVolumeState(vx, &volumePresent)) return 1;
  std::vector<DlcModule> modules;
  std::vector<uint32_t> members;
  if (PrepareModules(vx, options.enable, names, &modules, &members) != 0) return 1;
  if (modules.empty()) {
    ConsolePrint("\nFailed to set DLC state\n");
    return 1;
  }

  bool bitSent = false;
  if (SetControllerDlcBit(vx, options.enable, &bitSent) != 0) {
    if (bitSent) PutDlcBitBack(vx, enabledBefore, options.enable, false, modules);
    return 1;
  }
  ConsolePrint("\n%s: DLC enable config bit written successfully.\n", kUtilityTitle);
  if (volumePresent) {
    ConsolePrint("%s: Deleting volume...\n", kUtilityTitle);
    ConsolePrint("%s: Please wait, may take up to a minute...\n", kUtilityTitle);
    if (DeleteRaidVolume(SelectedController - 1) != 0) {
      ConsolePrint("ERROR : Cannot delete volume.\n");
      PutDlcBitBack(vx, enabledBefore, options.enable, false, modules);
      // A delete that reported a failure may have gone through all the
      // same; a card that cannot be read is said so, and nothing built
      // beside a volume that may stand.
      bool stands = true;
      if (!ReadVolumeStands(vx, &stands)) {
        ConsolePrint("ERROR : Whether the volume still stands could not be read.\n");
      } else if (!stands) {
        RecreateDlcVolume(vx, members);
      }
      return 1;
    }
  }

  uint32_t state = kStateFailed;
  bool failed = false;
  for (DlcModule& module : modules) {
    if (ConvertModule(vx, options.enable, &module) != 0) {
      failed = true;
      break;
    }
  }
  if (failed) {
    bool dlcLeft = RestoreModules(vx, options.enable, &modules);
    PutDlcBitBack(vx, enabledBefore, options.enable, dlcLeft, modules);
  } else {
    state = kStateSet;
  }
  uint32_t result = failed ? 1 : 0;
  bool volumeHeld = false;
  VolumeCreation made = VolumeCreation::kCreated;
  if (volumePresent) {
    made = RecreateDlcVolume(vx, members);
    volumeHeld = made == VolumeCreation::kCreated || made == VolumeCreation::kAttributesNotSet;
    if (made != VolumeCreation::kCreated) result = 1;
  }
  if (state != kStateSet) {
    ConsolePrint("\nFailed to set DLC state\n");
    return 1;
  }
  ConsolePrint("\n DLC state set successfully\n");

  uint32_t applied = ApplyDlcChanges(vx, volumeHeld);
  if (applied != 0) return applied;

  if (options.validate != 0) {
    // Each module is checked against the size it was given.
    std::vector<DlcExpectedSize> expected;
    for (const DlcModule& module : modules) expected.push_back(DlcExpectedSize{module.slot, module.maxLba});
    if (ValidateDlcSizes(expected.data(), static_cast<uint32_t>(expected.size()), kValidateTries) != 0) {
      ConsolePrint("\nDLC Validation failed...\n");
      return 1;
    }
    SleepSeconds(kValidateSettleSeconds);
    ConsolePrint("\nDLC Validation passed...\n");
  }
  SayVolumeLeft(made);
  return result;
}

}  // namespace

int DlcCommandExec(CommandContext* context) {
  DlcOptions options{};
  AppBuffer record = TakeParams(context);
  if (record) MemCopy(&options, record.get(), sizeof options);
  if (!RequireControllerFacts()) return 1;
  return static_cast<int>(RunDlc(options));
}
