/*
 * Deletes and creates RAID volumes through the qmx library, then writes the member and device
 * counts into manufacturing page 4 in NVRAM. DeleteRaidVolume counts the volumes, deletes the
 * first one that many times, rescans, and stores the module count in both attribute bytes.
 * CreateRaidVolume checks the members' protocol, flash type, count and availability, builds one
 * create request, and tells apart a refusal, a lost answer and a volume that stands.
 * UpdateVolumeAttributes is the shared last step: a read-modify-write that keeps every other byte
 * of page 4 as read.
 */
#include "app/card/raid_volume_ops.h"

#include "app/card/bay_flash_type.h"
#include "app/card/config_page_layouts.h"
#include "app/card/config_page_wrappers.h"
#include "app/shell/console.h"
#include "app/card/device_by_slot.h"
#include "app/card/device_protocol.h"
#include "app/shell/app_buffer.h"
#include "app/shell/memory_strings.h"
#include "app/card/page_readers.h"
#include "app/card/raid_limits.h"
#include "app/shell/utility_names.h"
#include "cardlib/libzk.h"
#include "ctl/base/byte_order.h"
#include "ctl/facade/qmx.h"

namespace {

// The RAID type in a VolumeInfo record under which deletes keep metadata; any other type switches
// to whole deletes.
constexpr uint32_t kRaidTypeRaid1 = 2;
constexpr uint32_t kDeleteOptionKeepMetadata = 0;
constexpr uint32_t kDeleteOptionWhole = 1;
constexpr char kRaid0Name[] = "RAID0";

// The library's status of the last request it sent; where it is only fetched, not printed, the
// result is discarded.
IocStatusInfo FetchStatus() {
  IocStatusInfo last{};
  QmxGetLastStatus(&last);
  return last;
}

void PrintCannotRemove() { ConsolePrint("%s: Cannot  remove existing volume!\n", kUtilityTitle); }

void PrintRequestStatus() {
  IocStatusInfo last = FetchStatus();
  ConsolePrint("%s: IocStatus = %x IocLogInfo = %x\n", kUtilityTitle, last.iocStatus, last.iocLogInfo);
}

// Stores the two counts in the volume attributes and writes them to NVRAM.
uint32_t UpdateVolumeAttributes(uint32_t vx, uint8_t memberCount, uint8_t deviceCount) {
  PageCopy page;
  if (!ReadVolumeAttrPage(vx, &page)) {
    ConsolePrint("%s: Unable to retrieve volume attributes \n", kUtilityTitle);
    return 1;
  }
  // Only the two count bytes change; the rest of the page goes back as it was read.
  Put8(page.data(), manufacturing_page4::kMemberCount, memberCount);
  Put8(page.data(), manufacturing_page4::kDeviceCount, deviceCount);
  uint16_t iocStatus = 0;
  uint32_t iocLogInfo = 0;
  uint32_t written =
      SetCfgPage(vx, kConfigActionWriteNvram, manufacturing_page4::kWriteAddress, page.data(), page.size(), &iocStatus,
                 &iocLogInfo);
  // Only a zero answer from SetCfgPage counts as a failure; the IOC status and log info it fills
  // are not looked at.
  if (written == 0) {
    ConsolePrint("%s: Unable to update volume attributes \n", kUtilityTitle);
    return 1;
  }
  return 0;
}

// Deletes the first volume. 0 or 1 after its message.
uint32_t DeleteFirstVolume(LibHandle vx, uint32_t* option) {
  AppBuffer held(sizeof(VolumeInfo));
  auto* volume = held.As<VolumeInfo>();
  // A null record means the buffer could not be had.
  if (volume == nullptr) {
    ConsolePrint("\n%s: Insufficient memory.\n", kUtilityTitle);
    return 1;
  }
  uint32_t size = sizeof(VolumeInfo);
  // Each call asks for one record, which is the adapter's current first volume.
  if (QmxGetVolumeInfo(nullptr, 0, &vx, 1, volume, &size) != kLibOk) {
    PrintCannotRemove();
    return 1;
  }
  // Once a volume of another type than RAID1 was met, every delete from it
  // on removes the volume whole.
  if (GetLe32(volume->bytes, volume_info::kRaidType) != kRaidTypeRaid1) *option = kDeleteOptionWhole;
  // The delete takes the volume's own handle from the record, not the adapter handle.
  LibHandle handle = GetLe32(volume->bytes, volume_info::kHandle);
  if (QmxDeleteVolume(&handle, *option) != kLibOk) {
    PrintRequestStatus();
    PrintCannotRemove();
    return 1;
  }
  return 0;
}

}  // namespace

uint32_t DeleteRaidVolume(uint32_t adapterIndex) {
  uint32_t vx = 0;
  // LibZKGetVXHandle turns the adapter index into the handle the qmx calls take.
  if (LibZKGetVXHandle(adapterIndex, &vx) != 0) return 1;
  LibHandle handle = vx;
  uint32_t volumes = 0;
  if (QmxCountVolumes(&handle, &volumes) != kLibOk) {
    FetchStatus();
    PrintCannotRemove();
    return 1;
  }
  // option is shared by every delete in the loop, so one non-RAID1 volume makes all later deletes
  // whole deletes too.
  uint32_t option = kDeleteOptionKeepMetadata;
  // The count is read once, and each pass deletes whatever is first at the time: 3 volumes give
  // three deletes. The first failed delete returns here, before any rescan or attribute update.
  for (uint32_t i = 0; i < volumes; ++i) {
    if (DeleteFirstVolume(handle, &option) != 0) return 1;
  }
  uint32_t result = 0;
  // A failed rescan or module count only sets the result to 1; the attributes are still written.
  if (QmxRefreshAdapter(&handle) != kLibOk) result = 1;
  uint32_t modules = 0;
  if (LibZKCountSSDs(vx, &modules) != 0) {
    result = 1;
    // With no module count, both attributes become 0.
    modules = 0;
  }
  // Both bytes get the module count, so 4 modules store 4 and 4; the cast keeps only the low 8
  // bits.
  if (UpdateVolumeAttributes(vx, static_cast<uint8_t>(modules), static_cast<uint8_t>(modules)) != 0) return 1;
  // A second rescan after the NVRAM write; if it fails, the answer is 1 even when every earlier
  // step succeeded.
  if (QmxRefreshAdapter(&handle) != kLibOk) return 1;
  return result;
}

bool ReadVolumeStands(uint32_t vx, bool* stands) {
  LibHandle handle = vx;
  uint32_t volumes = 0;
  // The rescan runs before the count, so the count is read from the card afresh.
  if (QmxRefreshAdapter(&handle) != kLibOk || QmxCountVolumes(&handle, &volumes) != kLibOk) return false;
  *stands = volumes != 0;
  return true;
}

VolumeCreation CreateRaidVolume(uint32_t adapterIndex, uint32_t memberCount, const uint32_t* slots,
                                uint32_t volumeType) {
  uint32_t vx = 0;
  if (LibZKGetVXHandle(adapterIndex, &vx) != 0) {
    ConsolePrint("\n%s: Failed getting controller information.\n", kUtilityTitle);
    return VolumeCreation::kNotCreated;
  }
  // Only the RAID0-only type is accepted; a null slot list or any other type is refused without a
  // message.
  if (slots == nullptr || volumeType != kVolumeTypeRaid0Only) return VolumeCreation::kNotCreated;
  bool allSata = true;
  for (uint32_t i = 0; i < memberCount; ++i) {
    // A module whose protocol cannot be told must not pass as one that
    // needs no flash-type check.
    uint32_t protocol = 0;
    if (GetDeviceProtocol(slots[i], &protocol) != 0) return VolumeCreation::kNotCreated;
    if (protocol != kProtocolSata) allSata = false;
  }
  // The flash-type check runs only when every member is SATA: one non-SATA module among four skips
  // it.
  if (allSata && CheckBayFlashType(vx, memberCount, slots) != 0) return VolumeCreation::kNotCreated;

  // The limits are loaded from the card before they are compared; the count must also fit the
  // request's members array (kMaxVolumeMembers).
  LoadIocPage6Limits(vx);
  if (memberCount < RaidMinMembers || memberCount > RaidExpectedMembers || memberCount > kMaxVolumeMembers) {
    ConsolePrint("%s: Incorrect number of devices specified for %s !\n", kUtilityTitle, kRaid0Name);
    return VolumeCreation::kNotCreated;
  }
  LibHandle handle = vx;
  uint32_t devices = 0;
  // A failed device count is taken as 0, which the next check turns into the insufficient-drives
  // message.
  if (QmxGetDeviceCount(&handle, &devices) != kLibOk) {
    FetchStatus();
    devices = 0;
  }
  // One device cannot make a volume, whatever memberCount asks.
  if (devices <= 1) {
    ConsolePrint("%s: Insufficient number of drives available to create a RAID volume!\n", kUtilityTitle);
    return VolumeCreation::kNotCreated;
  }
  if (devices < memberCount) {
    ConsolePrint("%s: Number of drives specified is higher than number of drives available to create a RAID volume!\n",
                 kUtilityTitle);
    return VolumeCreation::kNotCreated;
  }

  AppBuffer requestBuffer(sizeof(CreateVolumeRequest));
  AppBuffer recordBuffer(sizeof(DeviceInfoBlock));
  auto* request = requestBuffer.As<CreateVolumeRequest>();
  auto* record = recordBuffer.As<DeviceInfoBlock>();
  if (request == nullptr || record == nullptr) {
    ConsolePrint("\n%s: Insufficient memory.\n", kUtilityTitle);
    return VolumeCreation::kNotCreated;
  }
  // Fixed request settings: committed at once, RAID0, low-level init and controller defaults;
  // problems.size sizes the problem list the library fills when its own checks refuse.
  request->size = kCreateVolumeRequestSize;
  request->commit = 1;
  request->volumeType = kVolumeTypeRaid0;
  request->memberCount = static_cast<uint8_t>(memberCount);
  request->lowLevelInit = 1;
  request->defaultSettings = 1;
  request->problems.size = kConfigProblemListSize;
  for (uint32_t i = 0; i < memberCount; ++i) {
    // Each slot is looked up afresh; a slot without a device stops the creation before anything is
    // sent.
    if (FindDeviceBySlot(vx, slots[i], record) != 0) {
      ConsolePrint("%s: Drive specified by SSD slot %u is not available to create a RAID volume.\n", kUtilityTitle,
                   slots[i]);
      return VolumeCreation::kNotCreated;
    }
    request->members[i].entrySize = sizeof(CreateVolumeMember);
    request->members[i].deviceHandle = GetLe32(record->bytes, device_info::kHandle);
    // Members are indexed in list order, so slots {5, 2} make slot 5 member 0 and slot 2 member 1.
    request->members[i].memberIndex = static_cast<uint8_t>(i);
  }
  LibHandle newVolume = 0;
  LibStatus created = QmxCreateVolume(&handle, &newVolume, request);
  // A refusal by the library's checks shows either as its own status or as a non-zero problem
  // count written into the request.
  if (created != kLibOk && (created == kLibCreateProblems || request->problems.count != 0)) {
    // The library's own checks refused the request: nothing was sent, and
    // the status of the last request sent would read as a success.
    ConsolePrint("%s: The volume creation was refused before it was sent: its checks found %u problem(s) with the "
                 "members.\n",
                 kUtilityTitle, request->problems.count);
    return VolumeCreation::kNotCreated;
  }
  if (created != kLibOk) {
    PrintRequestStatus();
    // The request may have gone through though its answer was lost; only
    // the card tells whether a volume stands now.
    bool stands = false;
    if (!ReadVolumeStands(vx, &stands)) {
      ConsolePrint("%s: The volume creation reported a failure, and whether the volume stands could not be read.\n",
                   kUtilityTitle);
      return VolumeCreation::kUnknown;
    }
    // Past this line, a volume that stands is handled as if it had been created.
    if (!stands) return VolumeCreation::kNotCreated;
    ConsolePrint("%s: The volume creation reported a failure, but the volume stands.\n", kUtilityTitle);
  }
  // The device count read before creation is stored, not the member count twice: 2 members on 4
  // devices store 2 and 4.
  if (UpdateVolumeAttributes(vx, static_cast<uint8_t>(memberCount), static_cast<uint8_t>(devices)) != 0) {
    // The volume is there all the same: a caller that took this for a
    // failed creation would report the modules as without a volume and
    // skip the reset that makes the host see it.
    ConsolePrint("%s: The volume was created and stands, but its attributes were not set: member count %u, device "
                 "count %u.\n",
                 kUtilityTitle, memberCount, devices);
    return VolumeCreation::kAttributesNotSet;
  }
  return VolumeCreation::kCreated;
}
