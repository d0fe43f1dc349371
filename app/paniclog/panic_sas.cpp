// The panic drivers for modules that speak SAS: their panics are the error
// history the module keeps (READ BUFFER), listed, copied into a file, or
// read out as a directory for the erase.
#include <string>
#include <vector>

#include "app/card/module_scsi.h"
#include "app/card/slot_naming.h"
#include "app/logs/log_file_name.h"
#include "app/paniclog/panic_log.h"
#include "app/shell/console.h"
#include "app/shell/memory_strings.h"
#include "app/shell/staged_file.h"
#include "app/shell/utility_names.h"
#include "cardlib/libzk.h"
#include "ctl/base/byte_order.h"

namespace {

constexpr uint8_t kPanicBufferId = 17;
constexpr size_t kNameSize = 512;

// The file of a module's error history: cage, location, the unit serial
// number (as AppendModuleText keeps it) and the card's SAS address.
bool SasPanicFileName(uint32_t vxHandle, uint32_t ssdHandle, uint16_t slot, const SlotNamer& names, char* name) {
  if (!names.Known()) {
    ConsolePrint("ERROR: The cage and location of SSD slot %u could not be read: the panic file is not saved.\n",
                 static_cast<unsigned>(slot));
    return false;
  }
  uint8_t serial[kSerialNumberSize] = {};
  if (ScsiSerialNumber(ssdHandle, serial) != 0) {
    ConsolePrint("Could not get SAS Drive Unique ID\n");
    return false;
  }
  uint32_t sasHigh = 0;
  uint32_t sasLow = 0;
  if (!ReadCardSasAddress(vxHandle, &sasHigh, &sasLow)) {
    ConsolePrint("Failed to get VX Info\n");
    return false;
  }
  std::string kept;
  AppendModuleText(&kept, serial, sizeof serial);
  char work[kNameSize] = {};
  size_t length = FormatString(work, sizeof work, "%02x_%s_%s_%x%x.bin", names.Cage(slot), names.Location(slot),
                               kept.c_str(), sasHigh, sasLow);
  if (length + 1 >= sizeof work) return false;
  StripBlanks(work, name);
  return true;
}

}  // namespace

// The slot names are read once, when the command begins. A single directory buffer serves every
// module. PanicModuleOf marks a failed lookup and passes over an empty slot silently. A failed
// query marks the run failed, and the loop goes on with the next slot.
uint32_t QuerySasPanics(uint32_t vxHandle) {
  const SlotNamer namer;
  bool failed = false;
  std::vector<uint8_t> directory(kErrorDirectorySize, 0);
  for (uint16_t slot = 0; slot < kCardModuleSlots; ++slot) {
    uint32_t ssdHandle = 0;
    if (!PanicModuleOf(vxHandle, slot, namer, &ssdHandle, &failed)) continue;
    if (PrintErrorHistory(ssdHandle, directory.data(), slot) != 0) {
      ConsolePrint("Failed querying panic for Cage = %02x Location = %s\n", namer.Cage(slot), namer.Location(slot));
      failed = true;
    }
  }
  return failed ? 1 : 0;
}

// Any failure on one module marks the run failed and moves on to the next slot, so the other
// modules are still saved.
uint32_t ExtractSasPanics(uint32_t vxHandle) {
  const SlotNamer namer;
  bool failed = false;
  std::vector<uint8_t> history(kErrorHistorySize, 0);
  for (uint16_t slot = 0; slot < kCardModuleSlots; ++slot) {
    uint32_t ssdHandle = 0;
    if (!PanicModuleOf(vxHandle, slot, namer, &ssdHandle, &failed)) continue;
    char name[kNameSize] = {};
    if (!SasPanicFileName(vxHandle, ssdHandle, slot, namer, name)) {
      failed = true;
      continue;
    }
    // The buffer is cleared before each read, so data from the module before cannot reach this
    // module's file.
    MemSet(history.data(), 0, history.size());
    if (ReadErrorHistory(ssdHandle, kPanicBufferId, history.data()) != 0) {
      ConsolePrint("Failed to Extract Panic log from SSD %04x\n", ssdHandle);
      failed = true;
      continue;
    }
    StagedFile file;
    if (!file.Open(name, "wb+")) {
      ConsolePrint("\n%s: Error opening a file. Name: %s.\n", kUtilityTitle, name);
      failed = true;
      continue;
    }
    // The whole kErrorHistorySize bytes are written, whatever the history holds. The file is
    // committed only after both the write and the close succeed.
    if (!file.Write(history.data(), kErrorHistorySize) || !file.Close()) {
      ConsolePrint("Failed writing Panic logs for Cage %02x Location = %s\n", namer.Cage(slot), namer.Location(slot));
      failed = true;
      continue;
    }
    if (!file.Commit()) {
      failed = true;
      continue;
    }
    // The success line comes only after Commit, so it names a file that was kept.
    ConsolePrint("Successfully extracted Panic log for SSD = %02x Cage = %02x Location = %s\n", slot, namer.Cage(slot),
                 namer.Location(slot));
  }
  return failed ? 1 : 0;
}

// The status of ReadErrorHistoryDir alone decides whether the slot is reported as erased or as
// failed.
uint32_t EraseSasPanics(uint32_t vxHandle) {
  const SlotNamer namer;
  bool failed = false;
  for (uint16_t slot = 0; slot < kCardModuleSlots; ++slot) {
    uint32_t ssdHandle = 0;
    if (!PanicModuleOf(vxHandle, slot, namer, &ssdHandle, &failed)) continue;
    ConsolePrint("Cage = %02x Location = %s, checking for valid panics...\n", namer.Cage(slot), namer.Location(slot));
    if (ReadErrorHistoryDir(ssdHandle) == 0) {
      ConsolePrint("Successfully erased panic for Cage = %02x Location = %s\n", namer.Cage(slot), namer.Location(slot));
    } else {
      ConsolePrint("Failed erasing panic for Cage = %02x Location = %s\n", namer.Cage(slot), namer.Location(slot));
      failed = true;
    }
  }
  return failed ? 1 : 0;
}
