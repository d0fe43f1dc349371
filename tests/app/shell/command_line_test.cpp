// Every path of the command line, through the program's entry with the
// emulated card installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/program_state.h"
#include "app_test_support.h"
#include "emu/host/emulator.h"

namespace {

using app_test::Banner;
using app_test::Message;
using app_test::RunProgram;
using app_test::Usage;

const std::string kInvalidFormat = Message("Invalid command format specified on the command line.");
const std::string kWrongCount = Message("Incorrect number of command line parameters.");
const std::string kNoControllers = Message("No controllers found.");

struct Case {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  std::string output;
};

// The host is passed as a function, so each row installs a new model and resets program state, and
// no row sees the previous row's card or selection. After each run no descriptor may be left open,
// also on failure paths.
void RunCases(const std::vector<Case>& cases, emu::HostModel (*host)()) {
  for (const Case& c : cases) {
    emu::Emulator& card = emu::Install(host());
    app_test::ResetProgramState();
    app_test::ProgramRun run = RunProgram(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.output, c.output) << c.name;
    EXPECT_EQ(card.OpenDescriptors(), 0) << c.name;
  }
}

TEST(CommandLineTest, HelpInAnyCaseBeforeAnythingIsOpened) {
  // With and without a card, help in any case is answered before anything is opened: zero node
  // opens and an empty log show the card was never touched. Only the first word counts, so "-HeLp
  // -c 1 -list" still prints only the usage.
  for (emu::HostModel (*host)() : {emu::DefaultHost, app_test::NoCardHost}) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-help"}, {"-HELP"}, {"-HeLp", "-c", "1", "-list"}}) {
      emu::Emulator& card = emu::Install(host());
      app_test::ProgramRun run = RunProgram(arguments);
      EXPECT_EQ(run.status, 0) << arguments[0];
      EXPECT_EQ(run.output, Banner() + Usage()) << arguments[0];
      EXPECT_EQ(card.NodeOpens(), 0u) << arguments[0];
      EXPECT_TRUE(card.log().empty()) << arguments[0];
    }
  }
}

TEST(CommandLineTest, NoCardPresent) {
  // Without a card, the no-controllers message and status 0 come before any word is checked, so
  // "-x" is not reported as invalid.
  RunCases({{"with a command", {"-c", "1", "-health"}, 0, Banner() + kNoControllers},
            {"listall", {"-listall"}, 0, Banner() + kNoControllers},
            {"bad words are not looked at", {"-x"}, 0, Banner() + kNoControllers},
            {"no arguments", {}, 0, Banner() + kNoControllers}},
           app_test::NoCardHost);
}

TEST(CommandLineTest, FailedDiscoveryFindsNoControllerAndExitsOne) {
  // A page of the discovery's device or RAID scans answered with an
  // internal error (IOCStatus 0x0004), every time it is asked for.
  struct Failure {
    const char* name;
    int pageType;
    int extType;
  };
  const Failure failures[] = {{"SAS device pages of the device scan", 15, 0x12},
                              {"RAID volume page 0 of the volume's target", 8, -1},
                              {"RAID physical disk pages of the RAID scan", 10, -1}};
  // Each failure is tried with a command on controller 1, with -listall and with no arguments, and
  // all three must end at the failed discovery.
  const std::vector<std::vector<std::string>> commandLines = {{"-c", "1", "-list"}, {"-listall"}, {}};
  for (const Failure& f : failures) {
    for (const std::vector<std::string>& arguments : commandLines) {
      const std::string name = std::string(f.name) + " / " + std::to_string(arguments.size()) + " words";
      emu::Emulator& card = emu::Install(emu::DefaultHost());
      emu::Fault fault;
      fault.kind = emu::FaultKind::kAnswer;
      fault.function = 0x04;
      fault.pageType = f.pageType;
      fault.extType = f.extType;
      fault.iocStatus = 0x0004;
      card.ArmFault(fault);
      app_test::ResetProgramState();
      app_test::ProgramRun run = RunProgram(arguments);
      // Status 1 is what sets a failed discovery apart from the no-card case, which prints the
      // same message but exits 0.
      EXPECT_EQ(run.status, 1) << name;
      EXPECT_EQ(run.output, Banner() + kNoControllers) << name;
      EXPECT_EQ(card.OpenDescriptors(), 0) << name;
      // Nothing is asked after the refused page: no command ran.
      ASSERT_FALSE(card.log().empty()) << name;
      EXPECT_EQ(card.log().back().iocStatus, 0x0004) << name;
    }
  }
}

TEST(CommandLineTest, DispatcherChecksInOrder) {
  // Controller number errors repeat the word as typed and print no usage, unlike the format and
  // count errors.
  auto invalidArgument = [](const std::string& typed) {
    return Banner() + Message("Invalid argument: " + typed + ".");
  };
  // Rows follow the order of the checks: the shape and count of the words, then the controller
  // number, then whether that controller exists, then the command name. Only numbers from 1 to 256
  // pass; 0, 257, text, values above 32 bits and negatives are all refused. -listall and -help are
  // taken only as the first word, never as a command after -c.
  RunCases(
      {
          {"single argument other than listall", {"-list"}, 1, Banner() + kInvalidFormat},
          {"listall extra", {"-listall", "extra"}, 1, Banner() + kWrongCount + Usage()},
          {"controller without command", {"-c", "1"}, 1, Banner() + kWrongCount + Usage()},
          {"missing -c", {"-x", "1", "-list"}, 1, Banner() + kInvalidFormat + Usage()},
          {"controller 0", {"-c", "0", "-list"}, 1, invalidArgument("0")},
          {"controller 257", {"-c", "257", "-list"}, 1, invalidArgument("257")},
          {"controller text", {"-c", "abc", "-list"}, 1, invalidArgument("abc")},
          {"controller beyond 32 bits", {"-c", "4294967297", "-list"}, 1,
           invalidArgument("4294967297")},
          {"controller far beyond 32 bits", {"-c", "18446744073709551617", "-list"}, 1,
           invalidArgument("18446744073709551617")},
          {"negative controller", {"-c", "-4294967295", "-list"}, 1, invalidArgument("-4294967295")},
          {"controller not present", {"-c", "2", "-list"}, 1,
           Banner() + app_test::kTitle + ": Controller with index 2 not found...!\n" +
               Message("Failed getting controller information.")},
          {"unknown command", {"-c", "1", "-bogus"}, 1, Banner() + kInvalidFormat + Usage()},
          {"listall is no command after -c", {"-c", "1", "-listall"}, 1,
           Banner() + kInvalidFormat + Usage()},
          {"help is no command after -c", {"-c", "1", "-help"}, 1,
           Banner() + kInvalidFormat + Usage()},
      },
      emu::DefaultHost);
}

TEST(CommandLineTest, CommandsRunOnTheSelectedController) {
  // -dlc is in the table but hidden, so it is refused as a format error and then reported as
  // terminated. -getpowerval matches its table spelling in any case and exits 0 although it is
  // unsupported. -ReSeTtArGeT is matched in any case, but its usage and error lines show it in
  // lower case, and the wrong count gives status 2.
  RunCases(
      {
          {"hidden row", {"-c", "1", "-dlc"}, 1,
           Banner() + Message("Invalid command format specified on the command line.") +
               Message("Command terminated -dlc.")},
          {"option as the table spells it", {"-c", "1", "-getpowerval"}, 0,
           Banner() + "Ulvane Corvexium Management Utility:\n This command is not supported for selected card.\n" +
               Message("Execution completed successfully.")},
          {"menu row by its option", {"-c", "1", "-ReSeTtArGeT", "1"}, 2,
           Banner() + kWrongCount + "Usage :\n    tessvarc <-c controller #> -resettarget" +
               Message("Error executing command -resettarget.")},
      },
      emu::DefaultHost);

  // The listing of card 1: one banner (its own, as a quiet command), the
  // card's name, and the final status line; with -json the document alone.
  struct ListCase {
    const char* name;
    std::vector<std::string> arguments;
    bool json;
  };
  const ListCase lists[] = {{"quiet, any case", {"-C", "1", "-LIST"}, false},
                            {"leading digits select", {"-c", "1x", "-list"}, false},
                            {"words after the command go to it", {"-c", "1", "-list", "-json"}, true}};
  // Every non-JSON row must start with the banner followed by this line: -C and -LIST work in any
  // case, and "1x" selects controller 1 by its leading digits.
  const std::string selected = "\nCorvexium Selected is Corvexium\n";
  for (const ListCase& c : lists) {
    emu::Emulator& card = emu::Install(emu::DefaultHost());
    app_test::ResetProgramState();
    app_test::ProgramRun run = RunProgram(c.arguments);
    EXPECT_EQ(run.status, 0) << c.name;
    if (c.json) {
      // rfind at position 0 checks only a prefix: the document must start with the list's name,
      // version and controller ID and end with "}".
      EXPECT_EQ(run.output.rfind("{\"name\":\"list\",\"vxVersion\":\"111.00.01.00\",\"corvexiumID\":1,", 0), 0u)
          << c.name;
      EXPECT_EQ(run.output.back(), '}') << c.name;
    } else {
      EXPECT_EQ(run.output.rfind(Banner() + selected, 0), 0u) << c.name;
      const std::string done = Message("Execution completed successfully.");
      ASSERT_GE(run.output.size(), done.size()) << c.name;
      EXPECT_EQ(run.output.substr(run.output.size() - done.size()), done) << c.name;
    }
    // The selection stays set after the run, so the program state still shows controller 1.
    EXPECT_EQ(SelectedController, 1u) << c.name;
    EXPECT_EQ(card.OpenDescriptors(), 0) << c.name;
  }
}

TEST(CommandLineTest, TheSecondCardIsSelectedByNumberTwo) {
  // With two cards, number 2 reaches the second card's VPD, and ControllerCount shows both were
  // discovered.
  emu::Install(app_test::TwoCardHost());
  app_test::ResetProgramState();
  app_test::ProgramRun run = RunProgram({"-c", "2", "-showvpd"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.find(Banner() + "\n-----"), 0u) << run.output;
  EXPECT_NE(run.output.find("\n Product Name   : Ulvane "), std::string::npos) << run.output;
  EXPECT_EQ(SelectedController, 2u);
  EXPECT_EQ(ControllerCount, 2u);

  // The program runs again without a new install or reset; 3 is past both cards, so the run exits
  // 1.
  run = RunProgram({"-c", "3", "-showvpd"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("Controller with index 3 not found...!"), std::string::npos);
}

TEST(CommandLineTest, BareTableCommandsExitZeroWhateverTheyReturn) {
  const std::string table =
      "\nID    Corvexium     Package Version    PCI Address    \n"
      "--    ---------     ---------------    -----------    \n"
      "1     Corvexium          14.02.05.00        00:03:00:00\n";
  // A bare -listall, in any case, prints the table of cards and the success line and exits 0.
  RunCases({{"listall", {"-listall"}, 0, Banner() + table + Message("Execution completed successfully.")},
            {"listall any case", {"-LISTALL"}, 0, Banner() + table + Message("Execution completed successfully.")}},
           emu::DefaultHost);
  // -healthall reports every card, then the last one's result.
  emu::Install(app_test::TwoCardHost());
  app_test::ResetProgramState();
  app_test::ProgramRun run = RunProgram({"-HealthAll"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("ID = 1 "), std::string::npos);
  EXPECT_NE(run.output.find("ID = 2 "), std::string::npos);
  const std::string done = Message("Execution completed successfully.");
  ASSERT_GE(run.output.size(), done.size());
  EXPECT_EQ(run.output.substr(run.output.size() - done.size()), done);
  // The selection is left on the last card reported, here 2.
  EXPECT_EQ(SelectedController, 2u);
}

TEST(CommandLineTest, WithoutArgumentsTheInteractiveModeStartsWithTheTable) {
  const std::string table =
      "\nID    Corvexium     Package Version    PCI Address    \n"
      "--    ---------     ---------------    -----------    \n"
      "1     Corvexium          14.02.05.00        00:03:00:00\n";
  // With no arguments the table comes first, then the prompt, whose range 1-1 matches the single
  // card; the run ends with status 0 and nothing printed after the prompt.
  RunCases({{"no arguments", {}, 0, Banner() + table + "\nSelect the Corvexium [1-1 or 0:Quit]: "}},
           emu::DefaultHost);
}

}  // namespace
