// What the creation checks know of the controller, and the helpers they share.
#include "ctl/base/byte_order.h"
#include "ctl/config_pages/config_pages.h"
#include "ctl/frames/config_frame.h"
#include "ctl/frames/ioc_frames.h"
#include "ctl/frames/scsi_commands.h"
#include "ctl/objects/object_tree.h"
#include "ctl/pages/controller_limit_pages.h"
#include "ctl/pages/manufacturing_pages.h"
#include "ctl/pages/raid_volume_pages.h"
#include "ctl/raid/volume_checks.h"
#include "ctl/raid/volume_create.h"

namespace {
// SasAdapter masks the IOC FACTS product ID with kProductTypeMask and compares the result with
// kProductTypeSas. Only an exact match in those four bits counts, so any other value there makes
// the adapter count as non-SAS.
constexpr uint16_t kProductTypeMask = 0xF000;
constexpr uint16_t kProductTypeSas = 0x2000;

// Reads the current IOC page 6. A failed read returns its status before anything is written, so
// *limits keeps whatever it held.
LibStatus ReadIocPage6Limits(LibContext* context, const LibHandle* adapter, RaidLimits* limits) {
  uint8_t page6[ioc_page6::kReadSize] = {};
  uint32_t size = sizeof(page6);
  LibStatus status = ConfigPageReadCore(context, adapter, 0, kPageTypeIoc, 6, 0, kReadCurrent, page6, &size);
  if (status != kLibOk) return status;
  limits->capabilities = GetLe32(page6, ioc_page6::kCapabilities);
  // The four per-type drive counts sit in consecutive bytes, one per RAID type, in the order the
  // RaidLimits field comment gives.
  for (size_t i = 0; i < 4; ++i) {
    limits->maxDrives[i] = Get8(page6, ioc_page6::kMaxDrives + i);
    limits->minDrives[i] = Get8(page6, ioc_page6::kMinDrives + i);
  }
  limits->maxHotSpares = Get8(page6, ioc_page6::kMaxHotSpares);
  limits->maxPhysDisks = Get8(page6, ioc_page6::kMaxPhysDisks);
  limits->maxVolumes = Get8(page6, ioc_page6::kMaxVolumes);
  limits->metadataReserveMiB = GetLe16(page6, ioc_page6::kMetadataReserve);
  return kLibOk;
}

// Everything but IOC page 6.
LibStatus ReadOtherLimits(LibContext* context, const LibHandle* adapter, RaidLimits* limits) {
  // Reads configuration page 0 for the active configuration. If the page is not present, the
  // counts keep their prior values (0 in a fresh RaidLimits) and the read goes on. Any other
  // failure ends it.
  uint8_t config[raid_config_page0::kElements] = {};
  uint32_t size = sizeof(config);
  LibStatus status = ConfigPageReadCore(context, adapter, raid_config_page0::kActiveConfiguration,
                                        kPageTypeExtended, 0, kExtPageRaidConfig, kReadCurrent, config, &size);
  if (status == kLibOk) {
    limits->disksConfigured = Get8(config, raid_config_page0::kDisksConfigured);
    limits->volumesConfigured = Get8(config, raid_config_page0::kVolumesConfigured);
  } else if (status != kLibPageNotPresent) {
    return status;
  }

  // Failures of manufacturing pages 10 and 4 are ignored, not returned. page10Read lets later code
  // tell whether raid1eWord and options hold values or are still 0.
  uint8_t page10[manufacturing_page10::kReadSize] = {};
  size = sizeof(page10);
  if (ConfigPageReadCore(context, adapter, 0, kPageTypeManufacturing, 10, 0, kReadCurrent, page10, &size) ==
      kLibOk) {
    limits->page10Read = true;
    limits->raid1eWord = GetLe32(page10, manufacturing_page10::kRaid1eWord);
    limits->options = GetLe32(page10, manufacturing_page10::kOptions);
  }
  uint8_t page4[manufacturing_page4::kReadSize] = {};
  size = sizeof(page4);
  if (ConfigPageReadCore(context, adapter, 0, kPageTypeManufacturing, 4, 0, kReadCurrent, page4, &size) == kLibOk) {
    limits->page4Flags = GetLe32(page4, manufacturing_page4::kFlags);
  }
  // Worked case: with the 4K capability bit set, page 10 read and the 512-sector option clear, the
  // size becomes 4096. If any one of those fails, it stays 512, so an unreadable page 10 always
  // means 512.
  limits->sectorSize = 512;
  if ((limits->capabilities & ioc_page6::kCap4kSectors) && limits->page10Read &&
      !(limits->options & manufacturing_page10::kOpt512Sectors)) {
    limits->sectorSize = 4096;
  }
  return kLibOk;
}

}  // namespace

// Page 6 is read first, and its failure returns before the optional pages are touched.
LibStatus ReadRaidLimits(LibContext* context, const LibHandle* adapter, RaidLimits* limits) {
  LibStatus status = ReadIocPage6Limits(context, adapter, limits);
  if (status != kLibOk) return status;
  return ReadOtherLimits(context, adapter, limits);
}

LibStatus ReadHotSpareLimits(LibContext* context, const LibHandle* adapter, RaidLimits* limits) {
  if (ReadIocPage6Limits(context, adapter, limits) != kLibOk) {
    // Without the controller's word one hot spare is allowed; the page's
    // other limits are unknown and stay 0, so the physical-disk limit counts
    // as reached.
    *limits = RaidLimits{};
    limits->maxHotSpares = 1;
  }
  // Both paths end in ReadOtherLimits, so a hard failure of configuration page 0 still fails the
  // hot-spare read.
  return ReadOtherLimits(context, adapter, limits);
}

// FindDevice resolves the request's handle. The owner is then compared by record pointer, so a
// device that resolves under another adapter's record gives null.
DeviceRecord* CreateCheckRun::Member(uint32_t i) const {
  LibHandle handle = MemberHandle(i);
  DeviceRecord* device = nullptr;
  AdapterRecord* owner = nullptr;
  if (FindDevice(context, &handle, &device, &owner) != kLibOk || owner != adapter) return nullptr;
  return device;
}

// Appends to the request's own problem list, so problems from every check in a run collect in one
// place.
LibStatus CreateCheckRun::Problem(uint32_t code, uint32_t value) {
  return AddConfigProblem(context, &request->problems, code, value);
}

bool CreateCheckRun::SasAdapter() const {
  return (GetLe16(adapter->iocFacts, ioc_facts_reply::kProductId) & kProductTypeMask) == kProductTypeSas;
}

// Packs the reason into the top byte, the low 16 bits of bus into bits 8-23, and the low byte of
// target into bits 0-7. For example, reason 3, bus 1, target 5 gives 0x03000105. Higher bus or
// target bits are dropped.
uint32_t MemberProblemValue(uint32_t reason, const DeviceRecord* device) {
  return (reason << 24) | ((device->bus & 0xFFFF) << 8) | (device->target & 0xFF);
}

// Nothing in the library attaches a table to a device: a device that has one
// is held by something and counts as in use.
bool IsDiskInUse(const DeviceRecord* device) { return device->attachedBuffer != nullptr; }

// Only the exact value 1 counts as non-rotating; 0 or any other value counts as rotating.
bool IsNonRotating(const uint8_t* part) { return GetLe32(part, device_part::kNonRotating) == 1; }
