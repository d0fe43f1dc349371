#include "app/logs/smart_log_collect.h"

#include "app/card/device_protocol.h"
#include "app/card/module_scsi.h"
#include "app/card/slot_naming.h"
#include "app/logs/smart_log_file.h"
#include "app/logs/smart_log_read.h"
#include "app/logs/ssd_event_log_text.h"
#include "app/shell/app_buffer.h"
#include "app/shell/console.h"
#include "app/shell/staged_file.h"
#include "app/shell/utility_names.h"
#include "cardlib/libzk.h"

namespace {

// Every part of the name but the byte that is not used.
constexpr LogNameOptions kSmartLogNameOptions = {1, 1, 1, 1, 1, 0, 1};
constexpr uint8_t kErrorHistoryBufferId = 16;

// Each collector answers true when its logs were collected (or empty);
// *stop is set where the command gives up at once (no name, no file, no
// memory for a module that speaks SAS).

// The file's path for a log of the slot: the generated name in the
// directory, named by the protocol the collector was chosen by. False after
// the message when either cannot be made.
bool LogPath(const SmartLogSlot& slot, const char* prefix, uint32_t protocol, const GetSmartLogOptions& options,
             char* path) {
  char name[kLogFileNameSize] = {};
  if (BuildLogFileName(slot.vx, slot.ssd, prefix, slot.number, protocol, *slot.names, kSmartLogNameOptions, name) !=
          0 ||
      !JoinLogPath(options.path, name, path)) {
    ConsolePrint("Failed to generate file name for SSD at Cage %02x Location = %s\n", slot.cage, slot.location);
    return false;
  }
  return true;
}

// True when the log was collected or was empty.
bool CollectSsdEventLog(const SmartLogSlot& slot, const char* path) {
  AppBuffer log;
  uint32_t sectors = 0;
  if (ReadSmartLog(slot.vx, slot.ssd, kSsdEventLogAddress, &log, &sectors) != 0) {
    ConsolePrint("Failed collection of SSD Event Logs for Cage = %02x Location = %s\n", slot.cage, slot.location);
    return false;
  }
  // An empty log leaves no file, and says so as the system event log does:
  // the user would otherwise look for a file that was never meant to be.
  if (sectors == 0) {
    ConsolePrint("No SSD Event Logs present for Cage = %02x Location = %s\n", slot.cage, slot.location);
    return true;
  }
  if (WriteSsdEventLogText(path, log.get(), sectors) != 0) return false;
  ConsolePrint("Successfully collected SSD Event Logs for Cage = %02x Location = %s\n", slot.cage, slot.location);
  return true;
}

bool CollectSystemEventLog(const SmartLogSlot& slot, const char* path) {
  AppBuffer log;
  uint32_t sectors = 0;
  if (ReadSmartLog(slot.vx, slot.ssd, kSystemEventLogAddress, &log, &sectors) != 0) {
    ConsolePrint("Failed collection of System Event Logs for Cage = %02x Location = %s\n", slot.cage,
                 slot.location);
    return false;
  }
  if (sectors == 0) {
    ConsolePrint("No System Event Logs present for Cage = %02x Location = %s\n", slot.cage, slot.location);
    return true;
  }
  if (!SaveSmartLogFile(path, log, sectors, "System Event Log")) return false;
  ConsolePrint("Successfully collected System Event Logs for Cage = %02x Location = %s\n", slot.cage, slot.location);
  return true;
}

bool CollectSataLogs(const SmartLogSlot& slot, const GetSmartLogOptions& options, bool* stop) {
  char path[kLogFileNameSize] = {};
  if (!LogPath(slot, "SSDEventLog", kProtocolSata, options, path)) return !(*stop = true);
  bool collected = CollectSsdEventLog(slot, path);
  if (!LogPath(slot, "SystemEventLog", kProtocolSata, options, path)) return !(*stop = true);
  return CollectSystemEventLog(slot, path) && collected;
}

}  // namespace

bool CollectSasLog(const SmartLogSlot& slot, const GetSmartLogOptions& options, bool* stop) {
  char path[kLogFileNameSize] = {};
  if (!LogPath(slot, "SAS_SMARTLog", kProtocolSas, options, path)) return !(*stop = true);
  StagedFile file;
  if (!file.Open(path, "wb+")) {
    ConsolePrint("\n%s: Error opening a file. Name: %s.\n", kUtilityTitle, path);
    return !(*stop = true);
  }
  AppBuffer history(kErrorHistorySize);
  if (!history) {
    ConsolePrint("\n%s: Insufficient memory.\n", kUtilityTitle);
    return !(*stop = true);
  }
  if (ReadErrorHistory(slot.ssd, kErrorHistoryBufferId, history.get()) != 0) {
    ConsolePrint("Failed to get Event log for Cage %02x Location = %s\n", slot.cage, slot.location);
    return false;
  }
  if (!file.Write(history.get(), kErrorHistorySize) || !file.Close()) {
    ConsolePrint("Failed writing Event logs from Cage %02x Location = %s\n", slot.cage, slot.location);
    return false;
  }
  if (!file.Commit()) return false;
  ConsolePrint("Successfully extracted Event log for SSD = %04x Cage = %02x Location = %s\n", slot.number, slot.cage,
               slot.location);
  return true;
}

uint32_t CollectSlotLogs(uint32_t adapterIndex, const GetSmartLogOptions& options) {
  CardInfo info{};
  uint32_t status = GetCardInfo(adapterIndex, &info);
  if (status != 0) {
    ConsolePrint("ERROR: Failed to get VX Info. Status %02X\n", status);
    return 1;
  }
  uint32_t vx = info.adapterInfo.adapterHandle;
  // Every message and file name gives the slots as read here, once.
  const SlotNamer names;
  bool allCollected = true;
  for (uint32_t number = 0; number < kCardModuleSlots; ++number) {
    uint32_t ssd = kNoModuleHandle;
    uint32_t lookup = LibZKFindSSDHandle(vx, number, &ssd);
    if (lookup == kModuleNotThere) continue;
    if (options.allSlots == 0 && number != options.slot) continue;
    auto place = static_cast<uint16_t>(number);
    if (lookup != kModuleFound) {
      // A slot whose lookup failed may hold a module: its logs were not
      // collected, which is not an empty slot's silence.
      PrintSlotNotRead(names, number);
      if (options.allSlots == 0) return 1;
      allCollected = false;
      continue;
    }
    uint32_t protocol = 0;
    if (GetDeviceProtocol(number, &protocol) != 0) {
      if (options.allSlots == 0) return 1;
      allCollected = false;
      continue;
    }
    SmartLogSlot slot{&names, vx, ssd, number, names.Cage(place), names.Location(place)};
    bool stop = false;
    if (protocol == kProtocolSata) {
      allCollected = CollectSataLogs(slot, options, &stop) && allCollected;
    } else if (protocol == kProtocolSas) {
      allCollected = CollectSasLog(slot, options, &stop) && allCollected;
    } else {
      ConsolePrint("No SATA/SAS devices found at Cage = %02x Location = %s\n", slot.cage, slot.location);
    }
    if (stop) return 1;
    // One slot: the command ends with it, whatever came of it.
    if (options.allSlots == 0) return allCollected ? 0 : 1;
  }
  if (options.allSlots == 0) {
    ConsolePrint("Invalid Slot Number\n");
    return 1;
  }
  return allCollected ? 0 : 1;
}
