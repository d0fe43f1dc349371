// -health: the verdict on one card and its modules, as text or JSON.
#include "app/shell/banner_usage.h"

#include "app/card/controller_facts.h"
#include "app/card/board_type.h"
#include "app/card/card_state.h"
#include "app/card/slot_naming.h"
#include "app/shell/command_operations.h"
#include "app/shell/console.h"
#include "app/health/health_json.h"
#include "app/health/health_run.h"
#include "app/health/health_steps.h"
#include "app/shell/json_writer.h"
#include "app/shell/keyboard_input.h"
#include "app/shell/memory_strings.h"
#include "app/card/page_readers.h"
#include "app/shell/program_state.h"
#include "app/shell/utility_names.h"
#include "cardlib/libzk.h"

namespace {

// Size of the buffer that holds the typed answer to the menu question.
constexpr uint32_t kAnswerSize = 512;
constexpr char kRule[] = "--------------------------------\n";

// Returns kParseUsageError, so the command is not run after the usage text.
int PrintHealthUsage() {
  PrintBanner();
  ConsolePrint("Usage :\n    %s <-c controller #> -health [-json | -raw ] [-fua]\n", kProgramName);
  return kParseUsageError;
}

// The menu's question: whether the SMART values are read from flash.
int AskForceFromVsk(HealthOptions* options) {
  ConsolePrint("\nRead SMART attributes forcibly from VSK? (Yes/No): ");
  char answer[kAnswerSize];
  // End of input ends the parse; an invalid entry is a usage error. Any answer other than YES
  // (case ignored) leaves forceFromVsk as it was.
  uint32_t entry = ReadInputLine(answer, sizeof answer);
  if (entry == kEntryEnded) return kParseTerminated;
  if (entry != kEntryValid) return kParseUsageError;
  if (StrEqualNoCase(answer, "YES")) options->forceFromVsk = 1;
  return kParseGoOn;
}

// JSON also sets SuppressStatus, which HealthCommandParse resets to 0 on every parse.
void ChooseJson(HealthOptions* options) {
  options->json = 1;
  SuppressStatus = 1;
}

void PrintTextHeader(const CardInfo& info) {
  ConsolePrint("%s", kRule);
  // The names fill their 16 bytes without a terminator when they are long.
  char chip[sizeof info.chipName + 1];
  char board[sizeof info.boardName + 1];
  PrintableString(chip, info.chipName, sizeof info.chipName);
  PrintableString(board, info.boardName, sizeof info.boardName);
  ConsolePrint("%s %s Health\n", chip, board);
  ConsolePrint("%s\n", kRule);
}

int RunHealth(const HealthOptions& options) {
  bool text = options.json == 0;
  HealthRun run;
  JsonWriter document;
  run.options = &options;
  // A null writer selects text in every health step this run reaches.
  run.json = text ? nullptr : &document;
  // SelectedController counts from 1 and the adapter index from 0: controller 1 gives index 0.
  run.adapterIndex = SelectedController - 1;

  if (CheckCardState(&run.unconfigured) != 0) return 1;
  if (text && run.unconfigured) ConsolePrint("Raid Volume status = unconfigured.\n");
  if (GetCardInfo(run.adapterIndex, &run.info) != 0) {
    ConsoleDiagnostic("%s: Controller is not Accessible !!\n", kUtilityTitle);
    // Without the card there is no document: with -json that is a failure.
    return text ? 0 : 1;
  }
  if (!RequireControllerFacts()) return 1;
  // The library handle that every later query of the run uses.
  run.vx = run.info.adapterInfo.adapterHandle;

  if (text) {
    PrintTextHeader(run.info);
  } else {
    WriteHealthJsonHeader(run.json, SelectedController);
  }
  // Every module and component is named by the slots as read here.
  const SlotNamer names;
  run.names = &names;
  // GetBoardHealthStatus returns nonzero only for an invalid board type; in JSON the document is
  // then never emitted.
  if (GetBoardHealthStatus(&run) != 0) return 1;
  if (text) ConsolePrint("\n\n");

  // A failed read leaves an empty copy, so every module's trim count fails its bounds check and
  // shows NA.
  if (ReadExtPage221(run.vx, &run.page221) != 0) run.page221 = PageCopy();
  uint32_t first = names.BoardType() == kNineSlotBoardType ? kFirstSlotNineSlotBoard
                                                                         : kFirstSlotOtherBoards;
  for (uint32_t slot = first; slot < kCardModuleSlots; ++slot) CheckModuleSlot(&run, slot);
  // The "device" array is opened by the first module written, so it is closed only when there was
  // one.
  if (!text && run.moduleCount != 0) run.json->EndArray();
  PrintOverallHealth(&run);

  if (text) return 0;
  document.Emit();
  // In JSON the exit code is the run's result code, set by whichever step wrote it last.
  return static_cast<int>(run.HealthResultCode);
}

}  // namespace

int HealthCommandParse(int count, char** words, CommandContext* context) {
  auto* options = NewParams<HealthOptions>(context);
  if (options == nullptr) {
    ConsolePrint("\n%s: Insufficient memory.\n", kUtilityTitle);
    return kParseTerminated;
  }
  SuppressStatus = 0;
  // A count of 0 or no words means the interactive menu, which asks the flash question instead of
  // reading options; words[1] is the first option.
  if (count == 0 || words == nullptr) return AskForceFromVsk(options);
  if (count == 1) {
    PrintBanner();
    return kParseGoOn;
  }
  if (count == 2) {
    if (StrEqualNoCase(words[1], "-json")) {
      ChooseJson(options);
    } else if (StrEqualNoCase(words[1], "-raw")) {
      PrintBanner();
      options->raw = 1;
    } else if (StrEqualNoCase(words[1], "-fua")) {
      options->forceFromVsk = 1;
    } else {
      return PrintHealthUsage();
    }
    return kParseGoOn;
  }
  // With three words only "-json -fua" and "-raw -fua" are accepted, in that order.
  if (count == 3 && StrEqualNoCase(words[2], "-fua")) {
    if (StrEqualNoCase(words[1], "-json")) {
      ChooseJson(options);
      options->forceFromVsk = 1;
      return kParseGoOn;
    }
    if (StrEqualNoCase(words[1], "-raw")) {
      PrintBanner();
      options->raw = 1;
      options->forceFromVsk = 1;
      return kParseGoOn;
    }
  }
  return PrintHealthUsage();
}

int HealthCommandExec(CommandContext* context) {
  // The options that HealthCommandParse stored in the context; a missing record ends with 1.
  AppBuffer record = TakeParams(context);
  auto* options = record.As<HealthOptions>();
  if (options == nullptr) return 1;
  int result = RunHealth(*options);
  return result;
}
