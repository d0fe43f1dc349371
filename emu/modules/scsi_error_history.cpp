// READ BUFFER in the error history mode (0x1C), as a module that speaks SAS
// answers it: the directory (buffer ID 0x00, or 0x01 with a new snapshot),
// two history buffers, 0x10 the event log (`event-log-sectors` x 512
// bytes) and 0x11 the panics (the dumps of the panic slots that hold one,
// in slot order), and 0xFE / 0xFF, which clear the I_T nexus (0xFF also
// releases the snapshot), move no data and leave the history as it is. A
// buffer is read from the CDB's offset, at most the allocation length. A
// SATA module's translation layer and a volume keep no error history
// (invalid opcode).
#include <cstdio>

#include "emu/modules/panic_slots.h"
#include "emu/modules/scsi_identity.h"
#include "emu/modules/scsi_bytes.h"
#include "emu/modules/scsi_layouts.h"
#include "emu/modules/scsi_target.h"

namespace emu {
namespace {

using Bytes = std::vector<uint8_t>;
using scsi_bytes::PutBe;
using scsi_bytes::GetBe;
using scsi_bytes::Check;
namespace rb = scsi::read_buffer;

constexpr uint8_t kEventLogBuffer = 0x10;
constexpr uint8_t kPanicBuffer = 0x11;
constexpr uint32_t kSectorBytes = 512;

// The event log: a readable line naming the module, then bytes made from
// its world wide name.
Bytes EventLog(const ModuleModel& m) {
  Bytes log(static_cast<size_t>(m.eventLogSectors) * kSectorBytes, 0);
  char line[96];
  int n = std::snprintf(line, sizeof line, "EVENT LOG module %u serial %s\n", m.slot, m.serial.c_str());
  uint64_t state = m.wwn ^ 0x5A5A;
  for (size_t at = 0; at < log.size(); ++at) {
    if (at < static_cast<size_t>(n)) {
      log[at] = static_cast<uint8_t>(line[at]);
    } else {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      log[at] = static_cast<uint8_t>(state >> 56);
    }
  }
  return log;
}

Bytes Panics(const ModuleModel& m) {
  Bytes all;
  for (uint32_t slot = 0; slot < kPanicSlots; ++slot) {
    if (!m.panicSlots[slot].valid) continue;
    Bytes dump = PanicDump(m, slot);
    all.insert(all.end(), dump.begin(), dump.end());
  }
  return all;
}

Bytes Directory(const ModuleModel& m) {
  const uint8_t ids[] = {kEventLogBuffer, kPanicBuffer};
  Bytes data(rb::kHeaderBytes + sizeof ids * rb::kEntryBytes, 0);
  std::string vendor = Padded(ModuleVendor(m), 8);
  for (size_t i = 0; i < vendor.size(); ++i) data[rb::kVendor + i] = static_cast<uint8_t>(vendor[i]);
  PutBe(&data, rb::kDirectoryLength, sizeof ids * rb::kEntryBytes, 2);
  for (size_t i = 0; i < sizeof ids; ++i) {
    size_t at = rb::kHeaderBytes + i * rb::kEntryBytes;
    data[at + rb::kEntryId] = ids[i];
    data[at + rb::kEntryFormat] = 0;
    size_t size = ids[i] == kEventLogBuffer ? EventLog(m).size() : Panics(m).size();
    PutBe(&data, at + rb::kEntryLength, size, 4);
  }
  return data;
}

}  // namespace

ScsiOutcome ReadBuffer(ScsiTarget& t, const Bytes& cdb, const Bytes&) {
  if (t.module == nullptr || !ModuleIsSas(*t.module)) return Check(kInvalidOpcode);
  if ((cdb[rb::kMode] & rb::kModeMask) != rb::kErrorHistory) return Check(kInvalidFieldInCdb);
  uint8_t id = cdb[rb::kBufferId];
  Bytes buffer;
  switch (id) {
    case rb::kDirectory:
    case rb::kDirectorySnapshot: buffer = Directory(*t.module); break;
    case kEventLogBuffer: buffer = EventLog(*t.module); break;
    case kPanicBuffer: buffer = Panics(*t.module); break;
    case rb::kClearNexus:
    case rb::kReleaseSnapshot: return ScsiOutcome{};
    default: return Check(kInvalidFieldInCdb);
  }
  uint32_t offset = GetBe(cdb, rb::kOffset, 3);
  if (offset > buffer.size()) return Check(kInvalidFieldInCdb);
  uint32_t allocation = GetBe(cdb, rb::kAllocation, 3);
  Bytes data(buffer.begin() + offset, buffer.end());
  if (data.size() > allocation) data.resize(allocation);
  ScsiOutcome outcome;
  outcome.dataIn = std::move(data);
  return outcome;
}

}  // namespace emu
