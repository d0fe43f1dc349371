// The format of one bare module (no command row reaches it): its words and
// the menu question, then the whole run on the emulated card: the bare
// module of the slot erased with the module erase password, a slot without
// a bare module, and modules that cannot be erased.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/format/format_bare.h"
#include "app/shell/program_state.h"
#include "app_test_support.h"
#include "card_fixture.h"
#include "emu/card_file/named_cards.h"
#include "module_unlock_constants.h"

namespace {

using app_test::Message;

const std::string kUsage = "Usage :\n    tessvarc <-c controller # > -formatbare -slot <ssd_slot> [ -s ]\n";
const std::string kCount = Message("Incorrect number of command line parameters.");
const std::string kInvalidFormat = Message("Invalid command format specified on the command line.");
const std::string kInvalidEntry = Message("Invalid entry.");
const std::string kWarning =
    "\nWARNING: Formatting will result in loss of all data on the selected Corvexium device. "
    "Type YES if you would like to continue, or any other key to abort the request: ";
const std::string kSlotPrompt = "Enter SSD Slot Number: ";
const std::string kDone = Message("Corvexium format successfully completed.");
const std::string kFailed = "\n Format failed for Corvexium.\n ";
const std::string kNoConfigId = "  " + app_test::kTitle + " : Failed to get Configuration ID \n";

std::string NotThere(int slot) {
  return "\n" + app_test::kTitle + ": Bare SSD with SSD slot number " + std::to_string(slot) + " does not exist\n";
}

struct Parsed {
  int result = -1;
  std::string output;
  uint32_t slot = 99;
};

class FormatBare : public app_test::CardFixture {
 protected:
  void SetUp() override {
    SelectedController = 1;
    Start(emu::UnconfiguredHost());
  }
  void TearDown() override {
    SelectedController = 0;
    CardFixture::TearDown();
  }

  // The parse operation; with `run` and a result of 0, the execute
  // operation after it, its output and result in `ran`.
  Parsed Parse(std::vector<std::string> words, const std::string& input, CommandContext* context) {
    card().SetInput(input);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    Parsed parsed;
    parsed.result = ParseFormatBare(static_cast<int>(argv.size()), argv.empty() ? nullptr : argv.data(), context);
    parsed.output = card().TakeOutput();
    EXPECT_EQ(context->params.size(), 56u);
    if (const auto* o = context->params.As<const FormatBareOptions>()) parsed.slot = o->slot;
    return parsed;
  }
  Parsed Parse(std::vector<std::string> words, const std::string& input = "") {
    CommandContext context;
    return Parse(std::move(words), input, &context);
  }
  // -formatbare -slot <slot> -s, then the execute operation: its result and output.
  std::pair<int, std::string> Run(int slot) {
    CommandContext context;
    Parsed parsed = Parse({"-formatbare", "-slot", std::to_string(slot), "-s"}, "", &context);
    EXPECT_EQ(parsed.result, 0);
    int result = ExecFormatBare(&context);
    return {result, card().TakeOutput()};
  }
  uint32_t ErasesOtherThan(int slot) {
    uint32_t erases = 0;
    for (int other = 0; other < 8; ++other) {
      if (other != slot && card().Module(other) != nullptr) erases += card().Module(other)->eraseCount;
    }
    return erases;
  }
};

TEST_F(FormatBare, CommandLines) {
  struct Case {
    std::vector<std::string> words;
    std::string input;
    int result;
    std::string output;
    uint32_t slot;  // 0 when the record keeps none
  } cases[] = {
      {{"-formatbare", "-slot", "4", "-s"}, "", 0, "", 4},
      {{"-FORMATBARE", "-SLOT", "31", "-S"}, "", 0, "", 31},
      {{"-formatbare", "-slot", "0", "-s"}, "", 0, "", 0},
      // Without -s the data-loss question: only YES goes on.
      {{"-formatbare", "-slot", "5"}, "YES\n", 0, kWarning, 5},
      {{"-formatbare", "-slot", "5"}, "no\n", 1, kWarning + Message("Operation aborted."), 5},
      {{"-formatbare"}, "", 2, kCount + kUsage, 0},
      {{"-formatbare", "-slot"}, "", 2, kCount + kUsage, 0},
      {{"-formatbare", "-slot", "4", "-s", "-s"}, "", 2, kCount + kUsage, 0},
      {{"-formatbare", "-slot", "4", "-x"}, "", 2, kInvalidFormat + kUsage, 0},
      {{"-formatbare", "-slots", "4", "-s"}, "", 2, kInvalidFormat + kUsage, 0},
      {{"-formatbare", "-slot", "32", "-s"}, "", 2, kInvalidEntry + kUsage, 0},
      {{"-formatbare", "-slot", "-1", "-s"}, "", 2, kInvalidEntry + kUsage, 0},
      {{"-formatbare", "-slot", "4294967300", "-s"}, "", 2, kInvalidEntry + kUsage, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.size() > 2 ? c.words[1] + " " + c.words[2] : c.words[0]);
    Parsed p = Parse(c.words, c.input);
    EXPECT_EQ(p.result, c.result);
    EXPECT_EQ(p.output, c.output);
    EXPECT_EQ(p.slot, c.slot);
  }
}

TEST_F(FormatBare, TheMenuAsksTheSlot) {
  struct Case {
    std::string input;
    int result;
    std::string output;
    uint32_t slot;
  } cases[] = {
      {"6\nYES\n", 0, kSlotPrompt + kWarning, 6},
      {"31\nno\n", 1, kSlotPrompt + kWarning + Message("Operation aborted."), 31},
      {"32\n", 1, kSlotPrompt + kInvalidEntry, 0},
      {"", 1, kSlotPrompt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Parsed p = Parse({}, c.input);
    EXPECT_EQ(p.result, c.result);
    EXPECT_EQ(p.output, c.output);
    EXPECT_EQ(p.slot, c.slot);
  }
}

TEST_F(FormatBare, TheBareModuleOfTheSlotIsErased) {
  std::pair<int, std::string> ran = Run(5);
  EXPECT_EQ(ran.first, 0);
  EXPECT_EQ(ran.second, kDone);
  const emu::ModuleRuntime& activity = card().ModuleActivity(5);
  ASSERT_EQ(activity.erases.size(), 1u);
  EXPECT_EQ(activity.erases[0].password, kModuleErasePassword);
  EXPECT_FALSE(activity.erases[0].enhanced);
  EXPECT_EQ(card().Module(5)->eraseCount, 1u);
  EXPECT_TRUE(card().Module(5)->dataErased);
  EXPECT_EQ(ErasesOtherThan(5), 0u);
  // The card keeps its shape: no volume made, nothing resized.
  EXPECT_TRUE(model().raid.volumes.empty());
  EXPECT_EQ(card().Module(5)->maxSectors, emu::UnconfiguredHost().FirstAdapter()->FindModule(5)->maxSectors);
}

TEST_F(FormatBare, ASlotWithoutABareModule) {
  // Slot 3 holds no module; slot 9 is no slot of the card.
  for (int slot : {3, 9}) {
    SCOPED_TRACE(slot);
    std::pair<int, std::string> ran = Run(slot);
    EXPECT_EQ(ran.first, 1);
    EXPECT_EQ(ran.second, NotThere(slot));
  }
  // On a configured card every module is a volume member: none is bare.
  LibZKClose();
  Start(emu::DefaultHost());
  std::pair<int, std::string> ran = Run(5);
  EXPECT_EQ(ran.first, 1);
  EXPECT_EQ(ran.second, NotThere(5));
  EXPECT_EQ(card().Module(5)->eraseCount, 0u);
  EXPECT_EQ(model().raid.volumes.size(), 1u);
}

TEST_F(FormatBare, AModuleThatCannotBeErased) {
  struct Case {
    const char* what;
    void (*arm)(emu::Emulator&);
    std::string output;
  } cases[] = {
      // The security commands are aborted: the erase is refused.
      {"frozen", [](emu::Emulator& e) { e.Module(6)->securityFrozen = true; }, kFailed},
      // Every ATA command is aborted: the diagnostic information already.
      {"refusing", [](emu::Emulator& e) { e.SetModuleRefusing(6, true); }, kNoConfigId + kFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LibZKClose();
    Start(emu::UnconfiguredHost());
    c.arm(card());
    std::pair<int, std::string> ran = Run(6);
    EXPECT_EQ(ran.first, 1);
    EXPECT_EQ(ran.second, c.output);
    EXPECT_EQ(card().Module(6)->eraseCount, 0u);
    EXPECT_FALSE(card().Module(6)->dataErased);
    EXPECT_EQ(ErasesOtherThan(6), 0u);
  }
}

}  // namespace
