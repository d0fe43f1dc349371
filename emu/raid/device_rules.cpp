// The controller's and driver's rules over the device and RAID model.
#include "emu/raid/device_rules.h"

#include <algorithm>

#include "emu/pages/default_pages.h"
#include "emu/host/le_bytes.h"
#include "emu/pages/raid_page_layouts.h"
#include "emu/pages/sas_page_layouts.h"
#include "emu/modules/smart_attributes.h"

namespace emu {
namespace {

constexpr uint64_t kModuleSasBase = 0x4433221100000000ull;  // + phy << 24, as the SATA bridge does
constexpr uint64_t kModuleWwnBase = 0x5F0A3B1000000000ull;
constexpr uint64_t kNativeSectors128 = 250069680;            // a 128 GB module
constexpr uint64_t kMiB = 1024 * 1024;
constexpr uint64_t kTrimCountBase = 120000;

// Returns the slots from first to last inclusive; the counter is unsigned rather than uint8_t, so
// a last of 255 ends the loop instead of wrapping to 0.
std::vector<uint8_t> Range(uint8_t first, uint8_t last) {
  std::vector<uint8_t> slots;
  for (unsigned s = first; s <= last; ++s) slots.push_back(static_cast<uint8_t>(s));
  return slots;
}

}  // namespace

std::vector<uint8_t> PopulatedSlots(uint8_t boardType) {
  switch (boardType) {
    case 1:
    // Board types 1 and 2 leave slots 3 and 7 empty; the default case covers every type not listed
    // here.
    case 2: return {0, 1, 2, 4, 5, 6};
    case 3:
    case 9: return Range(0, 7);
    case 4: return Range(0, 3);
    case 6: return Range(0, 5);
    case 10: return Range(2, 7);
    default: return Range(4, 7);
  }
}

ModuleModel DefaultModule(const AdapterModel& adapter, uint8_t slot, uint16_t devHandle) {
  ModuleModel m;
  m.slot = slot;
  m.devHandle = devHandle;
  // The slot is placed in bits 24 and up, so each module's SAS address differs from the base only
  // by its slot.
  m.sasAddress = kModuleSasBase | (static_cast<uint64_t>(slot) << 24);
  m.physicalPort = slot;
  m.model = "ZKM128-SATA6G";
  // The serial ends in one digit, the slot modulo 10, so slots 0 and 10 would share a serial.
  m.serial = "ZKM2406A010" + std::string(1, static_cast<char>('0' + slot % 10));
  m.firmware = "ZK80512A";
  // The WWN takes the adapter SAS address's low 24 bits, shifted into bits 8 to 31, and the slot
  // in the low byte.
  m.wwn = kModuleWwnBase | ((adapter.sasAddress & 0xFFFFFF) << 8) | slot;
  m.nativeSectors = kNativeSectors128;
  m.maxSectors = kNativeSectors128;
  m.blockLength = 512;
  m.modelType = '0';
  m.configId = "2519";
  m.smart = DefaultSmartAttributes();
  m.trimCount = kTrimCountBase + 1000ull * slot;  // a year of TRIMs, a little more in the later slots
  return m;
}

std::vector<ModuleModel> DefaultModules(const AdapterModel& adapter) {
  std::vector<ModuleModel> modules;
  // Handles are handed out consecutively from kFirstModuleHandle, in the order PopulatedSlots
  // returns the slots.
  uint16_t handle = kFirstModuleHandle;
  for (uint8_t slot : PopulatedSlots(adapter.boardType)) {
    modules.push_back(DefaultModule(adapter, slot, handle++));
  }
  return modules;
}

bool CardUnconfigured(const AdapterModel& adapter) {
  // The board flags' low two bits must be exactly 1; a value of 3 does not count as unconfigured.
  return (adapter.boardFlags & 3u) == 1u || adapter.subsystemDeviceId == 0x72;
}

RaidModel DefaultRaid(const AdapterModel& adapter) {
  RaidModel raid;
  if (CardUnconfigured(adapter)) return raid;
  std::vector<const ModuleModel*> members;
  for (const ModuleModel& m : adapter.modules) {
    if (m.state != ModuleState::kMissing) members.push_back(&m);
  }
  if (members.empty()) return raid;
  VolumeModel volume;
  // The RAID model being built is still empty, so the only handles the search can collide with are
  // module handles.
  volume.devHandle = FreeVolumeHandle(adapter, raid);
  volume.type = kRaid0;
  volume.maxLba = LargestVolumeMaxLba(adapter, kRaid0, members);
  volume.wwid = VolumeWwid(adapter, volume.devHandle);
  volume.guid = VolumeGuid(adapter, volume.devHandle);
  // Disk numbers are assigned 0, 1, 2… in module order, and each member's position equals its disk
  // number.
  for (size_t i = 0; i < members.size(); ++i) {
    PhysDiskModel disk;
    disk.number = static_cast<uint8_t>(i);
    disk.slot = members[i]->slot;
    raid.disks.push_back(disk);
    volume.members.push_back(VolumeMember{disk.number, static_cast<uint8_t>(i), 0});
  }
  raid.volumes.push_back(std::move(volume));
  return raid;
}

RaidLimits ReadRaidLimits(const AdapterModel& adapter) {
  namespace p = pages::ioc6;
  const ConfigPage* page = adapter.FindPage(kPageIoc, 6);
  // A missing page, or one shorter than kBytes, falls back to the default page built from the
  // adapter, so every read below stays inside the bytes.
  std::vector<uint8_t> bytes = page != nullptr && page->current.size() >= p::kBytes
                                   ? page->current
                                   : IocPage6(adapter);
  RaidLimits limits;
  limits.capabilities = le::Get32(bytes, p::kCapabilities);
  for (int i = 0; i < 4; ++i) {
    limits.maxDrives[i] = le::Get8(bytes, p::kMaxDrives + i);
    limits.minDrives[i] = le::Get8(bytes, p::kMinDrives + i);
  }
  limits.maxHotSpares = le::Get8(bytes, p::kMaxHotSpares);
  limits.maxPhysDisks = le::Get8(bytes, p::kMaxPhysDisks);
  limits.maxVolumes = le::Get8(bytes, p::kMaxVolumes);
  limits.stripeSizeMap = le::Get32(bytes, p::kStripeSizeMap);
  limits.metadataReserveMiB = le::Get16(bytes, p::kMetadataReserve);
  return limits;
}

// Indexes maxDrives and minDrives; callers must check for -1 before using the result as an index.
int LimitIndex(uint8_t type) {
  switch (type) {
    case kRaid0: return 0;
    case kRaid1: return 1;
    case kRaid1e: return 2;
    case kRaid10: return 3;
    default: return -1;
  }
}

uint32_t TypeCapability(uint8_t type) {
  switch (type) {
    case kRaid0: return pages::ioc6::kCapRaid0;
    case kRaid1e: return pages::ioc6::kCapRaid1e;
    case kRaid1: return pages::ioc6::kCapRaid1;
    case kRaid10: return pages::ioc6::kCapRaid10;
    default: return 0;
  }
}

bool PhyDisabled(const AdapterModel& adapter, uint8_t phy) {
  namespace p = pages::sas_io_unit1;
  const ConfigPage* page = adapter.FindPage(kPageExtended, 1, kExtSasIoUnit, 0);
  // With no SAS IO unit page 1, no phy counts as disabled.
  if (page == nullptr) return false;
  // Each phy's flags byte sits at kPhyData + phy * kPhyBytes + kPhyFlags in the current copy of
  // the page.
  return (le::Get8(page->current, p::kPhyData + phy * p::kPhyBytes + p::kPhyFlags) &
          p::kPhyDisabled) != 0;
}

bool ModuleAttached(const AdapterModel& adapter, const ModuleModel& module) {
  return module.state != ModuleState::kMissing && !PhyDisabled(adapter, module.slot);
}

MemberLbas MemberMaxLbas(const AdapterModel& adapter, const ModuleModel& module) {
  MemberLbas lbas;
  // A block length of 0 is treated as 512, so the divisions below never divide by zero.
  uint64_t blockLength = module.blockLength == 0 ? 512 : module.blockLength;
  // A module with no sectors reports 0 for all three LBAs.
  if (module.maxSectors == 0) return lbas;
  lbas.device = module.maxSectors - 1;
  // For example, a 1 MiB reserve at 512-byte blocks is 2048 blocks.
  uint64_t reserve = ReadRaidLimits(adapter).metadataReserveMiB * kMiB / blockLength;
  // A reserve at least as large as the device clamps the host LBA to 0 instead of letting it
  // underflow.
  lbas.host = lbas.device > reserve ? lbas.device - reserve : 0;
  // Clamping to at least 1 keeps blocks larger than 1 MiB from making the rounding divide by zero.
  uint64_t perMiB = std::max<uint64_t>(1, kMiB / blockLength);
  // Rounds the block count down to whole MiB. With device 250069679 and a 2048-block reserve, host
  // is 250067631; 250067632 / 2048 = 122103, giving 250066944 blocks and a coerced LBA of
  // 250066943.
  uint64_t whole = (lbas.host + 1) / perMiB * perMiB;
  lbas.coerced = whole == 0 ? 0 : whole - 1;
  return lbas;
}

uint64_t LargestVolumeMaxLba(const AdapterModel& adapter, uint8_t type,
                             const std::vector<const ModuleModel*>& members) {
  if (members.empty()) return 0;
  uint64_t smallest = UINT64_MAX;
  for (const ModuleModel* m : members) {
    MemberLbas lbas = MemberMaxLbas(adapter, *m);
    // Compares block counts (coerced + 1), not LBAs. Any member with no room makes the smallest 0
    // and the volume empty.
    smallest = std::min(smallest, lbas.coerced == 0 ? 0 : lbas.coerced + 1);
  }
  // Clamping the per-member count keeps the multiplication below from overflowing.
  if (smallest > UINT64_MAX / members.size()) smallest = UINT64_MAX / members.size();  // absurd card files
  uint64_t blocks = smallest * members.size();
  if (type != kRaid0) blocks /= 2;  // mirrored: half the members carry data
  // Six RAID0 members of 250066944 blocks give 1500401664 blocks, so the maximum LBA is
  // 1500401663; a mirrored type over the same members gives 750200831.
  return blocks == 0 ? 0 : blocks - 1;
}

uint64_t VolumeWwid(const AdapterModel& adapter, uint16_t devHandle) {
  // Bits 12 to 59 come from the adapter's SAS address and the low 12 bits from the handle, so
  // handles that differ only above bit 11 produce the same WWID.
  return 0x6000000000000000ull | (adapter.sasAddress & 0x0FFFFFFFFFFFF000ull) | (devHandle & 0xFFFu);
}

std::vector<uint8_t> VolumeGuid(const AdapterModel& adapter, uint16_t devHandle) {
  // The layout needs kGuidBytes to be at least 24. Bytes 0-7 hold the WWID and 8-15 the adapter
  // SAS address, both most-significant byte first; 16-17 hold the handle, 18-23 the tag without
  // its NUL, and any remaining bytes stay zero.
  std::vector<uint8_t> guid(pages::raid_volume1::kGuidBytes, 0);
  uint64_t wwid = VolumeWwid(adapter, devHandle);
  for (int i = 0; i < 8; ++i) {
    guid[i] = static_cast<uint8_t>(wwid >> (56 - 8 * i));
    guid[8 + i] = static_cast<uint8_t>(adapter.sasAddress >> (56 - 8 * i));
  }
  guid[16] = static_cast<uint8_t>(devHandle >> 8);
  guid[17] = static_cast<uint8_t>(devHandle);
  const char tag[] = "CVX-IR";
  for (int i = 0; i < 6; ++i) guid[18 + i] = static_cast<uint8_t>(tag[i]);
  return guid;
}

uint16_t FreeVolumeHandle(const AdapterModel& adapter) { return FreeVolumeHandle(adapter, adapter.raid); }

uint16_t FreeVolumeHandle(const AdapterModel& adapter, const RaidModel& raid) {
  // Searches downward from the top handle (0x0040 when maxDevHandle is 0) and returns the highest
  // handle used by neither a volume nor a module.
  uint16_t top = adapter.maxDevHandle == 0 ? 0x0040 : adapter.maxDevHandle;
  for (uint32_t h = top; h >= kFirstModuleHandle; --h) {
    uint16_t handle = static_cast<uint16_t>(h);
    if (raid.FindVolume(handle) == nullptr && adapter.FindModuleByHandle(handle) == nullptr) {
      return handle;
    }
  }
  return 0;
}

void RecomputeVolumeState(const RaidModel& raid, VolumeModel* volume) {
  // A volume with no members counts as optimal, and a member whose disk record is missing counts
  // as not optimal.
  bool allOptimal = true;
  for (const VolumeMember& m : volume->members) {
    const PhysDiskModel* disk = raid.FindDisk(m.disk);
    allOptimal = allOptimal && disk != nullptr && disk->state == kDiskOptimal;
  }
  if (allOptimal) {
    volume->state = kVolumeOptimal;
  } else {
    volume->state = volume->type == kRaid0 ? kVolumeFailed : kVolumeDegraded;
  }
}

namespace {

// A member's module is on the bus; a disk whose slot holds no module is not.
bool MemberOnBus(const AdapterModel& adapter, const PhysDiskModel& disk) {
  const ModuleModel* module = adapter.FindModule(disk.slot);
  return module != nullptr && ModuleAttached(adapter, *module);
}

void ReportMissing(AdapterModel* adapter, uint8_t number) {
  PhysDiskModel* disk = adapter->raid.FindDisk(number);
  const VolumeModel* owner = adapter->raid.VolumeOfDisk(number);
  // Does nothing for a disk that is not recorded or belongs to no volume, for example a hot spare.
  if (disk == nullptr || owner == nullptr) return;
  disk->state = kDiskOffline;
  disk->offlineReason = kOfflineMissing;
  // The volume is looked up again by handle because VolumeOfDisk yields a const pointer.
  RecomputeVolumeState(adapter->raid, adapter->raid.FindVolume(owner->devHandle));
}

}  // namespace

std::vector<uint8_t> MembersOffBus(const AdapterModel& adapter) {
  std::vector<uint8_t> numbers;
  for (const VolumeModel& volume : adapter.raid.volumes) {
    for (const VolumeMember& member : volume.members) {
      const PhysDiskModel* disk = adapter.raid.FindDisk(member.disk);
      // Disks that are already offline are skipped, so a member is reported missing only once.
      if (disk != nullptr && disk->state != kDiskOffline && !MemberOnBus(adapter, *disk)) {
        numbers.push_back(disk->number);
      }
    }
  }
  return numbers;
}

bool WatchMembers(AdapterModel* adapter, BusWatch* watch, uint64_t nowMicroseconds) {
  std::vector<uint8_t> off = MembersOffBus(*adapter);
  // A member back on the bus (or no longer counted in) before the delay ran out is forgotten.
  std::erase_if(watch->offBusSince, [&](const auto& entry) {
    return std::find(off.begin(), off.end(), entry.first) == off.end();
  });
  bool reported = false;
  for (uint8_t number : off) {
    // Before the watch has started, nothing is recorded and since stays 0, so every member off the
    // bus is reported on the first look. After that, emplace keeps the first time seen: a member
    // off at 5000000 is skipped at 5400000 and reported at 6000000.
    uint64_t since = watch->started ? watch->offBusSince.emplace(number, nowMicroseconds).first->second : 0;
    if (watch->started && nowMicroseconds - since < kMemberMissingDelayMicroseconds) continue;
    ReportMissing(adapter, number);
    // Once reported, the disk is offline, so MembersOffBus stops listing it and its entry is no
    // longer needed.
    watch->offBusSince.erase(number);
    reported = true;
  }
  watch->started = true;
  return reported;
}

void RediscoverMembers(AdapterModel* adapter, BusWatch* watch) {
  for (VolumeModel& volume : adapter->raid.volumes) {
    bool changed = false;
    for (const VolumeMember& member : volume.members) {
      PhysDiskModel* disk = adapter->raid.FindDisk(member.disk);
      // Only disks that went offline because they were missing are restored; disks offline for any
      // other reason keep their state.
      if (disk == nullptr || disk->state != kDiskOffline || disk->offlineReason != kOfflineMissing ||
          !MemberOnBus(*adapter, *disk)) {
        continue;
      }
      disk->state = kDiskOptimal;
      disk->offlineReason = 0;
      changed = true;
    }
    // Volume state is recomputed only for volumes in which some member came back.
    if (changed) RecomputeVolumeState(adapter->raid, &volume);
  }
  *watch = BusWatch{};
  WatchMembers(adapter, watch, 0);  // not started: whoever is still off the bus is reported now
}

DeviceRef FindDevice(AdapterModel& adapter, uint16_t devHandle) {
  DeviceRef ref;
  // A handle is looked up as a module first. A module that is off the bus yields kNone without the
  // volumes being searched.
  if (ModuleModel* module = adapter.FindModuleByHandle(devHandle)) {
    if (!ModuleAttached(adapter, *module)) return ref;
    ref.module = module;
    const PhysDiskModel* disk = adapter.raid.FindDiskBySlot(module->slot);
    // The disk is looked up again by number to get a non-const pointer.
    ref.disk = disk == nullptr ? nullptr : adapter.raid.FindDisk(disk->number);
    ref.kind = disk == nullptr ? DeviceKind::kModule : DeviceKind::kRaidDisk;
    return ref;
  }
  if (VolumeModel* volume = adapter.raid.FindVolume(devHandle)) {
    ref.kind = DeviceKind::kVolume;
    ref.volume = volume;
  }
  return ref;
}

bool VolumeHasTarget(const VolumeModel& volume) {
  // Both flags matter: the volume must be enabled and must not be marked inactive.
  return volume.state != kVolumeMissing && volume.state != kVolumeFailed &&
         (volume.statusFlags & kVolumeEnabled) != 0 && (volume.statusFlags & kVolumeInactive) == 0;
}

std::vector<BusTargetEntry> DriverTargets(const AdapterModel& adapter) {
  // Explicit rows go in first, and add skips any handle or bus/target pair already present, so an
  // explicit row always wins over a derived one.
  std::vector<BusTargetEntry> table = adapter.busTargets;
  auto add = [&](uint16_t handle, uint32_t bus, uint32_t target) {
    for (const BusTargetEntry& e : table) {
      if (e.devHandle == handle || (e.bus == bus && e.target == target)) return;
    }
    table.push_back(BusTargetEntry{handle, bus, target});
  };
  for (const ModuleModel& m : adapter.modules) {
    if (ModuleAttached(adapter, m)) add(m.devHandle, kDeviceBus, m.slot);
  }
  for (size_t i = 0; i < adapter.raid.volumes.size(); ++i) {
    // The target is the volume's position in raid.volumes, so removing a volume moves the later
    // volumes to new targets unless busTargets pins them.
    add(adapter.raid.volumes[i].devHandle, kVolumeBus, static_cast<uint32_t>(i));
  }
  return table;
}

}  // namespace emu
