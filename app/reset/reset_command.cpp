// -reset: hard-resets the selected controller and rebuilds the library's
// view of it.
#include <cstdint>

#include "app/card/adapter_reset.h"
#include "app/shell/command_operations.h"
#include "app/shell/console.h"
#include "app/shell/param_count.h"
#include "app/shell/program_state.h"
#include "app/shell/utility_names.h"
#include "cardlib/libzk.h"

namespace {

constexpr uint8_t kResetWords = 1;  // -reset

}  // namespace

int ResetCommandParse(int count, char**, CommandContext*) {
  if (CheckParamCount(count, kResetWords) != 0) {
    ConsolePrint("Usage :\n    %s <-c controller #> -reset\n", kProgramName);
    return kParseTerminated;
  }
  return kParseGoOn;
}

int ResetCommandExec(CommandContext*) {
  uint32_t vxHandle = 0;
  if (LibZKGetVXHandle(SelectedController - 1, &vxHandle) != 0) return 1;
  ConsolePrint("\n\t\tResetting Adapter...\n\n");
  AdapterResetResult done = ResetAdapterThenRebuild(vxHandle);
  if (done.reset != kLibOk) {
    // The reset did not go through: the library's records of the adapter
    // stay as they were.
    ConsolePrint("\t\tAdapter Reset Failed!\n\n");
    return static_cast<int>(done.reset);
  }
  if (done.rebuild != kLibOk) ConsolePrint("\t\tERROR: Discovery failed. Status %02X\n", done.rebuild);
  ConsolePrint("\t\tAdapter Successfully Reset.\n\n");
  return 0;
}
