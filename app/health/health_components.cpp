// The components of the health report: the card's volumes, or its device
// count when it carries no volume configuration.
#include "app/card/card_state.h"
#include "app/shell/console.h"
#include "app/health/health_steps.h"
#include "app/shell/memory_strings.h"
#include "app/card/raid_limits.h"
#include "app/card/slot_naming.h"
#include "app/shell/utility_names.h"
#include "cardlib/libzk.h"
#include "ctl/base/byte_order.h"
#include "ctl/facade/qmx.h"
#include "ctl/frames/scsi_commands.h"

namespace {

// The members of a volume that is not optimal: each that is not optimal
// itself fails its slot. false when a member cannot be read.
bool MarkMembers(HealthRun* run, LibHandle vx, const VolumeInfo& volume) {
  // The volume handle is passed by address to the per-member disk query.
  LibHandle volumeHandle = GetLe32(volume.bytes, volume_info::kHandle);
  uint32_t members = Get8(volume.bytes, volume_info::kMemberCount);
  // A member-count byte above the limit is cut to it, so the loop never asks past
  // kMaxVolumeMembers.
  if (members > kMaxVolumeMembers) members = kMaxVolumeMembers;
  for (uint32_t m = 0; m < members; ++m) {
    PhysDiskInfo disk;
    MemSet(&disk, 0, sizeof disk);
    uint32_t size = sizeof disk;
    // A member that cannot be read ends the whole check with 1; slots marked before it stay
    // marked.
    if (GetModuleDiskInfo(&vx, nullptr, m, &volumeHandle, 1, &disk, &size) != 0) return false;
    if (GetLe32(disk.bytes, phys_disk_info::kDiskState) == kDiskStateOptimal) continue;
    uint32_t slot = GetLe16(disk.bytes, phys_disk_info::kSlot);
    // A slot number outside the card's slots is ignored rather than indexing past SlotStatus.
    if (slot < kCardModuleSlots) run->SlotStatus[slot] = kHealthError;
  }
  return true;
}

uint32_t CheckVolumes(HealthRun* run, LibHandle vx) {
  bool text = run->json == nullptr;
  uint32_t volumes = 0;
  if (QmxCountVolumes(&vx, &volumes) != kLibOk) return 1;
  if (volumes == 0) {
    run->reason = kReasonNoVolume;
    // Zero volumes is not a read failure: it returns 0 with the run set straight to error, so the
    // caller adds no failure line.
    run->overall = kHealthError;
    run->HealthResultCode = kHealthResultPageUnreadable;
    if (text) ConsolePrint("\n%s: Corvexium is not in operating state.\n", kUtilityTitle);
    return 0;
  }
  for (uint32_t index = 0; index < volumes; ++index) {
    VolumeInfo volume;
    MemSet(&volume, 0, sizeof volume);
    uint32_t size = sizeof volume;
    if (QmxGetVolumeInfo(nullptr, index, &vx, 1, &volume, &size) != kLibOk) return 1;
    // An inactive volume is still checked for its state below.
    if (GetLe32(volume.bytes, volume_info::kVolumeInactive) != 0) {
      run->reason = kReasonVolumeInactive;
      run->overall = kHealthError;
      run->HealthResultCode = kHealthResultPageUnreadable;
      if (text) ConsolePrint("\n%s: Corvexium is in inactive state.\n", kUtilityTitle);
    }
    uint32_t state = GetLe32(volume.bytes, volume_info::kVolumeState);
    // Degraded gives WARNING; any other non-optimal state gives ERROR. Either way its failing
    // members are marked, and a later volume's reason overwrites an earlier one.
    if (state == kVolumeStateOptimal) continue;
    if (state == kVolumeStateDegraded) {
      run->reason = kReasonVolumeDegraded;
      RaiseStatus(&run->overall, kHealthWarning);
    } else {
      run->overall = kHealthError;
      run->reason = kReasonVolumeState;
    }
    if (!MarkMembers(run, vx, volume)) return 1;
  }
  return 0;
}

// Names each device present (by its slot's cage and location).
void ListDevices(const HealthRun* run, LibHandle vx, uint32_t devices) {
  for (uint32_t index = 0; index < devices; ++index) {
    DeviceInfoBlock device;
    MemSet(&device, 0, sizeof device);
    uint32_t size = sizeof device;
    // A device that cannot be read, or whose type is unknown, is skipped without a line.
    if (QmxGetDeviceInfo(index, &vx, nullptr, &device, &size) != kLibOk) continue;
    if (GetLe32(device.bytes, device_info::kDeviceType) == inquiry_data::kTypeUnknown) continue;
    auto slot = static_cast<uint16_t>(GetLe16(device.bytes, device_info::kSlot));
    ConsolePrint("\n%s: Component at Cage = %u, Location = %s is present.", kUtilityTitle, run->names->Cage(slot),
                 run->names->Location(slot));
  }
}

uint32_t CheckDeviceCount(HealthRun* run, LibHandle vx) {
  bool text = run->json == nullptr;
  uint32_t devices = 0;
  if (QmxGetDeviceCount(&vx, &devices) != kLibOk) {
    if (text) ConsolePrint("\n%s: Failed getting device count.\n", kUtilityTitle);
    return 1;
  }
  // Loads the limits that RaidExpectedMembers is read from, so it must come before the next line.
  LoadIocPage6Limits(vx);
  uint32_t expected = RaidExpectedMembers;
  if (devices == expected) return 0;
  if (text && devices != 0) ListDevices(run, vx, devices);
  // With 2 expected, 1 device gives ERROR (too few) and 3 give WARNING (too many); either way the
  // function returns 0.
  if (devices < expected) {
    run->overall = kHealthError;
    run->reason = kReasonTooFewDevices;
  } else {
    RaiseStatus(&run->overall, kHealthWarning);
    run->reason = kReasonTooManyDevices;
  }
  run->HealthResultCode = kHealthResultComponents;
  if (text) {
    ConsolePrint("\n%s: Component count mismatch. Actual component count = %u and Expected component count = %u.\n",
                 kUtilityTitle, devices, expected);
  }
  return 0;
}

}  // namespace

uint32_t CheckComponents(HealthRun* run) {
  bool unconfigured = false;
  if (CheckCardState(&unconfigured) != 0) return 1;
  LibHandle vx = run->vx;
  // Card state is read again here: a configured card is judged by its volumes, an unconfigured one
  // by its device count.
  return !unconfigured ? CheckVolumes(run, vx) : CheckDeviceCount(run, vx);
}
