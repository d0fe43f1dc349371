/*
 * Parses and runs the format of one bare module. ParseFormatBare takes the slot from a prompt or
 * from the command line words and stores it in a FormatBareOptions record allocated on the command
 * context. It then asks for confirmation unless -s ends the words. ExecFormatBare takes that
 * record back, and RunFormatBare finds the slot among the controller's devices that belong to no
 * volume. A SAS module is then formatted by SCSI; any other is given the ATA security erase.
 */
#include "app/format/format_bare.h"

#include "app/card/device_protocol.h"
#include "app/format/format_prompts.h"
#include "app/shell/console.h"
#include "app/shell/keyboard_input.h"
#include "app/shell/memory_strings.h"
#include "app/shell/program_state.h"
#include "app/shell/utility_names.h"
#include "app/shell/whole_number.h"
#include "cardlib/libzk.h"
#include "ctl/base/byte_order.h"
#include "ctl/devices/device_info.h"
#include "ctl/facade/qmx.h"
#include "module_unlock_constants.h"

namespace {

// The count includes the command word itself: "-formatbare -slot 5" is 3 words, and adding "-s"
// makes 4.
constexpr int kFewestWords = 3;  // -formatbare -slot <slot>
constexpr int kMostWords = 4;    // ... -s

void PrintUsage() {
  ConsolePrint("Usage :\n    %s <-c controller # > -formatbare -slot <ssd_slot> [ -s ]\n", kProgramName);
}

void PrintInvalidFormat() {
  ConsolePrint("\n%s: Invalid command format specified on the command line.\n", kUtilityTitle);
}

int AskSlot(FormatBareOptions* options) {
  ConsolePrint("Enter SSD Slot Number: ");
  uint32_t flag = kEntryValid;
  // The entry is limited to 0..kHighestBareSlot. Any flag other than valid ends the parse as
  // terminated, and no slot is stored.
  uint32_t slot = ReadMenuNumber(0, kHighestBareSlot, &flag);
  if (flag != kEntryValid) return kParseTerminated;
  options->slot = slot;
  // The confirmation's answer is returned as the parse result.
  return static_cast<int>(ConfirmFormat());
}

int ParseWords(int count, char** words, FormatBareOptions* options) {
  if (count < kFewestWords || count > kMostWords) {
    ConsolePrint("\n%s: Incorrect number of command line parameters.\n", kUtilityTitle);
    PrintUsage();
    return kParseUsageError;
  }
  const bool noConfirm = count == kMostWords;
  // With four words the last one must be -s, compared case-insensitively.
  if (noConfirm && !StrEqualNoCase(words[count - 1], "-s")) {
    PrintInvalidFormat();
    PrintUsage();
    return kParseUsageError;
  }
  if (!StrEqualNoCase(words[1], "-slot")) {
    PrintInvalidFormat();
    PrintUsage();
    return kParseUsageError;
  }
  uint32_t slot = 0;
  // A word that is not a whole number, or a slot above 31 such as 32, is a usage error.
  if (!ParseWholeNumber(words[2], &slot) || slot > kHighestBareSlot) {
    ConsolePrint("\n%s: Invalid entry.\n", kUtilityTitle);
    PrintUsage();
    return kParseUsageError;
  }
  options->slot = slot;
  if (noConfirm) return kParseGoOn;
  return static_cast<int>(ConfirmFormat());
}

// The first device of the card that presents no volume, has a known
// peripheral type and sits in the slot. True with its record.
bool FindBareDevice(const LibHandle* adapter, uint32_t count, uint32_t slot, DeviceInfoBlock* record) {
  for (uint32_t index = 0; index < count; ++index) {
    // The record is cleared for each device, so fields the library leaves unfilled read as 0.
    MemSet(record, 0, sizeof *record);
    uint32_t size = sizeof *record;
    // A device query that fails ends the search as not found; the later devices are not tried.
    if (QmxGetDeviceInfo(index, adapter, nullptr, record, &size) != kLibOk) return false;
    if (GetLe32(record->bytes, device_info::kVolumeHandle) != 0) continue;
    if (GetLe32(record->bytes, device_info::kUnknownType) != 0) continue;
    // The first device that qualifies wins, even if a later one also sits in the slot.
    if (GetLe16(record->bytes, device_info::kSlot) == slot) return true;
  }
  return false;
}

// SATA: the diagnostic information (the module answers it before it is
// erased), then the security erase with the module erase password. True
// when erased.
bool EraseSata(uint32_t vx, uint32_t ssd) {
  DiagInfoBlock diag;
  MemSet(&diag, 0, sizeof diag);
  // If the diagnostic read fails, the erase is never sent.
  if (LibZKSSDGetDiagInfo(vx, ssd, diag.bytes, diag_info::kReadSize) != 0) {
    ConsolePrint("  %s : Failed to get Configuration ID \n", kUtilityTitle);
    return false;
  }
  return LibZKSSDSecureErase(vx, ssd, kModuleErasePassword) == 0;
}

// SAS: FORMAT UNIT without a parameter list. True when formatted.
bool FormatSas(uint32_t slot) {
  uint32_t vx = 0;
  // The SAS path gets its own handles from SelectedController and the slot, not from the device
  // record.
  if (LibZKGetVXHandle(SelectedController - 1, &vx) != 0) {
    ConsolePrint("\n Failed to get the device Handle in bare drive format command \n");
    return false;
  }
  uint32_t ssd = kNoModuleHandle;
  if (LibZKGetSSDHandle(vx, slot, &ssd) != 0) {
    ConsolePrint("\n Failed to get the ssd Handle in bare drive format command \n");
    return false;
  }
  return LibZKSSDScsiCommand(ssd, 0) == 0;
}

int RunFormatBare(uint32_t slot) {
  AdapterInfoBlock adapter;
  MemSet(&adapter, 0, sizeof adapter);
  uint32_t size = sizeof adapter;
  if (QmxGetAdapterInfo(SelectedController - 1, nullptr, &adapter, &size) != kLibOk) {
    ConsolePrint("\n%s: Failed getting controller information.\n", kUtilityTitle);
    return 1;
  }
  LibHandle handle = adapter.adapterHandle;
  uint32_t count = 0;
  if (QmxGetDeviceCount(&handle, &count) != kLibOk) {
    ConsolePrint("\n%s: Failed getting device count.\n", kUtilityTitle);
    return 1;
  }
  DeviceInfoBlock record;
  if (!FindBareDevice(&handle, count, slot, &record)) {
    ConsolePrint("\n%s: Bare SSD with SSD slot number %u does not exist\n", kUtilityTitle, slot);
    return 1;
  }
  // Any protocol other than SAS takes the SATA erase, including the SATA default kept when the
  // lookup does not set the value.
  uint32_t protocol = kProtocolSata;
  GetDeviceProtocol(slot, &protocol);
  bool formatted = false;
  if (protocol == kProtocolSas) {
    formatted = FormatSas(slot);
  } else {
    // The adapter handle serves as the vx handle, and the module handle comes from the device
    // record.
    formatted = EraseSata(adapter.adapterHandle, GetLe32(record.bytes, device_info::kHandle));
  }
  if (!formatted) {
    ConsolePrint("\n Format failed for Corvexium.\n ");
    return 1;
  }
  ConsolePrint("\n%s: Corvexium format successfully completed.\n", kUtilityTitle);
  return 0;
}

}  // namespace

int ParseFormatBare(int count, char** words, CommandContext* context) {
  // Without a record allocated on the context the parse is terminated.
  auto* options = NewParams<FormatBareOptions>(context);
  if (options == nullptr) {
    ConsolePrint("\n%s: Insufficient memory.\n", kUtilityTitle);
    return kParseTerminated;
  }
  // A count of 0 means menu mode: the slot is asked for instead of read from the words.
  if (count == 0) return AskSlot(options);
  return ParseWords(count, words, options);
}

int ExecFormatBare(CommandContext* context) {
  AppBuffer record = TakeParams(context);
  const auto* options = record.As<FormatBareOptions>();
  // When no options record can be taken, the command ends with 1 before the card is touched.
  if (options == nullptr) return 1;
  return RunFormatBare(options->slot);
}
