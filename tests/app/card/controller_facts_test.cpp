// Every command that needs the card's modules, on a controller that refuses
// IOC FACTS for good: the library found no module, so each fails on the
// controller's information instead of going on with a card of none.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app_test_support.h"
#include "emu/host/emulator.h"

namespace {

using app_test::Message;

// Starts from the default card and makes the controller answer every request of function 0x03 with
// IOCStatus 0x0004. times = -1 keeps the fault active for good, so every retry the program makes
// is refused as well.
emu::HostModel FactsRefusedHost() {
  emu::HostModel host = emu::DefaultHost();
  emu::Fault refused;
  refused.kind = emu::FaultKind::kAnswer;
  refused.function = 0x03;
  refused.iocStatus = 0x0004;
  refused.times = -1;
  host.faults.push_back(refused);
  return host;
}

bool FileExists(const char* name) {
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

TEST(ControllerFactsGuard, EveryCommandThatNeedsTheModulesFails) {
  const char* kFile = "controller_facts_guard.out";
  // Removes any leftover from an earlier run, so the FileExists check concerns this run only.
  std::remove(kFile);
  const std::vector<std::vector<std::string>> commands = {
      {"-health"},
      {"-getsmartlog", "-path", "."},
      {"-power"},
      {"-power", "-set", "30"},
      {"-getPowerVal"},
      {"-dump", kFile},
      {"-paniclog", "-f", "query"},
      {"-readraw", "-p", "0", "-s", "4", "-f", kFile},
      {"-resettarget"},
      {"-setssdstate", "-slot", "4", "-state", "disable"},
      {"-format", "-s"},
      {"-dlc", "-enable", "-s"},
  };
  for (const std::vector<std::string>& words : commands) {
    SCOPED_TRACE(words[0] + (words.size() > 1 ? " " + words[1] : ""));
    // Each command gets a newly installed card and reset program state, so the log, descriptors or
    // state of one command cannot carry over into the next.
    emu::Emulator& card = emu::Install(FactsRefusedHost());
    app_test::ResetProgramState();
    std::vector<std::string> arguments = {"-c", "1"};
    arguments.insert(arguments.end(), words.begin(), words.end());
    app_test::ProgramRun run = app_test::RunProgram(arguments);
    EXPECT_EQ(run.status, 1);
    const std::string tail = Message("Failed getting controller information.") +
                             Message("Error executing command " + words[0] + ".");
    ASSERT_GE(run.output.size(), tail.size());
    // Only the tail of the output is compared, because earlier output differs between commands.
    // The two failure messages must be the last things written.
    EXPECT_EQ(run.output.substr(run.output.size() - tail.size()), tail);
    // No command may create its output file before it fails.
    EXPECT_FALSE(FileExists(kFile));
    // Nothing reached a module or acted on the controller.
    const std::vector<std::pair<uint8_t, const char*>> kActing = {
        {0x00, "SCSI IO"},        {0x01, "task management"},  {0x09, "firmware download"},
        {0x15, "RAID action"},    {0x16, "RAID SCSI IO"},     {0x18, "enclosure processor"},
        {0x1B, "IO unit control"}, {0x1C, "SATA passthrough"}};
    // Only logged calls marked as commands are checked against the list of acting functions.
    for (const emu::LoggedCall& call : card.log()) {
      if (!call.isCommand) continue;
      for (const auto& [function, what] : kActing) EXPECT_NE(call.function, function) << what;
    }
    // Every node the program opened must be closed even though the command failed.
    EXPECT_EQ(card.OpenDescriptors(), 0);
  }
}

}  // namespace
