// The program's entry when the card library cannot be opened: the banner
// and "No controllers found.", exit status 1, and nothing discovered, asked
// or closed, whatever the command line; -help answers without opening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_test_support.h"
#include "card_entry_stand_in.h"
#include "emu/host/emulator.h"

namespace {

using app_test::Banner;
using app_test::Message;

TEST(LibraryOpenTest, NoControllersFoundAndExitStatusOne) {
  const std::vector<std::vector<std::string>> commandLines = {
      {"-c", "1", "-list"}, {"-c", "1", "-health", "-json"}, {"-listall"}, {"-x"}, {}};
  for (const std::vector<std::string>& arguments : commandLines) {
    const std::string name = arguments.empty() ? "no arguments" : arguments.back();
    emu::Emulator& card = emu::Install(emu::DefaultHost());
    app_test::ResetProgramState();
    entry_test::Calls() = {};
    app_test::ProgramRun run = app_test::RunProgram(arguments);
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_EQ(run.output, Banner() + Message("No controllers found.")) << name;
    EXPECT_EQ(entry_test::Calls().opens, 1) << name;
    EXPECT_EQ(entry_test::Calls().discoveries, 0) << name;
    EXPECT_EQ(entry_test::Calls().closes, 0) << name;
    EXPECT_EQ(card.NodeOpens(), 0u) << name;
    EXPECT_TRUE(card.log().empty()) << name;
  }
}

TEST(LibraryOpenTest, HelpDoesNotOpenTheLibrary) {
  emu::Install(emu::DefaultHost());
  entry_test::Calls() = {};
  app_test::ProgramRun run = app_test::RunProgram({"-HELP"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, Banner() + app_test::Usage());
  EXPECT_EQ(entry_test::Calls().opens, 0);
}

}  // namespace
