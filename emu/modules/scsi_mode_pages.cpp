// MODE SENSE (10) and MODE SELECT (10), as a module that speaks SAS answers
// them: one mode page, read-write error recovery (page 1), behind a short
// block descriptor that carries the module's size. A MODE SELECT with a
// block descriptor asks for a new number of blocks (and block length); the
// module reports it from then on and the next FORMAT UNIT makes it the
// module's size. A SATA module's translation layer keeps no mode pages
// here (invalid opcode), as before.
#include "emu/modules/scsi_bytes.h"
#include "emu/modules/scsi_layouts.h"
#include "emu/modules/scsi_target.h"

namespace emu {
namespace {

using Bytes = std::vector<uint8_t>;
using scsi_bytes::PutBe;
using scsi_bytes::GetBe;
using scsi_bytes::Check;
namespace m = scsi::mode;

constexpr uint32_t kBlocksMax = 0xFFFFFFFF;     // a short descriptor's "more than it holds"
constexpr uint32_t kBlockLengthMask = 0xFFFFFF;

bool SpeaksSas(const ScsiTarget& t) { return t.module != nullptr && ModuleIsSas(*t.module); }

uint64_t ReportedBlocks(const ModuleModel& module) {
  return module.modeBlocks != 0 ? module.modeBlocks : module.maxSectors;
}

uint32_t ReportedBlockLength(const ModuleModel& module) {
  return module.modeBlocks != 0 ? module.modeBlockLength : module.blockLength;
}

}  // namespace

ScsiOutcome ModeSense10(ScsiTarget& t, const Bytes& cdb, const Bytes&) {
  if (!SpeaksSas(t)) return Check(kInvalidOpcode);
  uint8_t page = cdb[m::kPageControl] & m::kPageCodeMask;
  uint8_t control = static_cast<uint8_t>(cdb[m::kPageControl] >> m::kPageControlShift);
  if ((page != m::kErrorRecoveryPage && page != m::kAllPages) || cdb[m::kSubpage] != 0) {
    return Check(kInvalidFieldInCdb);
  }
  const bool changeable = control == m::kChangeableValues;
  const bool withDescriptor = (cdb[m::kCdbFlags] & m::kDisableBlockDescriptors) == 0;
  Bytes data(m::kHeaderBytes, 0);
  if (withDescriptor) {
    PutBe(&data, m::kDescriptorLength, m::kDescriptorBytes, 2);
    Bytes descriptor(m::kDescriptorBytes, 0);
    // The size can be changed: all bits of both fields in the changeable values.
    uint64_t blocks = changeable ? kBlocksMax : ReportedBlocks(*t.module);
    PutBe(&descriptor, m::kBlocks, blocks > kBlocksMax ? kBlocksMax : blocks, 4);
    PutBe(&descriptor, m::kBlockLength, changeable ? kBlockLengthMask : ReportedBlockLength(*t.module), 3);
    data.insert(data.end(), descriptor.begin(), descriptor.end());
  }
  Bytes recovery(2 + m::kErrorRecoveryLength, 0);
  recovery[0] = m::kPageSaveable | m::kErrorRecoveryPage;
  recovery[1] = m::kErrorRecoveryLength;
  recovery[2] = m::kRecoveryFlags;  // changeable too
  if (!changeable) recovery[3] = m::kReadRetries;
  data.insert(data.end(), recovery.begin(), recovery.end());
  PutBe(&data, m::kDataLength, data.size() - 2, 2);
  uint32_t allocation = GetBe(cdb, m::kLength, 2);
  if (data.size() > allocation) data.resize(allocation);
  ScsiOutcome outcome;
  outcome.dataIn = std::move(data);
  return outcome;
}

ScsiOutcome ModeSelect10(ScsiTarget& t, const Bytes& cdb, const Bytes& dataOut) {
  if (!SpeaksSas(t)) return Check(kInvalidOpcode);
  if ((cdb[m::kCdbFlags] & m::kPageFormat) == 0) return Check(kInvalidFieldInCdb);
  uint32_t length = GetBe(cdb, m::kLength, 2);
  if (length == 0) return ScsiOutcome{};
  if (dataOut.size() < length || length < m::kHeaderBytes) return Check(kParameterListLengthError);
  Bytes list(dataOut.begin(), dataOut.begin() + length);
  if (GetBe(list, m::kDataLength, 2) != 0 || (list[m::kLongLba] & 0x01) != 0) {
    return Check(kInvalidFieldInParameterList);
  }
  uint32_t descriptorLength = GetBe(list, m::kDescriptorLength, 2);
  if (descriptorLength != 0 && descriptorLength != m::kDescriptorBytes) return Check(kInvalidFieldInParameterList);
  if (m::kHeaderBytes + descriptorLength > length) return Check(kParameterListLengthError);
  uint64_t blocks = 0;
  uint32_t blockLength = 0;
  if (descriptorLength != 0) {
    blocks = GetBe(list, m::kHeaderBytes + m::kBlocks, 4);
    blockLength = GetBe(list, m::kHeaderBytes + m::kBlockLength, 3);
    if (blocks == kBlocksMax) blocks = t.module->nativeSectors;
    if (blocks > t.module->nativeSectors) return Check(kInvalidFieldInParameterList);
    if (blockLength != 0 && blockLength != 512 && blockLength != 4096) return Check(kInvalidFieldInParameterList);
  }
  // The pages: only the error recovery page, whole, without PS.
  for (size_t at = m::kHeaderBytes + descriptorLength; at < length;) {
    if (at + 2 > length) return Check(kParameterListLengthError);
    if ((list[at] & m::kPageSaveable) != 0 || (list[at] & m::kPageCodeMask) != m::kErrorRecoveryPage ||
        list[at + 1] != m::kErrorRecoveryLength) {
      return Check(kInvalidFieldInParameterList);
    }
    at += 2 + list[at + 1];
    if (at > length) return Check(kParameterListLengthError);
  }
  if (descriptorLength != 0) {
    // Blocks 0 keep the size; a block length of 0 keeps the length.
    ModuleModel& module = *t.module;
    uint64_t size = blocks != 0 ? blocks : ReportedBlocks(module);
    uint32_t unit = blockLength != 0 ? blockLength : ReportedBlockLength(module);
    if (size == module.maxSectors && unit == module.blockLength) {
      module.modeBlocks = 0;
      module.modeBlockLength = 0;
    } else {
      module.modeBlocks = size;
      module.modeBlockLength = unit;
    }
  }
  ScsiOutcome outcome;
  outcome.bytesOut = length;
  return outcome;
}

}  // namespace emu
