// The format of a module that speaks SAS, one module at a time: the
// over-provisioning target into its block descriptor by MODE SENSE and
// MODE SELECT (10), then SCSI FORMAT UNIT; the media erase notice once per
// run; each failure's message and where the format stops. The module in
// slot 7 of the SAS card speaks SAS (a volume member: the RAID passthrough
// reaches it).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/format/sas_format.h"
#include "app/shell/program_state.h"
#include "card_fixture.h"
#include "emu/card_file/named_cards.h"
#include "emu/controller/handlers.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kSlot7Handle = 0x000C;
constexpr uint8_t kRaidScsiPassthrough = 0x16;
constexpr uint8_t kMediaEraseAction = 0x83;
constexpr uint32_t kTarget = 200000000;  // below the module's 250069680 sectors

const Bytes kModeSenseCdb = {0x5A, 0, 0x01, 0, 0, 0, 0, 0, 252, 0};
const Bytes kModeSelectCdb = {0x55, 0x11, 0, 0, 0, 0, 0, 0, 28, 0};
const std::string kFormatFailed = "\nERROR: Format failed for component at \"Cage=2 Location=Lower\"?.";

class SasFormat : public app_test::CardFixture {
 protected:
  void SetUp() override {
    SelectedController = 1;
    Start(emu::SasModuleHost());
  }
  void TearDown() override {
    SelectedController = 0;
    CardFixture::TearDown();
  }

  // The format of the module in slot 7; Received() then holds the SCSI
  // commands it got from this format.
  SasFormatResult Format(uint32_t opRequested, uint32_t eraseFlash, bool* notified) {
    mark_ = card().ModuleActivity(7).scsiCommands.size();
    FormatOptions options{};
    options.slot = 7;
    options.opRequested = opRequested;
    options.eraseFlash = eraseFlash;
    return FormatSasModule(0, adapter_, SlotName{7, 2, "Lower"}, options, kTarget, notified);
  }
  // Of them the mode and format commands (the library's device scans send
  // their own INQUIRYs on the way).
  std::vector<emu::ScsiCommandRecord> Received() {
    const std::vector<emu::ScsiCommandRecord>& all = card().ModuleActivity(7).scsiCommands;
    std::vector<emu::ScsiCommandRecord> got;
    for (size_t i = mark_; i < all.size(); ++i) {
      uint8_t opcode = all[i].cdb.at(0);
      if (opcode == 0x5A || opcode == 0x55 || opcode == 0x04) got.push_back(all[i]);
    }
    return got;
  }
  uint32_t MediaEraseNotices() {
    uint32_t count = 0;
    for (const emu::RaidActionRecord& action : card().RaidActions()) count += action.action == kMediaEraseAction;
    return count;
  }
  // The passthrough answers MODE SENSE with the mode data changed by `edit`.
  void EditModeSense(std::function<void(Bytes*)> edit) {
    emu::FunctionHandler original = emu::RaidScsiPassthroughHandler();
    card().RegisterFunction(kRaidScsiPassthrough,
                            {original.minimumFrameBytes, [=](emu::CommandRequest& request, emu::CommandAnswer& answer) {
                               original.handle(request, answer);
                               if (request.frame.at(64) == 0x5A) edit(&answer.dataIn);
                             }});
  }

  size_t mark_ = 0;
};

TEST_F(SasFormat, TheTargetBecomesTheModulesSizeThroughItsBlockDescriptor) {
  const uint64_t before = card().Module(7)->maxSectors;
  bool notified = false;
  EXPECT_EQ(Format(1, 0, &notified), SasFormatResult::kFormatted);
  EXPECT_EQ(card().TakeOutput(), "");
  EXPECT_TRUE(notified);
  EXPECT_EQ(MediaEraseNotices(), 1u);

  const std::vector<emu::ScsiCommandRecord> got = Received();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].cdb, kModeSenseCdb);
  EXPECT_EQ(got[1].cdb, kModeSelectCdb);
  // The mode data sent back: header bytes 0-3 zero, the descriptor's
  // number of blocks the target (big-endian), its block length kept, the
  // page with PS cleared and its bytes kept.
  ASSERT_EQ(got[1].dataOut.size(), 28u);
  EXPECT_EQ(Bytes(got[1].dataOut.begin(), got[1].dataOut.begin() + 20),
            (Bytes{0, 0, 0, 0, 0, 0, 0, 8, 0x0B, 0xEB, 0xC2, 0x00, 0, 0, 0x02, 0x00, 0x01, 0x0A, 0xC0, 0x08}));
  EXPECT_EQ(got[2].cdb, (Bytes{0x04, 0, 0, 0, 0, 0}));
  EXPECT_EQ(got[2].status, 0);

  EXPECT_NE(before, kTarget);
  EXPECT_EQ(card().Module(7)->maxSectors, kTarget);
  EXPECT_EQ(card().Module(7)->blockLength, 512u);
  EXPECT_TRUE(card().Module(7)->dataErased);
}

TEST_F(SasFormat, WithoutOverProvisioningOnlyTheFormatAndTheMediaEraseListGoes) {
  const uint64_t before = card().Module(7)->maxSectors;
  bool notified = true;  // a module before this one sent the notice
  EXPECT_EQ(Format(0, 1, &notified), SasFormatResult::kFormatted);
  EXPECT_EQ(MediaEraseNotices(), 0u);
  ASSERT_EQ(Received().size(), 1u);
  EXPECT_EQ(Received()[0].cdb, (Bytes{0x04, 0x10, 0, 0, 0, 0}));
  const std::vector<emu::ScsiFormatRecord>& formats = card().ModuleActivity(7).formats;
  ASSERT_EQ(formats.size(), 1u);
  EXPECT_EQ(formats[0].parameterList, (Bytes{0x00, 0x81, 0x00, 0x00}));
  EXPECT_EQ(card().Module(7)->maxSectors, before);
  EXPECT_TRUE(card().Module(7)->dataErased);
}

TEST_F(SasFormat, EachFailureSaysWhatFailedAndWhereTheFormatStops) {
  struct Case {
    const char* what;
    int opcode;  // the command the module refuses (-1: the notice is refused)
    SasFormatResult result;
    std::string output;
    size_t commands;  // SCSI commands the module received (a CHECK CONDITION is sent three times)
  } cases[] = {
      {"notice", -1, SasFormatResult::kStopped, "\n Failed to get the device Handle in format command \n", 0},
      {"mode sense", 0x5A, SasFormatResult::kStopped, "\n SASModeSense Failed. \n", 3},
      {"mode select", 0x55, SasFormatResult::kStopped, "\n SASModeSelect Failed. \n", 4},
      {"format unit", 0x04, SasFormatResult::kModuleFailed, kFormatFailed, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LibZKClose();
    Start(emu::SasModuleHost());
    const uint64_t before = card().Module(7)->maxSectors;
    if (c.opcode < 0) {
      card().AnswerFunction(0x15, 0x0004, 0, 1);
    } else {
      ASSERT_TRUE(card().QueueCheckCondition(kSlot7Handle, emu::SenseCode{5, 0x24, 0}, -1, c.opcode));
    }
    bool notified = false;
    EXPECT_EQ(Format(1, 0, &notified), c.result);
    EXPECT_EQ(card().TakeOutput(), c.output);
    EXPECT_EQ(notified, c.opcode >= 0);
    EXPECT_EQ(Received().size(), c.commands);
    EXPECT_EQ(card().Module(7)->maxSectors, before);
    EXPECT_FALSE(card().Module(7)->dataErased);
    EXPECT_EQ(card().Module(7)->modeBlocks, c.opcode == 0x04 ? kTarget : 0u);
  }
}

// Mode data that does not hold what the target is written into is not
// sent back: a mode data length beyond what was read, one that ends before
// the first page, or no short block descriptor.
TEST_F(SasFormat, ModeDataThatCannotTakeTheTargetIsNotSentBack) {
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  } cases[] = {
      {"length beyond the 252 bytes read", 0, 0x01},  // 0x011A + 2
      {"length ending before the page", 1, 14},
      {"no block descriptor", 7, 0},
      {"long descriptor", 7, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LibZKClose();
    Start(emu::SasModuleHost());
    EditModeSense([c](Bytes* data) { data->at(c.at) = c.value; });
    bool notified = false;
    EXPECT_EQ(Format(1, 0, &notified), SasFormatResult::kStopped);
    EXPECT_EQ(card().TakeOutput(), "\n SASModeSense Failed. \n");
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].cdb[0], 0x5A);
    EXPECT_EQ(card().Module(7)->modeBlocks, 0u);
  }
}

}  // namespace
