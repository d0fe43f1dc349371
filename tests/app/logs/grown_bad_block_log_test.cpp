// A module's grown bad block list saved to "GBB_Log_<identifier>".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/logs/grown_bad_block_log.h"
#include "app_test_support.h"
#include "card_fixture.h"
#include "scratch_folder.h"

namespace {

class GrownBadBlockLog : public app_test::CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    ASSERT_EQ(LibZKGetVXHandle(0, &vx_), 0u);
    ASSERT_EQ(LibZKGetSSDHandle(vx_, 4, &ssd_), 0u);
  }
  emu::ModuleModel& Module() { return *model().FindModule(4); }
  app_test::ScratchFolder folder_;
  uint32_t vx_ = 0;
  uint32_t ssd_ = 0;
};

// The log as the module keeps it, whole: the retired blocks' count and
// numbers in the first sector, the sectors after it as they come.
TEST_F(GrownBadBlockLog, TheLogIsSavedWhole) {
  for (uint32_t sectors : {1u, 3u}) {
    SCOPED_TRACE(sectors);
    Module().badBlockLogSectors = sectors;
    const std::string name = "GBB_Log_slot4-" + std::to_string(sectors);
    EXPECT_EQ(SaveGrownBadBlockLog(vx_, ssd_, ("slot4-" + std::to_string(sectors)).c_str()), 0u);
    EXPECT_EQ(card().TakeOutput(), "Saving Bad Block List to " + name + " ..\nPASSED\n");
    std::vector<uint8_t> saved = app_test::ScratchFolder::Read(name);
    ASSERT_EQ(saved.size(), sectors * 512u);
    EXPECT_EQ(Le32(saved, 0), 2u);  // the default module's two retired blocks
    EXPECT_NE(Le32(saved, 4), 0u);
    EXPECT_NE(Le32(saved, 8), 0u);
    EXPECT_EQ(Le32(saved, 12), 0u);
  }
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"GBB_Log_slot4-1", "GBB_Log_slot4-3"}));
}

// An empty log passes, and there is nothing to put in a file.
TEST_F(GrownBadBlockLog, AnEmptyLogPassesWithoutAFile) {
  Module().badBlockLogSectors = 0;
  EXPECT_EQ(SaveGrownBadBlockLog(vx_, ssd_, "empty"), 0u);
  EXPECT_EQ(card().TakeOutput(), "Saving Bad Block List to GBB_Log_empty ..\nPASSED\n");
  EXPECT_TRUE(folder_.Names().empty());
}

// Each failure says why where there is a why, then FAILED; no file, and no
// half-written one, stays behind.
TEST_F(GrownBadBlockLog, FailuresSayWhyAndLeaveNoFile) {
  Module().failingLogs = {0xA8};
  EXPECT_EQ(SaveGrownBadBlockLog(vx_, ssd_, "unread"), 1u);
  EXPECT_EQ(card().TakeOutput(), "Saving Bad Block List to GBB_Log_unread ..\nFAILED\n");
  Module().failingLogs = {};

  EXPECT_EQ(SaveGrownBadBlockLog(vx_, ssd_, "no/such/folder"), 1u);
  EXPECT_EQ(card().TakeOutput(),
            "Saving Bad Block List to GBB_Log_no/such/folder ..\n"
            "ERROR: Failed to create file 'GBB_Log_no/such/folder'\nFAILED\n");

  Module().badBlockLogSectors = 4;
  {
    app_test::FileSizeLimit full(1024);
    EXPECT_EQ(SaveGrownBadBlockLog(vx_, ssd_, "full"), 1u);
  }
  EXPECT_EQ(card().TakeOutput(),
            "Saving Bad Block List to GBB_Log_full ..\n" +
                std::string("Ulvane Corvexium Management Utility: Error writing Grown Bad Block Log data to file "
                            "'GBB_Log_full'.\nFAILED\n"));

  // A name longer than the room for it is not cut into another one, and
  // nothing is asked of the module.
  const std::string longId(600, 'x');
  card().ClearLog();
  EXPECT_EQ(SaveGrownBadBlockLog(vx_, ssd_, longId.c_str()), 1u);
  EXPECT_EQ(card().TakeOutput(), "Saving Bad Block List to GBB_Log_" + longId + " ..\nFAILED\n");
  EXPECT_TRUE(Commands(0x1C).empty());
  EXPECT_TRUE(folder_.Names().empty());
}

}  // namespace
