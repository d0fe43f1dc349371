// The SCSI command set of the card's targets. A module answers as a SAS
// controller's SCSI/ATA translation presents a SATA disk (vendor "ATA",
// product and revision from the ATA model and firmware, the serial number
// in the vendor-specific bytes 36-55); a module that speaks SAS names its
// maker and answers LOG SENSE and READ BUFFER of its error history; a
// volume answers with the controller's own vendor and product text. Later
// commands are added to the table at the end (the ones that take data live
// in scsi_write_commands.cpp).
#include <algorithm>

#include "emu/modules/scsi_identity.h"
#include "emu/modules/scsi_bytes.h"
#include "emu/modules/scsi_layouts.h"
#include "emu/modules/scsi_log_pages.h"
#include "emu/modules/scsi_target.h"

namespace emu {
namespace {

using Bytes = std::vector<uint8_t>;
using scsi_bytes::PutBe;
using scsi_bytes::GetBe;
using scsi_bytes::Check;

// Copies the text's bytes from `at` and stops at the vector's end. It adds no padding and no
// terminator, so the bytes past the text keep whatever they held, which is zero in freshly built
// pages.
void PutText(Bytes* v, size_t at, const std::string& text) {
  for (size_t i = 0; i < text.size() && at + i < v->size(); ++i) (*v)[at + i] = static_cast<uint8_t>(text[i]);
}

// A GOOD status carrying the given data; the outcome's other fields stay zero or empty.
ScsiOutcome Good(Bytes data = {}) { return ScsiOutcome{kScsiGood, std::move(data), 0, {}}; }

// The CDB size an opcode's group needs (0: a group this target does not know).
uint32_t CdbSize(uint8_t opcode) {
  // The top three opcode bits are the group code. For example, 0x12 >> 5 = 0 needs 6 bytes and
  // 0x9E >> 5 = 4 needs 16. Every opcode in kCommands falls in a group listed here.
  switch (opcode >> 5) {
    case 0: return 6;
    case 1:
    case 2: return 10;
    case 4: return 16;
    case 5: return 12;
    default: return 0;
  }
}

uint64_t LastLba(const ScsiTarget& t) {
  // A module reports its current maximum, which SET MAX ADDRESS can lower below the native
  // capacity. A maximum of 0 gives last LBA 0 instead of wrapping.
  if (t.module != nullptr) return t.module->maxSectors == 0 ? 0 : t.module->maxSectors - 1;
  return t.volume->maxLba;
}

// Volumes always answer with 512-byte blocks.
uint32_t BlockLength(const ScsiTarget& t) { return t.module != nullptr ? t.module->blockLength : 512; }

std::string Serial(const ScsiTarget& t) {
  return t.module != nullptr ? Padded(t.module->serial, 20) : VolumeSerial(*t.volume);
}

Bytes StandardInquiry(const ScsiTarget& t) {
  namespace q = scsi::inquiry;
  Bytes data(q::kStandardBytes, 0);
  data[q::kVersion] = t.module != nullptr ? kModuleScsiVersion : kVolumeScsiVersion;
  data[q::kResponseFormat] = 0x02;
  // The additional length counts the bytes after byte 4: 96 - 5 = 91.
  data[q::kAdditionalLength] = static_cast<uint8_t>(q::kStandardBytes - 5);
  data[q::kFlags7] = 0x02;
  if (t.module != nullptr) {
    PutText(&data, q::kVendor, Padded(ModuleVendor(*t.module), 8));
    PutText(&data, q::kProduct, ModuleProduct(*t.module));
    PutText(&data, q::kRevision, ModuleRevision(*t.module));
    PutText(&data, q::kVendorSerial, Padded(t.module->serial, q::kVendorSerialBytes));
    // Bit 0 stays clear, which the layout defines as the module having ATA security.
    data[q::kVendorFlags] = 0x00;
  } else {
    PutText(&data, q::kVendor, Padded(kVolumeVendor, 8));
    PutText(&data, q::kProduct, Padded(kVolumeProduct, 16));
    PutText(&data, q::kRevision, Padded(kVolumeRevision, 4));
  }
  return data;
}

// Builds the 4-byte header (page code at 1, u16 length at 2) followed by the body. The length
// counts the body only: a 4-byte body gives an 8-byte page with length 4.
Bytes VpdPage(uint8_t code, Bytes body) {
  Bytes page(scsi::vpd::kData, 0);
  page[scsi::vpd::kPageCode] = code;
  PutBe(&page, scsi::vpd::kPageLength, body.size(), 2);
  page.insert(page.end(), body.begin(), body.end());
  return page;
}

Bytes Designator(uint8_t codeSet, uint8_t type, const Bytes& value) {
  Bytes d(scsi::vpd::kDescHeaderBytes + value.size(), 0);
  d[scsi::vpd::kDescCodeSet] = codeSet;
  d[scsi::vpd::kDescType] = type;  // association 0: the logical unit
  // The length field is one byte, so the value is limited to 255 bytes.
  d[scsi::vpd::kDescLength] = static_cast<uint8_t>(value.size());
  std::copy(value.begin(), value.end(), d.begin() + scsi::vpd::kDescHeaderBytes);
  return d;
}

// A T10 vendor identification first, then the NAA name: the module's world
// wide name (NAA 5, 8 bytes), the volume's WWID (NAA 6, 16 bytes).
Bytes DeviceIdPage(const ScsiTarget& t) {
  std::string vendorId;
  Bytes naa;
  if (t.module != nullptr) {
    // For a module, the vendor designator value is 8 + 40 + 20 = 68 ASCII bytes.
    vendorId = Padded(ModuleVendor(*t.module), 8) + Padded(t.module->model, 40) + Padded(t.module->serial, 20);
    naa.assign(8, 0);
    PutBe(&naa, 0, t.module->wwn, 8);
  } else {
    vendorId = Padded(kVolumeVendor, 8) + Padded(kVolumeProduct, 16) + VolumeSerial(*t.volume);
    naa.assign(16, 0);
    PutBe(&naa, 0, t.volume->wwid, 8);
    // The NAA value takes the WWID in bytes 0-7 and guid bytes 16-23 in bytes 8-15. Bytes the guid
    // lacks stay zero.
    for (size_t i = 0; i < 8 && 16 + i < t.volume->guid.size(); ++i) naa[8 + i] = t.volume->guid[16 + i];
  }
  Bytes body = Designator(2, scsi::vpd::kTypeT10Vendor, Bytes(vendorId.begin(), vendorId.end()));
  Bytes name = Designator(1, scsi::vpd::kTypeNaa, naa);
  body.insert(body.end(), name.begin(), name.end());
  return VpdPage(scsi::vpd::kDeviceId, body);
}

Bytes BlockCharacteristicsPage(const ScsiTarget& t) {
  // Offsets 4 and 7 count from the page start, so they land inside this zeroed 0x3C-byte body.
  Bytes page = VpdPage(scsi::vpd::kBlockCharacteristics, Bytes(scsi::vpd::kB1Length, 0));
  PutBe(&page, scsi::vpd::kRotationRate, 1, 2);                       // non-rotating
  page[scsi::vpd::kFormFactor] = t.module != nullptr ? 0x05 : 0x00;  // less than 1.8 inch
  return page;
}

ScsiOutcome Inquiry(ScsiTarget& t, const Bytes& cdb, const Bytes&) {
  namespace q = scsi::inquiry;
  uint32_t allocation = GetBe(cdb, q::kAllocation, 2);
  bool evpd = (cdb[q::kEvpd] & 0x01) != 0;
  uint8_t code = cdb[q::kPageCode];
  Bytes data;
  // A target that is not LUN 0 answers every INQUIRY, EVPD or not, with 36 bytes that mark no
  // logical unit.
  if (!t.lunZero) {
    data.assign(36, 0);
    data[q::kPeripheral] = q::kNoLun;
  } else if (!evpd) {
    // The standard data is only given for page code 0.
    if (code != 0) return Check(kInvalidFieldInCdb);
    data = StandardInquiry(t);
  } else {
    switch (code) {
      case scsi::vpd::kSupportedPages:
        data = VpdPage(code, {scsi::vpd::kSupportedPages, scsi::vpd::kUnitSerial, scsi::vpd::kDeviceId,
                              scsi::vpd::kBlockCharacteristics});
        break;
      case scsi::vpd::kUnitSerial: {
        std::string serial = Serial(t);
        data = VpdPage(code, Bytes(serial.begin(), serial.end()));
        break;
      }
      case scsi::vpd::kDeviceId: data = DeviceIdPage(t); break;
      case scsi::vpd::kBlockCharacteristics: data = BlockCharacteristicsPage(t); break;
      default: return Check(kInvalidFieldInCdb);
    }
  }
  // Truncates the data to the allocation length; an allocation of 0 returns no data.
  if (data.size() > allocation) data.resize(allocation);
  return Good(std::move(data));
}

ScsiOutcome ReadCapacity10(ScsiTarget& t, const Bytes&, const Bytes&) {
  Bytes data(scsi::capacity::k10Bytes, 0);
  uint64_t last = LastLba(t);
  // A last LBA above 0xFFFFFFFE is reported as 0xFFFFFFFF, telling the host to use READ CAPACITY
  // (16). For example, a last LBA of 0x100000000 reads as 0xFFFFFFFF.
  PutBe(&data, 0, last > 0xFFFFFFFEull ? 0xFFFFFFFFull : last, 4);
  PutBe(&data, 4, BlockLength(t), 4);
  return Good(std::move(data));
}

ScsiOutcome ServiceActionIn16(ScsiTarget& t, const Bytes& cdb, const Bytes&) {
  // Of this opcode's service actions, only READ CAPACITY (16) is answered.
  if ((cdb[1] & 0x1F) != scsi::kReadCapacity16Action) return Check(kInvalidFieldInCdb);
  Bytes data(scsi::capacity::k16Bytes, 0);
  PutBe(&data, 0, LastLba(t), 8);
  PutBe(&data, 8, BlockLength(t), 4);
  uint32_t allocation = GetBe(cdb, scsi::capacity::k16Allocation, 4);
  if (data.size() > allocation) data.resize(allocation);
  return Good(std::move(data));
}

// Reports the pending UNIT ATTENTION once: it clears after its last report.
SenseCode TakeUnitAttention(TargetSense* sense) {
  SenseCode code = sense->unitAttentionCode;
  // unitAttentionTimes counts the reports left. With 2, the first call leaves 1 and the attention
  // pending; the second clears it and restores every field to its default. The code is returned on
  // each call, including the last.
  if (--sense->unitAttentionTimes <= 0) {
    sense->unitAttention = false;
    sense->unitAttentionTimes = TargetSense{}.unitAttentionTimes;
    sense->unitAttentionGood = false;
    sense->unitAttentionCode = TargetSense{}.unitAttentionCode;
  }
  return code;
}

ScsiOutcome TestUnitReady(ScsiTarget&, const Bytes&, const Bytes&) { return Good(); }

// REQUEST SENSE hands over a pending unit attention as its data (and so
// clears it); otherwise "no sense".
ScsiOutcome RequestSense(ScsiTarget& t, const Bytes& cdb, const Bytes&) {
  TargetSense& sense = t.sense();
  SenseCode code;
  // With no attention pending, the default-constructed SenseCode is reported.
  if (sense.unitAttention) code = TakeUnitAttention(&sense);
  // Descriptor format is used only when both the CDB's DESC bit and the target's descriptorFormat
  // are set.
  Bytes data = BuildSense(code, (cdb[1] & 0x01) != 0 && sense.descriptorFormat);
  // REQUEST SENSE's allocation length is the single byte 4.
  if (data.size() > cdb[4]) data.resize(cdb[4]);
  return Good(std::move(data));
}

// LOG SENSE, answered by a module that speaks SAS; a SATA module's
// translation layer keeps no log pages.
ScsiOutcome LogSense(ScsiTarget& t, const Bytes& cdb, const Bytes&) {
  namespace l = scsi::log_sense;
  if (t.module == nullptr || !ModuleIsSas(*t.module)) return Check(kInvalidOpcode);
  Bytes page;
  // Only the low six bits of byte 2 select the page, so page control is ignored. A nonzero subpage
  // or a page SasLogPage rejects gives INVALID FIELD.
  if (cdb[l::kSubpage] != 0 || !SasLogPage(*t.module, cdb[l::kPageControl] & l::kPageCodeMask, &page)) {
    return Check(kInvalidFieldInCdb);
  }
  uint32_t allocation = GetBe(cdb, l::kAllocation, 2);
  if (page.size() > allocation) page.resize(allocation);
  return Good(std::move(page));
}

struct Command {
  uint8_t opcode;
  // False for REQUEST SENSE and INQUIRY, so they run normally while a unit attention is pending.
  bool reportsUnitAttention;
  ScsiOutcome (*run)(ScsiTarget&, const Bytes& cdb, const Bytes& dataOut);
};

// Run scans the whole table, so if an opcode appeared twice, the later entry would win.
constexpr Command kCommands[] = {
    {scsi::kTestUnitReady, true, TestUnitReady},
    {scsi::kRequestSense, false, RequestSense},
    {scsi::kInquiry, false, Inquiry},
    {scsi::kReadCapacity10, true, ReadCapacity10},
    {scsi::kServiceActionIn16, true, ServiceActionIn16},
    {scsi::kLogSense, true, LogSense},
    {scsi::kWriteBuffer, true, WriteBuffer},
    {scsi::kFormatUnit, true, FormatUnit},
    {scsi::kModeSense10, true, ModeSense10},
    {scsi::kModeSelect10, true, ModeSelect10},
    {scsi::kReadBuffer, true, ReadBuffer},
};

// Declared here because ExecuteScsi, outside this namespace, calls Run before its definition.
ScsiOutcome Run(ScsiTarget& target, const std::vector<uint8_t>& cdb, const std::vector<uint8_t>& dataOut);

}  // namespace

std::vector<uint8_t> BuildSense(const SenseCode& code, bool descriptorFormat) {
  if (descriptorFormat) {
    Bytes sense(scsi::sense::kDescriptorBytes, 0);
    sense[0] = scsi::sense::kDescriptor;
    sense[1] = code.key & 0x0F;
    sense[2] = code.asc;
    sense[3] = code.ascq;
    return sense;
  }
  Bytes sense(scsi::sense::kFixedBytes, 0);
  sense[0] = scsi::sense::kFixed;
  sense[2] = code.key & 0x0F;
  // The additional sense length counts the bytes after byte 7: 18 - 8 = 10.
  sense[7] = static_cast<uint8_t>(scsi::sense::kFixedBytes - 8);
  sense[12] = code.asc;
  sense[13] = code.ascq;
  return sense;
}

ScsiOutcome ExecuteScsi(ScsiTarget& target, const std::vector<uint8_t>& cdb,
                        const std::vector<uint8_t>& dataOut) {
  ScsiOutcome outcome = Run(target, cdb, dataOut);
  // Only module targets with a runtime are recorded; volume commands leave no record. Injected
  // CHECK CONDITIONs are recorded with their status too.
  if (target.module != nullptr && target.runtime != nullptr) {
    target.runtime->scsiCommands.push_back(ScsiCommandRecord{cdb, dataOut, outcome.status});
  }
  return outcome;
}

namespace {

ScsiOutcome Run(ScsiTarget& target, const std::vector<uint8_t>& cdb, const std::vector<uint8_t>& dataOut) {
  TargetSense& sense = target.sense();
  // A negative opcode arms the injected check for every command. Otherwise only a CDB whose first
  // byte matches is armed, and an empty CDB never is.
  const bool armedForThis =
      sense.checkConditionOpcode < 0 || (!cdb.empty() && cdb[0] == sense.checkConditionOpcode);
  if (sense.checkConditionTimes != 0 && armedForThis) {
    SenseCode code = sense.checkCondition;
    // A negative count fails forever; a positive one counts down and then disarms. With count 2
    // and opcode 0x12, two INQUIRYs fail, then the opcode filter resets to -1. The injection comes
    // before the opcode, length and LUN checks.
    if (sense.checkConditionTimes > 0 && --sense.checkConditionTimes == 0) {
      sense.checkCondition = {};
      sense.checkConditionOpcode = -1;
    }
    return Check(code);
  }
  const Command* command = nullptr;
  for (const Command& c : kCommands) {
    if (!cdb.empty() && c.opcode == cdb[0]) command = &c;
  }
  // An unknown opcode never reports the attention; it falls through to INVALID OPCODE and leaves
  // the attention pending.
  if (command != nullptr && command->reportsUnitAttention && sense.unitAttention) {
    bool good = sense.unitAttentionGood;
    SenseCode code = TakeUnitAttention(&sense);
    // With unitAttentionGood set, the command answers GOOD with the sense attached and never runs;
    // otherwise it answers CHECK CONDITION.
    if (!good) return Check(code);
    ScsiOutcome outcome = Good();
    outcome.sense = code;
    outcome.withSense = true;
    return outcome;
  }
  if (command == nullptr) return Check(kInvalidOpcode);
  // CdbSize returns 0 for groups it does not know, and this check lets those through.
  if (cdb.size() < CdbSize(cdb[0])) return Check(kInvalidFieldInCdb);
  // The LUN check comes after unit attention handling, so a target that is not LUN 0 still reports
  // and clears a pending attention.
  if (!target.lunZero && cdb[0] != scsi::kInquiry) return Check(kLunNotSupported);
  return command->run(target, cdb, dataOut);
}

}  // namespace
}  // namespace emu
