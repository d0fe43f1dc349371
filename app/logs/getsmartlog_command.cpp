// -getsmartlog: the command's words or the interactive dialogue, then the
// collection of the logs of the selected controller.
#include "app/logs/smart_log_collect.h"
#include "app/card/controller_facts.h"
#include "app/shell/command_operations.h"
#include "app/shell/console.h"
#include "app/shell/keyboard_input.h"
#include "app/shell/memory_strings.h"
#include "app/shell/program_state.h"
#include "app/shell/utility_names.h"

namespace {

// The counts include the command word itself in `words[0]`.
constexpr int kFewestWords = 3;   // -getsmartlog -path <path>
constexpr int kMostWords = 5;     // -getsmartlog -slot <slot> -path <path>
// Slots are numbered 0 to 7; both the command line and the dialogue refuse anything higher.
constexpr uint32_t kLastSlot = 7;

void PrintUsage() {
  ConsolePrint("Usage :\n    %s <-c controller # > -getsmartlog[-slot <ssd_slot>] -path <path name>\n", kProgramName);
}

// Prints the format message and the usage, then returns whichever parse code the caller chose.
int InvalidFormat(int result) {
  ConsolePrint("\n%s: Invalid command format specified on the command line.\n", kUtilityTitle);
  PrintUsage();
  return result;
}

// The path word; a path that the record cannot hold whole is refused.
int TakePath(const char* word, GetSmartLogOptions* options) {
  // The length must be strictly below the buffer size so the terminator fits: a 256-byte path
  // field takes 255 characters.
  if (StrLength(word) >= sizeof options->path) return kParseUsageError;
  StrCopy(options->path, word);
  return kParseGoOn;
}

// Input ended by the user stops the command; any other failed entry counts as a usage error.
int FlagResult(uint32_t flag) { return flag == kEntryEnded ? kParseTerminated : kParseUsageError; }

// Asks all-or-single first. The slot question only comes when a single slot is chosen, and the
// path is always asked last.
int AskOptions(GetSmartLogOptions* options) {
  uint32_t flag = kEntryValid;
  ConsolePrint("\nGet Log for single or all SSDs[ Enter 1:All or 0:Single]: ");
  uint32_t all = ReadMenuNumber(0, 1, &flag);
  if (flag != kEntryValid) return FlagResult(flag);
  options->allSlots = static_cast<uint8_t>(all);
  if (all == 0) {
    ConsolePrint("Enter SSD Slot number: ");
    uint32_t slot = ReadMenuNumber(0, kLastSlot, &flag);
    if (flag != kEntryValid) return FlagResult(flag);
    options->slot = static_cast<uint8_t>(slot);
  }
  ConsolePrint("Enter Log File Path: ");
  flag = ReadInputLine(options->path, sizeof options->path);
  if (flag != kEntryValid) return FlagResult(flag);
  return kParseGoOn;
}

}  // namespace

int GetSmartLogCommandParse(int count, char** words, CommandContext* context) {
  auto* options = NewParams<GetSmartLogOptions>(context);
  if (options == nullptr) {
    ConsolePrint("\n%s: Insufficient memory.\n", kUtilityTitle);
    return kParseTerminated;
  }
  // No words at all means interactive use, so the options come from the dialogue instead of the
  // command line.
  if (count == 0 || words == nullptr) return AskOptions(options);

  if (count < kFewestWords || count > kMostWords) {
    ConsolePrint("\n%s: Incorrect number of command line parameters.\n", kUtilityTitle);
    PrintUsage();
    return kParseUsageError;
  }
  if (StrEqualNoCase(words[1], "-slot")) {
    // The `-slot` form needs all five words, since the slot value and the "-path" pair follow it.
    if (count < kMostWords) return InvalidFormat(kParseTerminated);
    options->allSlots = 0;
    uint32_t slot = ParseDecimal(words[2]);
    // An out-of-range slot is refused without a message of its own.
    if (slot > kLastSlot) return kParseUsageError;
    options->slot = static_cast<uint8_t>(slot);
    // Without "-path" the files go to the current directory.
    if (StrEqualNoCase(words[3], "-path")) return TakePath(words[4], options);
    return kParseGoOn;
  }
  if (StrEqualNoCase(words[1], "-path")) {
    // The `-path` form takes exactly one word after it and means every slot.
    if (count != kFewestWords) return InvalidFormat(kParseTerminated);
    options->allSlots = 1;
    return TakePath(words[2], options);
  }
  return InvalidFormat(kParseUsageError);
}

int GetSmartLogCommandExec(CommandContext* context) {
  AppBuffer record = TakeParams(context);
  auto* options = record.As<GetSmartLogOptions>();
  // A missing record means parsing left no options, and the command fails without touching the
  // card.
  if (options == nullptr) return 1;
  if (!RequireControllerFacts()) return 1;
  // Any non-zero status from the collection, whatever its value, becomes the command's failure
  // code 1.
  uint32_t result = CollectSlotLogs(SelectedController - 1, *options);
  return result == 0 ? 0 : 1;
}
