// The creation checks that compare members with each other: protocol,
// medium, compatibility, and enclosure slots.
#include <cstring>

#include "ctl/base/byte_order.h"
#include "ctl/config_pages/config_pages.h"
#include "ctl/frames/config_frame.h"
#include "ctl/frames/raid_action_frame.h"
#include "ctl/objects/object_tree.h"
#include "ctl/pages/controller_limit_pages.h"
#include "ctl/pages/manufacturing_pages.h"
#include "ctl/pages/sas_device_page0.h"
#include "ctl/raid/volume_checks.h"
#include "ctl/raid/volume_create.h"

namespace {

// These masks apply to genericAttributes: bits 0-1 give the protocol, bits 2-3 the medium, bit 4
// the 4K-sector flag. kOemAttribute is bit 0 of the separate oemAttributes word.
constexpr uint32_t kProtocolMask = 0x3;
constexpr uint32_t kProtocolSas = 0x1;
constexpr uint32_t kProtocolSata = 0x2;
constexpr uint32_t kMediumMask = 0xC;
constexpr uint32_t kMediumRotating = 0x4;
constexpr uint32_t kMediumSolidState = 0x8;
constexpr uint32_t k4kSectors = 0x10;
constexpr uint32_t kOemAttribute = 0x1;

// kNone also serves CheckProtocolMix as "no protocol seen yet" for its running kind.
enum class Protocol { kNone, kSas, kSata };

// True only when one masked value equals one and the other equals other, in either order. With the
// protocol mask, 0x1 against 0x2 is true. 0x1 against 0x3, or either side 0, is false, so unset or
// double-set fields never count as a difference.
bool Differ(uint32_t a, uint32_t b, uint32_t mask, uint32_t one, uint32_t other) {
  return ((a & mask) == one && (b & mask) == other) || ((a & mask) == other && (b & mask) == one);
}

// What SAS device page 0 says the device with that DevHandle speaks.
LibStatus ReadProtocol(LibContext* context, const LibHandle* adapter, uint16_t devHandle, Protocol* protocol) {
  // A failed page read returns its status and leaves *protocol unchanged. When the SSP target bit
  // is set, the device counts as SAS even if SATA or STP bits are also set.
  uint8_t page[sas_device_page0::kSize] = {};
  uint32_t size = sizeof(page);
  LibStatus status = ConfigPageReadCore(context, adapter, kPageAddressForm2 | devHandle, kPageTypeExtended, 0,
                                        kExtPageSasDevice, kReadCurrent, page, &size);
  if (status != kLibOk) return status;
  uint32_t info = GetLe32(page, sas_device_page0::kDeviceInfo);
  if (info & sas_device_page0::kInfoSspTarget) {
    *protocol = Protocol::kSas;
  } else if (info & (sas_device_page0::kInfoSataDevice | sas_device_page0::kInfoStpTarget)) {
    *protocol = Protocol::kSata;
  } else {
    *protocol = Protocol::kNone;
  }
  return kLibOk;
}

// Whether the enclosure of the handle has the logical identifier of the
// other's (both read from SAS enclosure page 0).
bool SameEnclosure(LibContext* context, const LibHandle* adapter, uint16_t first, uint16_t second) {
  // Either page read failing gives false, so CheckDuplicateSlots lets that pair pass. Equality
  // rests on the 8-byte logical identifier, not on the handles themselves.
  uint8_t a[enclosure_page0::kSize] = {};
  uint8_t b[enclosure_page0::kSize] = {};
  uint32_t size = sizeof(a);
  if (ConfigPageReadCore(context, adapter, kPageAddressForm1 | first, kPageTypeExtended, 0, kExtPageEnclosure,
                         kReadCurrent, a, &size) != kLibOk) {
    return false;
  }
  size = sizeof(b);
  if (ConfigPageReadCore(context, adapter, kPageAddressForm1 | second, kPageTypeExtended, 0, kExtPageEnclosure,
                         kReadCurrent, b, &size) != kLibOk) {
    return false;
  }
  return std::memcmp(a + enclosure_page0::kLogicalId, b + enclosure_page0::kLogicalId, 8) == 0;
}

}  // namespace

// Worked case: source 0x05 (SAS, rotating) against candidate 0x0A (SATA, solid state) gives 1|2 =
// 3. The 4K bit counts only at sector size 4096. The OEM bit counts only when the feature option
// is set and its no-mix-check option is clear.
uint32_t MixMismatch(const RaidCompatibilityResult& source, const RaidCompatibilityResult& candidate,
                     const RaidLimits& limits) {
  uint32_t a = source.genericAttributes;
  uint32_t b = candidate.genericAttributes;
  uint32_t bits = 0;
  if (Differ(a, b, kProtocolMask, kProtocolSas, kProtocolSata)) bits |= 1;
  if (Differ(a, b, kMediumMask, kMediumRotating, kMediumSolidState)) bits |= 2;
  if (limits.sectorSize == 4096 && ((a ^ b) & k4kSectors)) bits |= 4;
  bool oemCompared = (limits.options & manufacturing_page10::kOptFeature) &&
                     !(limits.options & manufacturing_page10::kOptFeatureNoMixCheck);
  if (oemCompared && ((source.oemAttributes ^ candidate.oemAttributes) & kOemAttribute)) bits |= 8;
  return bits;
}

LibStatus CompareSpareForMix(LibContext* context, const LibHandle* adapter, LibHandle volume, LibHandle disk,
                             const RaidLimits& limits, bool* mismatch, uint32_t* bits) {
  *mismatch = false;
  *bits = 0;
  // The third field 1 asks for the volume's own attributes. A refused answer here does not end the
  // comparison; it only keeps *bits at 0.
  RaidCompatibilityQuery own{volume, 0, 1};
  RaidCompatibilityResult source{};
  LibStatus sourceStatus = RaidCompatibilityCheck(context, adapter, &own, &source);
  if (sourceStatus != kLibOk && sourceStatus != kLibRaidActionFailed) return sourceStatus;
  RaidCompatibilityQuery query{volume, disk, 0};
  RaidCompatibilityResult candidate{};
  LibStatus status = RaidCompatibilityCheck(context, adapter, &query, &candidate);
  // A check the controller refused counts as compatible.
  if (status == kLibRaidActionFailed) return kLibOk;
  if (status != kLibOk) return status;
  // Without the source attributes the bits stay 0, so *mismatch then follows only the controller's
  // incompatible state.
  if (sourceStatus == kLibOk) *bits = MixMismatch(source, candidate, limits);
  *mismatch = candidate.state == compatibility_data::kStateIncompatible || *bits != 0;
  return kLibOk;
}

// Runs on SAS adapters only. Members that are not devices of this adapter count as neither
// rotating nor solid state, so a request with no such devices also skips the check when page 4
// allows the mix for SSDs.
LibStatus CheckProtocolMix(CreateCheckRun& run) {
  if (!run.SasAdapter()) return kLibOk;
  bool anyRotating = false;
  for (uint32_t i = 0; i < run.MemberCount(); ++i) {
    DeviceRecord* device = run.Member(i);
    if (device != nullptr && !IsNonRotating(device->info.bytes + device_info::kDevicePart)) anyRotating = true;
  }
  if (!anyRotating && (run.limits.page4Flags & manufacturing_page4::kProtocolMixAllowedSsd)) return kLibOk;
  LibHandle adapter = run.adapter->header.handle;
  Protocol kind = Protocol::kNone;
  LibStatus result = kLibOk;
  // A member whose SAS device page cannot be read is skipped. A member with no known protocol is
  // listed and does not set the running kind. The first member that differs from the kind returns
  // the mix problem at once, in place of any earlier result.
  for (uint32_t i = 0; i < run.MemberCount(); ++i) {
    DeviceRecord* device = run.Member(i);
    if (device == nullptr) continue;
    Protocol protocol = Protocol::kNone;
    if (ReadProtocol(run.context, &adapter, DeviceDevHandle(device), &protocol) != kLibOk) continue;
    if (protocol == Protocol::kNone) {
      LibStatus added = run.Problem(kProblemMember, MemberProblemValue(kMemberProtocol, device));
      if (EndsCheck(added)) return added;
      // Keeps the latest Problem answer, so a listed protocol problem is reported even when no mix
      // is found.
      result = added;
      continue;
    }
    if (kind == Protocol::kNone) {
      kind = protocol;
    } else if (protocol != kind) {
      return run.Problem(kProblemProtocolMix, 0);
    }
  }
  return result;
}

LibStatus CheckMixRules(CreateCheckRun& run) {
  LibHandle adapter = run.adapter->header.handle;
  // Members that are no device of this adapter were listed already.
  if (run.Member(0) == nullptr) return kLibOk;
  // Each candidate against member 0, up to the first the controller calls
  // not compatible. A check the controller refused counts as compatible
  // and brings no attributes.
  RaidCompatibilityResult answers[kMaxVolumeMembers] = {};
  // answered counts only answered checks. Refused checks reuse the same slot, so
  // answers[0..answered) are all real answers. The loop stops after the first incompatible answer,
  // which is itself counted. The bound on i keeps answered below kMaxVolumeMembers.
  uint32_t answered = 0;
  bool asked = false;
  bool incompatible = false;
  for (uint32_t i = 1; i < run.MemberCount() && i < kMaxVolumeMembers && !incompatible; ++i) {
    if (run.Member(i) == nullptr) continue;
    asked = true;
    RaidCompatibilityQuery query{run.MemberHandle(0), run.MemberHandle(i), 0};
    RaidCompatibilityResult& candidate = answers[answered];
    LibStatus status = RaidCompatibilityCheck(run.context, &adapter, &query, &candidate);
    if (status == kLibRaidActionFailed) continue;
    if (status != kLibOk) return status;
    ++answered;
    incompatible = candidate.state == compatibility_data::kStateIncompatible;
  }
  // No other member was a device of this adapter, so nothing was compared.
  if (!asked) return kLibOk;
  // Then the source's own attributes, held against every candidate's: the
  // controller's word alone does not decide whether the members mix.
  RaidCompatibilityQuery own{run.MemberHandle(0), 0, 1};
  RaidCompatibilityResult source{};
  LibStatus status = RaidCompatibilityCheck(run.context, &adapter, &own, &source);
  if (status != kLibOk && status != kLibRaidActionFailed) return status;
  // When the source attributes were refused, the bits stay 0 and only the incompatible answer can
  // raise the problem. The value ORs the bits across candidates: one differing in protocol (1) and
  // another in medium (2) give 3.
  uint32_t bits = 0;
  if (status == kLibOk) {
    for (uint32_t k = 0; k < answered; ++k) bits |= MixMismatch(source, answers[k], run.limits);
  }
  if (incompatible || bits != 0) return run.Problem(kProblemMix, bits);
  return kLibOk;
}

// Compares every pair i<j of this adapter's devices. The slot is checked first, so enclosure pages
// are read only for matching slots. Slot 5 in two enclosures with different logical identifiers
// passes. Only the first duplicate pair is listed. Its value has the enclosure handle in the high
// 16 bits: enclosure 2, slot 5 gives 0x00020005.
LibStatus CheckDuplicateSlots(CreateCheckRun& run) {
  LibHandle adapter = run.adapter->header.handle;
  for (uint32_t i = 0; i < run.MemberCount(); ++i) {
    DeviceRecord* first = run.Member(i);
    if (first == nullptr) continue;
    for (uint32_t j = i + 1; j < run.MemberCount(); ++j) {
      DeviceRecord* second = run.Member(j);
      if (second == nullptr) continue;
      uint16_t slot = GetLe16(first->info.bytes, device_info::kSlot);
      if (slot != GetLe16(second->info.bytes, device_info::kSlot)) continue;
      uint16_t enclosure = GetLe16(first->info.bytes, device_info::kEnclosureHandle);
      if (!SameEnclosure(run.context, &adapter, enclosure,
                         GetLe16(second->info.bytes, device_info::kEnclosureHandle))) {
        continue;
      }
      return run.Problem(kProblemSameSlot, (static_cast<uint32_t>(enclosure) << 16) | slot);
    }
  }
  return kLibOk;
}

// Reads each member's SAS device page 0 afresh instead of using device info. It compares the
// enclosure handle and slot as one packed word, not the enclosure's logical identifier. Members
// whose page cannot be read are left out of seen.
LibStatus CheckDuplicateDevHandleSlots(CreateCheckRun& run) {
  if (!run.SasAdapter()) return kLibOk;
  LibHandle adapter = run.adapter->header.handle;
  uint32_t seen[kMaxVolumeMembers] = {};
  uint32_t count = 0;
  for (uint32_t i = 0; i < run.MemberCount() && i < kMaxVolumeMembers; ++i) {
    DeviceRecord* device = run.Member(i);
    if (device == nullptr) continue;
    uint8_t page[sas_device_page0::kSize] = {};
    uint32_t size = sizeof(page);
    if (ConfigPageReadCore(run.context, &adapter, kPageAddressForm2 | DeviceDevHandle(device), kPageTypeExtended, 0,
                           kExtPageSasDevice, kReadCurrent, page, &size) != kLibOk) {
      continue;
    }
    uint32_t place = (static_cast<uint32_t>(GetLe16(page, sas_device_page0::kEnclosureHandle)) << 16) |
                     GetLe16(page, sas_device_page0::kSlot);
    for (uint32_t k = 0; k < count; ++k) {
      if (seen[k] == place) return run.Problem(kProblemDevHandleSlot, place);
    }
    seen[count++] = place;
  }
  return kLibOk;
}

// Members that are not devices of this adapter are ignored. The problem needs at least one
// rotating and one non-rotating member, and is skipped when page 4 allows the mix.
LibStatus CheckMediaMix(CreateCheckRun& run) {
  if (!run.SasAdapter() || (run.limits.page4Flags & manufacturing_page4::kMediaMixAllowed)) return kLibOk;
  bool rotating = false;
  bool solidState = false;
  for (uint32_t i = 0; i < run.MemberCount(); ++i) {
    DeviceRecord* device = run.Member(i);
    if (device == nullptr) continue;
    if (IsNonRotating(device->info.bytes + device_info::kDevicePart)) {
      solidState = true;
    } else {
      rotating = true;
    }
  }
  return rotating && solidState ? run.Problem(kProblemMediaMix, 0) : kLibOk;
}
