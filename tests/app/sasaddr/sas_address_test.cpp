// -sasaddr: the address words and prompt, manufacturing page 5 written with
// one address per PHY, the reset, what -list shows afterwards (also after
// the card file carried the card into another run), and the failures that
// leave the page as it was, also when any one of its requests fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/sasaddr/sas_address_command.h"
#include "app/shell/memory_strings.h"
#include "app/shell/program_state.h"
#include "app_test_support.h"
#include "card_fixture.h"
#include "cardlib/libzk.h"
#include "emu/host/emulator.h"

namespace {

using app_test::Message;

// Page type 9 and page number 5 together pick out manufacturing page 5, both for FindPage on the
// emulated adapter and for the fault filters below.
constexpr uint8_t kMfgPageType = 9;
constexpr uint8_t kMfgPage5 = 5;
constexpr uint32_t kPhys = 8;
// Each PHY's address sits in its own 16-byte entry that starts at byte 16, so PHY p occupies bytes
// 16+16p to 23+16p; PHY 7 is at bytes 128 to 135.
constexpr uint32_t kFirstEntry = 16;
constexpr uint32_t kEntrySize = 16;
// Request code of the hard-reset ioctl, given to FailIoctl so that only the reset fails and the
// page requests before it succeed.
constexpr uint32_t kHardResetRequest = 0xC00C4C18;
// Address the default card keeps in the page's defaults copy for PHY 0, checked to show that
// writing the page leaves the defaults alone.
constexpr uint64_t kDefaultAddress = 0x500605B00C8A4D10ull;

const std::string kUsage = "Usage :\n    tessvarc <-c controller #> -sasaddr <sas address> \n";
const std::string kWrongCount = Message("Incorrect number of command line parameters.");
const std::string kResetDone = "\tResetting Adapter...\n\tAdapter Successfully Reset\n\n";

class SasAddressTest : public app_test::CardFixture {
 protected:
  // Program state is reset before the card fixture starts, so no selection or count from an
  // earlier test carries over. Run calls the parse and execute functions directly instead of going
  // through the command line, so controller 1 is selected here by hand.
  void SetUp() override {
    app_test::ResetProgramState();
    CardFixture::SetUp();
    SelectedController = 1;
  }
  // A new default card for the next case of a table.
  void Restart() {
    // The old card is torn down before a new one is built, so each table row starts with an
    // unmodified page, no armed fault and zero resets.
    TearDown();
    SetUp();
  }
  // Manufacturing page 5's read (action 6) or write (action 4) answered
  // with an error IOCStatus.
  static emu::Fault Page5Refused(int action) {
    // The filter names the page type, page number and action, so only the chosen direction on this
    // page is refused and the other direction still succeeds.
    emu::Fault fault;
    fault.kind = emu::FaultKind::kAnswer;
    fault.function = 0x04;
    fault.iocStatus = 0x0022;
    fault.pageType = kMfgPageType;
    fault.pageNumber = kMfgPage5;
    fault.action = action;
    return fault;
  }
  // Reads the emulated model directly instead of going through the command, so the test sees the
  // nvram, current and defaults copies as stored; the default card is expected to carry this page.
  emu::ConfigPage& Page5() { return *card_->model().FirstAdapter()->FindPage(kMfgPageType, kMfgPage5); }
  static uint64_t Address(const std::vector<uint8_t>& page, uint32_t phy) {
    uint64_t value = 0;
    // The 8 bytes are read little-endian: i counts down from 7, so byte 7 of the entry ends up
    // most significant. For PHY 0 of the default card, bytes 16 to 23 give 0x500605B00C8A4D10.
    // at() throws if the page is too short.
    for (int i = 7; i >= 0; --i) value = value << 8 | page.at(kFirstEntry + phy * kEntrySize + i);
    return value;
  }
  // Parses the words (or the typed line) and runs the command on success;
  // the parse result, the execute result (-1 when not run) and the output.
  struct Outcome {
    int parse = -1;
    int exec = -1;
    std::string output;
  };
  Outcome Run(std::vector<std::string> words, const std::string& input = "") {
    std::vector<char*> argv;
    // argv points into the strings' own buffers, so words is taken by value and stays alive until
    // both calls return.
    for (std::string& word : words) argv.push_back(word.data());
    // The input is queued before parsing, because the prompt path, taken when no words are given,
    // reads the address from it.
    card_->SetInput(input);
    CommandContext context;
    Outcome outcome;
    // An empty word list passes a count of 0 and a null argv, which is the case where the command
    // prompts for the address.
    outcome.parse = ParseSasAddrArgs(static_cast<int>(argv.size()), argv.empty() ? nullptr : argv.data(), &context);
    if (outcome.parse == 0) {
      // The parsed text is kept so a row can check how the address is stored: a 0x or 0X prefix is
      // dropped and the letters keep the case they were typed in.
      stored_ = context.params.As<SasAddrArgs>()->address;
      outcome.exec = ExecSasAddr(&context);
    }
    // Output is taken once, after both steps, so parse messages and execute messages end up in one
    // string.
    outcome.output = card_->TakeOutput();
    return outcome;
  }
  // Each table row clears this before calling Run, since a failed parse leaves it untouched.
  std::string stored_;
};

TEST_F(SasAddressTest, WordsAndPrompt) {
  struct Case {
    std::vector<std::string> words;
    std::string input;
    int parse;
    std::string stored;
    std::string output;
  };
  // Exactly 16 hex digits are accepted after an optional prefix: 15 digits ("0x500605B00C8A5E0")
  // and 17 digits are both refused with parse result 2. Empty input at the prompt gives 1, and the
  // output holds only the prompt.
  const Case cases[] = {
      {{"-sasaddr", "500605B00C8A5E00"}, "", 0, "500605B00C8A5E00", kResetDone},
      {{"-sasaddr", "0x500605b00c8a5e00"}, "", 0, "500605b00c8a5e00", kResetDone},
      {{"-sasaddr", "0X500605B00C8A5E00"}, "", 0, "500605B00C8A5E00", kResetDone},
      {{"-sasaddr", "0x500605B00C8A5E0"}, "", 2, "", Message("Invalid argument: 0x500605B00C8A5E0.")},
      {{"-sasaddr", "500605B00C8A5E000"}, "", 2, "", Message("Invalid argument: 500605B00C8A5E000.")},
      {{"-sasaddr"}, "", 2, "", kWrongCount + kUsage},
      {{"-sasaddr", "500605B00C8A5E00", "x"}, "", 2, "", kWrongCount + kUsage},
      {{}, "0x500605B00C8A5E00\n", 0, "500605B00C8A5E00", "Enter SAS Address to Program: " + kResetDone},
      {{}, "12345\n", 2, "", "Enter SAS Address to Program: " + Message("Invalid argument: 12345.")},
      {{}, "", 1, "", "Enter SAS Address to Program: "},
  };
  for (const Case& c : cases) {
    // The trace names the last word, or the typed line for prompt rows, so a failing row can be
    // found in the report.
    SCOPED_TRACE(c.words.empty() ? "prompt " + c.input : c.words.back());
    stored_.clear();
    Outcome outcome = Run(c.words, c.input);
    EXPECT_EQ(outcome.parse, c.parse);
    EXPECT_EQ(stored_, c.stored);
    EXPECT_EQ(outcome.output, c.output);
    // Only rows that parsed ran the command; for the others exec stays -1.
    if (c.parse == 0) {
      EXPECT_EQ(outcome.exec, 0);
    }
  }
}

TEST_F(SasAddressTest, EachPhyGetsTheNextAddressAndTheResetMakesThemCurrent) {
  // 0x500605B0FFFFFFFE makes the low 32 bits overflow at PHY 2: PHY 0 gets ...FFFFFFFE, PHY 1 gets
  // ...FFFFFFFF, PHY 2 gets 0x500605B000000000 and PHY 7 gets 0x500605B000000005.
  Outcome outcome = Run({"-sasaddr", "0x500605B0FFFFFFFE"});
  EXPECT_EQ(outcome.exec, 0);
  EXPECT_EQ(outcome.output, kResetDone);
  EXPECT_EQ(card_->HardResets(), 1u);
  const emu::ConfigPage& page = Page5();
  for (uint32_t phy = 0; phy < kPhys; ++phy) {
    SCOPED_TRACE(phy);
    // The low word wraps without carrying into the high word.
    uint64_t expected = 0x500605B000000000ull | static_cast<uint32_t>(0xFFFFFFFEu + phy);
    EXPECT_EQ(Address(page.nvram, phy), expected);
    // The current copy must match nvram as well, which it does only because the one hard reset
    // counted above has run.
    EXPECT_EQ(Address(page.current, phy), expected);
  }
  // The defaults copy keeps its size and its PHY 0 address, so the write touches neither.
  EXPECT_EQ(page.nvram.size(), page.defaults.size());
  EXPECT_EQ(Address(page.defaults, 0), kDefaultAddress);

  CardInfo info{};
  // The library's view of the card must show the new page too: byte 16 is the low byte of PHY 0's
  // address (0xFE) and byte 23 its high byte (0x50).
  ASSERT_EQ(GetCardInfo(0, &info), 0u);
  EXPECT_EQ(info.mfgPage5[16], 0xFE);
  EXPECT_EQ(info.mfgPage5[23], 0x50);
}

TEST_F(SasAddressTest, ListingShowsTheNewAddressInTheNextRun) {
  ASSERT_EQ(Run({"-sasaddr", "500605B00C8A5E00"}).exec, 0);
  // The library is closed before the model is saved, so the next run opens the card afresh from
  // the parsed host file instead of from the live model.
  LibZKClose();
  std::string saved = emu::FormatHostFile(card_->model());
  emu::HostModel next;
  std::string error;
  ASSERT_TRUE(emu::ParseHostFile(saved, &next, &error)) << error;
  Start(std::move(next));
  app_test::ProgramRun run = app_test::RunProgram({"-c", "1", "-list"});
  EXPECT_EQ(run.status, 0);
  // The listing splits the 16 digits after the seventh, printing 500605B00C8A5E00 as "500605B
  // 00C8A5E00".
  EXPECT_NE(run.output.find("  SAS Address                            : 500605B 00C8A5E00\n"), std::string::npos)
      << run.output;
}

TEST_F(SasAddressTest, FailuresLeaveThePageAndDoNotReset) {
  struct Case {
    const char* what;
    void (*arm)(emu::Emulator&);
    std::string address;
    std::string output;
  };
  // A non-hex address fails in execute with its own message; every other row fails without
  // printing anything.
  const Case cases[] = {
      {"not hexadecimal", [](emu::Emulator&) {}, "500605B00C8A5G00",
       "\tERROR: String 500605B00C8A5G00 is not a valid number\n"},
      {"page read refused", [](emu::Emulator& c) { c.ArmFault(Page5Refused(6)); }, "500605B00C8A5E00", ""},
      {"page write refused", [](emu::Emulator& c) { c.ArmFault(Page5Refused(4)); }, "500605B00C8A5E00", ""},
      {"more PHYs than the page holds",
       [](emu::Emulator& c) {
         emu::ConfigPage& page = *c.model().FirstAdapter()->FindPage(kMfgPageType, kMfgPage5);
         // Byte 4 is set to 9, above the 8 PHY entries this page holds, and the command must fail
         // without writing.
         page.nvram.at(4) = 9;
       },
       "500605B00C8A5E00", ""},
      {"a page whose header claims more than it returns",
       [](emu::Emulator& c) {
         emu::Fault fault;
         fault.kind = emu::FaultKind::kPageOverstated;
         fault.pageType = kMfgPageType;
         fault.pageNumber = kMfgPage5;
         // The overstating fault is given 256 bytes; the expected result is the same silent
         // failure with the page unchanged.
         fault.bytes = 256;
         c.ArmFault(fault);
       },
       "500605B00C8A5E00", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Restart comes before arming, so each fault is set up on a fresh card and none carries into
    // the next row.
    Restart();
    c.arm(*card_);
    // The page is copied after arming, so the row that edits byte 4 is compared with its edited
    // page.
    std::vector<uint8_t> before = Page5().nvram;
    Outcome outcome = Run({"-sasaddr", c.address});
    EXPECT_EQ(outcome.exec, 1);
    EXPECT_EQ(outcome.output, c.output);
    EXPECT_EQ(Page5().nvram, before);
    EXPECT_EQ(card_->HardResets(), 0u);
  }
}

TEST_F(SasAddressTest, AFailedResetIsReportedAndTheAddressStaysWritten) {
  // Error 5 is returned for the reset ioctl only, so the page write before it still goes through.
  card_->FailIoctl(kHardResetRequest, 5);
  Outcome outcome = Run({"-sasaddr", "500605B00C8A5E00"});
  EXPECT_EQ(outcome.exec, 0);
  EXPECT_EQ(outcome.output, "\tResetting Adapter...\n\tAdapter Reset Failed!\n\n");
  // exec stays 0 when the reset fails: PHY 7 holding 0x500605B00C8A5E00 + 7 = 0x500605B00C8A5E07
  // shows the whole page was written.
  EXPECT_EQ(Address(Page5().nvram, 7), 0x500605B00C8A5E07ull);
}

// Every request the command sends, failed in turn (the ioctl fails, or the
// function answers an error IOCStatus): the command fails and leaves the
// page and the adapter as they were, or it has written the whole page and
// says whether the reset that followed worked.
TEST_F(SasAddressTest, EachFailedRequestLeavesThePageOrWritesItWhole) {
  const std::vector<std::string> words = {"-sasaddr", "500605B00C8A5E00"};
  // A clean run logs every request the command sends; that log gives the targets, and its page is
  // the one a faulted run that succeeds must match.
  ASSERT_EQ(Run(words).exec, 0);
  const std::vector<uint8_t> written = Page5().nvram;
  const std::vector<emu::LoggedCall> calls = card_->log();
  ASSERT_FALSE(calls.empty());
  enum class Kind { kIoctlError, kIocStatus };
  size_t runs = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    for (Kind kind : {Kind::kIoctlError, Kind::kIocStatus}) {
      const emu::LoggedCall& target = calls[i];
      // Only command requests carry a function and an IOCStatus, so other ioctls get only the
      // ioctl-error kind.
      if (kind == Kind::kIocStatus && !target.isCommand) continue;
      SCOPED_TRACE("request " + std::to_string(i + 1) + (kind == Kind::kIocStatus ? " ioc-status" : " ioctl-error"));
      emu::Fault fault;
      int skip = 0;
      // skip counts the earlier requests the fault's filter would also match, so the fault fires
      // on request i and not on an earlier request that looks the same. For example, if request 4
      // is the second request with the same function, skip is 1.
      for (size_t j = 0; j < i; ++j) {
        const emu::LoggedCall& other = calls[j];
        bool counts = kind == Kind::kIoctlError
                          ? other.request == target.request && other.isCommand == target.isCommand &&
                                (!target.isCommand || other.function == target.function)
                          : other.isCommand && other.function == target.function;
        if (counts) ++skip;
      }
      if (kind == Kind::kIoctlError) {
        fault.kind = emu::FaultKind::kIoctlError;
        fault.request = target.request;
        // A non-command request has no function to filter on, so -1 is given.
        fault.function = target.isCommand ? target.function : -1;
        fault.errorNumber = 5;
      } else {
        fault.kind = emu::FaultKind::kAnswer;
        fault.function = target.function;
        fault.iocStatus = 0x0004;
      }
      fault.times = 1;
      fault.skip = skip;
      Restart();
      card_->ArmFault(fault);
      const std::vector<uint8_t> before = Page5().nvram;
      Outcome outcome = Run(words);
      ++runs;
      // The i-th entry of the faulted run's log must carry the injected error, which proves skip
      // aimed at the intended request; the top bit of the IOCStatus is masked off before
      // comparing.
      ASSERT_GT(card_->log().size(), i);
      const emu::LoggedCall& failed = card_->log()[i];
      EXPECT_TRUE(kind == Kind::kIoctlError ? failed.errorNumber == 5 : (failed.iocStatus & 0x7FFF) == 0x0004)
          << "the fault did not fire on the request";
      // Only two outcomes are allowed. Either the command fails with the page and adapter
      // untouched and no reset message, or it succeeds with the whole page as in the clean run and
      // one of the two reset messages; a partly written page fails both branches.
      if (outcome.exec != 0) {
        EXPECT_EQ(Page5().nvram, before);
        EXPECT_EQ(card_->HardResets(), 0u);
        EXPECT_EQ(outcome.output.find("Resetting"), std::string::npos);
      } else {
        EXPECT_EQ(Page5().nvram, written);
        EXPECT_TRUE(outcome.output == kResetDone ||
                    outcome.output == "\tResetting Adapter...\n\tAdapter Reset Failed!\n\n")
            << outcome.output;
      }
    }
  }
  // More runs than logged requests shows that at least one command request was also tried with the
  // IOCStatus kind.
  EXPECT_GT(runs, calls.size());
}

}  // namespace
