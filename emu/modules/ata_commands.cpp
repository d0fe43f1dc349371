// The module's ATA commands, by command code (FIS byte 2), and what every
// command goes through: a refusing module aborts all of them, a locked one
// those that change the medium or its firmware; the controller checks the
// direction flags against the command's data phase before the module sees
// it; the module's answer becomes the status FIS (0x50, or 0x51 with error
// 0x04 aborted) and the data moved. Every command the module ran is
// recorded in its run state. A command without a row is aborted as a
// device that does not support it would.
#include "emu/modules/ata_commands.h"

#include <algorithm>

#include "emu/modules/ata_command_set.h"
#include "emu/modules/ata_layouts.h"
#include "emu/controller/handlers.h"

namespace emu {
namespace {

// The direction bits of the passthrough request's flags as DirectionAllows reads them: the read
// bit permits data in, the write bit permits data out, and the unspecified bit lets any data phase
// through.
constexpr uint16_t kFlagRead = 0x0001;
constexpr uint16_t kFlagWrite = 0x0002;
constexpr uint16_t kFlagUnspecified = 0x0004;

// These are phase deciders for rows whose direction never depends on the FIS; the SMART row uses
// SmartDataPhase instead, which reads the FIS.
DataPhase NoData(const AtaFis&) { return DataPhase::kNone; }
DataPhase In(const AtaFis&) { return DataPhase::kIn; }
DataPhase Out(const AtaFis&) { return DataPhase::kOut; }

// The row's phase decides which direction bit the request needs and whether the host's data is
// copied in. The run function is called only when no abort condition holds.
struct AtaCommandRow {
  uint8_t code;
  DataPhase (*phase)(const AtaFis&);
  bool refusedWhenLocked;  // the command changes the medium, its size or its firmware
  AtaAnswer (*run)(AtaContext&);
};

// The commands the modules answer: one row each.
constexpr AtaCommandRow kCommands[] = {
    {ata::kIdentifyDevice, In, false, IdentifyDevice},
    {ata::kReadNativeMaxExt, NoData, false, ReadNativeMaxAddress},
    {ata::kSetMaxExt, NoData, true, SetMaxAddress},
    {ata::kDeviceReset, NoData, false, DeviceReset},
    {ata::kStandbyImmediate, NoData, false, StandbyImmediate},
    {ata::kSecurityErasePrepare, NoData, false, SecurityErasePrepare},
    {ata::kSecurityEraseUnit, Out, false, SecurityEraseUnit},
    {ata::kSecuritySetPassword, Out, true, SecuritySetPassword},
    {ata::kDownloadMicrocode, Out, true, DownloadMicrocode},
    {ata::kSmart, SmartDataPhase, false, Smart},
    {ata::kReadLogExt, In, false, ReadLogExt},
    {ata::kWriteLogExt, Out, false, WriteLogExt},
};

// Linear search where the first row with the code wins. For a code without a row it returns null,
// and ExecuteAta then treats the phase as none and aborts.
const AtaCommandRow* FindCommand(uint8_t code) {
  for (const AtaCommandRow& row : kCommands) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

// A command that moves no data passes whatever the flags say. Otherwise data in needs the read bit
// and data out the write bit; for example, flags 0x0002 with phase kIn gives 0x0002 & 0x0001 = 0,
// which is refused.
bool DirectionAllows(uint16_t flags, DataPhase phase) {
  if (phase == DataPhase::kNone || (flags & kFlagUnspecified) != 0) return true;
  return (flags & (phase == DataPhase::kIn ? kFlagRead : kFlagWrite)) != 0;
}

// The LBA and count registers are written only when the answer sets hasLba or hasCount; otherwise
// they stay zero from StatusFis.
std::vector<uint8_t> AnswerFis(const AtaAnswer& answer) {
  std::vector<uint8_t> fis = answer.ok ? StatusFis(kAtaStatusReady | kAtaStatusSeek, 0)
                                       : StatusFis(kAtaStatusReady | kAtaStatusSeek | kAtaStatusError,
                                                   kAtaErrorAbort);
  if (answer.hasLba) {
    // The 48-bit LBA is split three bytes low and three high; for example, lba 0x123456789ABC puts
    // BC 9A 78 at kLba0 and 56 34 12 at kLba3.
    for (uint32_t i = 0; i < 3; ++i) {
      fis[ata::fis::kLba0 + i] = static_cast<uint8_t>(answer.lba >> (8 * i));
      fis[ata::fis::kLba3 + i] = static_cast<uint8_t>(answer.lba >> (8 * (i + 3)));
    }
    fis[ata::fis::kDevice] = ata::fis::kDeviceLba;
  }
  if (answer.hasCount) {
    fis[ata::fis::kCount] = static_cast<uint8_t>(answer.count);
    fis[ata::fis::kCount + 1] = static_cast<uint8_t>(answer.count >> 8);
  }
  return fis;
}

}  // namespace

// Every byte is zero except the type, interrupt flag, status and error.
std::vector<uint8_t> StatusFis(uint8_t status, uint8_t error) {
  std::vector<uint8_t> fis(ata::fis::kBytes, 0);
  fis[ata::fis::kType] = ata::fis::kDeviceToHost;
  fis[ata::fis::kFlags] = ata::fis::kInterruptBit;
  fis[ata::fis::kStatus] = status;
  fis[ata::fis::kError] = error;
  return fis;
}

AtaFis DecodeFis(const std::vector<uint8_t>& bytes) {
  // Bytes past the end of a short FIS read as 0, so a truncated or empty FIS decodes as command 0
  // instead of reading out of range.
  auto at = [&](uint32_t i) -> uint64_t { return i < bytes.size() ? bytes[i] : 0; };
  AtaFis fis;
  fis.command = static_cast<uint8_t>(at(ata::fis::kCommand));
  fis.features = static_cast<uint16_t>(at(ata::fis::kFeatures) | at(ata::fis::kFeaturesHigh) << 8);
  for (uint32_t i = 0; i < 3; ++i) {
    fis.lba |= at(ata::fis::kLba0 + i) << (8 * i);
    fis.lba |= at(ata::fis::kLba3 + i) << (8 * (i + 3));
  }
  fis.device = static_cast<uint8_t>(at(ata::fis::kDevice));
  fis.count = static_cast<uint16_t>(at(ata::fis::kCount) | at(ata::fis::kCount + 1) << 8);
  return fis;
}

AtaAnswer Aborted() {
  AtaAnswer answer;
  answer.ok = false;
  return answer;
}

AtaAnswer Done() { return AtaAnswer{}; }

AtaAnswer DataIn(std::vector<uint8_t> data) {
  AtaAnswer answer;
  answer.dataIn = std::move(data);
  return answer;
}

bool AtaContext::TakeSectors(uint32_t sectors, std::vector<uint8_t>* out) const {
  // The size_t cast keeps the product from wrapping in 32 bits. Extra bytes the host sent are
  // ignored, and when too few were sent *out is left untouched.
  size_t bytes = static_cast<size_t>(sectors) * ata::kSectorBytes;
  if (dataOut.size() < bytes) return false;
  out->assign(dataOut.begin(), dataOut.begin() + static_cast<std::ptrdiff_t>(bytes));
  return true;
}

AtaResult ExecuteAta(const AtaRequest& request) {
  AtaResult result;
  AtaContext context{request.adapter, request.module, request.runtime, DecodeFis(request.fis), {}};
  const AtaFis& fis = context.fis;
  const AtaCommandRow* row = FindCommand(fis.command);
  DataPhase phase = row != nullptr ? row->phase(fis) : DataPhase::kNone;
  // The direction check comes first: a mismatch returns kIocInvalidField with no status FIS and
  // leaves no command record.
  if (!DirectionAllows(request.flags, phase)) {
    result.iocStatus = kIocInvalidField;
    return result;
  }
  if (phase == DataPhase::kOut) {
    // The data out is bounded by both the frame's data length and the bytes actually sent; for
    // example, a length of 1024 with 512 bytes sent gives 512.
    size_t given = std::min<size_t>(request.dataLength, request.dataOut.size());
    context.dataOut.assign(request.dataOut.begin(), request.dataOut.begin() + static_cast<std::ptrdiff_t>(given));
  }

  ModuleState state = request.module.state;
  AtaAnswer answer;
  // Aborted commands are never run, but they are still recorded and still update the previous
  // command below.
  if (row == nullptr || state == ModuleState::kRefusing ||
      (state == ModuleState::kLocked && row->refusedWhenLocked)) {
    answer = Aborted();
  } else {
    answer = row->run(context);
  }

  AtaCommandRecord record;
  record.command = fis.command;
  record.features = fis.features;
  record.lba = fis.lba;
  record.device = fis.device;
  record.count = fis.count;
  record.flags = request.flags;
  record.dataLength = request.dataLength;
  // bytesIn is the module's full answer, taken before the cut to the room below.
  record.bytesIn = static_cast<uint32_t>(answer.dataIn.size());
  record.bytesOut = answer.bytesOut;

  result.statusFis = AnswerFis(answer);
  record.status = result.statusFis[ata::fis::kStatus];
  record.error = result.statusFis[ata::fis::kError];
  // Data in is cut to the smaller of the frame's length and the reply room. The cut reports an
  // overrun while the status FIS still shows the module's own answer.
  size_t room = std::min<size_t>(request.dataLength, request.dataInRoom);
  if (answer.dataIn.size() > room) {
    answer.dataIn.resize(room);
    result.iocStatus = kIocDataOverrun;
  }
  // For a data-out command this counts the bytes the module took, otherwise the data in after the
  // cut.
  result.transferCount = static_cast<uint32_t>(phase == DataPhase::kOut ? answer.bytesOut : answer.dataIn.size());
  result.dataIn = std::move(answer.dataIn);
  request.runtime.commands.push_back(record);
  // A DEVICE RESET leaves the previous command as it was, so the command before the reset stays
  // the one later commands see.
  if (fis.command != ata::kDeviceReset) {
    request.runtime.previousCommand = fis.command;
    request.runtime.previousFeatures = fis.features;
  }
  return result;
}

}  // namespace emu
