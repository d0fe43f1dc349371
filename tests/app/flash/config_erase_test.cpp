// The configuration erase around a firmware download: manufacturing pages
// 0 and 1 kept across the toolbox clean, every step failing in turn, and
// the page 1 reader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/card/vpd_page.h"
#include "app/flash/config_erase.h"
#include "app/shell/memory_strings.h"
#include "app/shell/program_state.h"
#include "card_fixture.h"
#include "emu/controller/command_handler.h"
#include "emu/controller/handlers.h"

namespace {

// Function codes as the emulator logs them. In a CONFIG frame, byte 0 is the action, byte 22 the
// page number and the low nibble of byte 23 the page type, with 9 for the manufacturing pages.
constexpr uint8_t kConfig = 0x04;
constexpr uint8_t kDownload = 0x09;
constexpr uint8_t kToolbox = 0x17;
// Action byte values for writing a page to NVRAM and reading it from NVRAM; the faults and
// PagesWritten filter on them.
constexpr int kWriteNvram = 4;
constexpr int kReadNvram = 6;

// Pieces of the expected console text, joined in the order the run prints them, so each case
// states its whole output: reads, erase, download and flash, then restore.
const std::string kPagesRead =
    "\t\tManufacturing Page 0 read successfully.\n\n"
    "\t\tManufacturing Page 1 read successfully.\n\n";
const std::string kErase = "\t\tErasing Persistent Configuration Region...\n\n";
const std::string kErased =
    "\t\tErase Flash Operation Successful.\n\n"
    "\t\tBeginning Firmware Download...\n\n";
const std::string kFlashed =
    "\t\tFirmware Download Successful.\n\n"
    "\t\tVerifying Download...\n\n"
    "\t\tFirmware Flash Successful!\n\n"
    "\t\tResetting Adapter...\n\n"
    "\t\tAdapter Successfully Reset.\n\n"
    "\t\tFlash Firmware Image Successful.\n\n";
const std::string kRestored =
    "\t\tManufacturing page 0 restored successfully.\n\n"
    "\t\tManufacturing page 1 restored successfully.\n\n";
// What the default card's pages hold, as a page that could not be put back
// is shown.
const std::string kPage0Lost =
    "\t\tRestoring manufacturing page 0 failed.\n\n"
    "\t\tERROR: Manufacturing page 0 could not be restored and may be left erased. It held:\n"
    "\t\t  Board Name            : Corvexium\n"
    "\t\t  Board Assembly Number : CVX8-PCIE-A03\n"
    "\t\t  Board Tracer Number   : ZK8C4A0173\n\n";
// Printed when every write-back of page 0 was taken but none of the read-backs answered, unlike
// kPage0Lost, which is for writes that never took.
const std::string kPage0Unverified =
    "\t\tERROR: Manufacturing page 0 was written back, but it could not be read back to verify it. It should"
    " hold:\n"
    "\t\t  Board Name            : Corvexium\n"
    "\t\t  Board Assembly Number : CVX8-PCIE-A03\n"
    "\t\t  Board Tracer Number   : ZK8C4A0173\n\n";
// Unlike page 0, page 1 is shown as its VPD block.
const std::string kPage1Lost =
    "\t\tRestoring Manufacturing page 1 failed.\n\n"
    "\t\tERROR: Manufacturing page 1 (VPD) could not be restored and may be left erased. It held:\n"
    "\n-----------------------------------------------------------"
    "\n                      VPD Information                      "
    "\n-----------------------------------------------------------"
    "\n Product Name   : Ulvane Corvexium "
    "\n PN             : CVX8-PCIE-A03"
    "\n SN             : ZK8C4A0173"
    "\n RV             : 0xc9 "
    "\n YA             :         "
    "\n RW             : "
    "\n-----------------------------------------------------------\n\n";

// Runs on the default emulated card with controller 1 selected. SetUp keeps the image to flash,
// the firmware in image slot 1 and both pages' NVRAM bytes, so later checks compare the card with
// what it held before the run.
class ConfigErase : public app_test::CardFixture {
 public:
  void SetUp() override {
    CardFixture::SetUp();
    SelectedController = 1;
    // 0x9000 bytes (36864); Run hands all of them to EraseConfigAndFlash, and a successful flash
    // leaves exactly these bytes in images[1].
    image_ = Pattern(0x9000, 11);
    oldFirmware_ = model().images[1].bytes;
    page0_ = model().FindPage(9, 0)->nvram;
    page1_ = model().FindPage(9, 1)->nvram;
  }
  // Arms an answer fault on CONFIG requests for manufacturing page `number` with the given action,
  // answered with IOCStatus 0x0022. With times -1 it stays armed for every request, while 1 fails
  // only the first, which the retry test relies on.
  void FailPage(int number, int action, int times = -1) {
    emu::Fault fault;
    fault.times = times;
    fault.kind = emu::FaultKind::kAnswer;
    fault.function = kConfig;
    fault.pageType = 9;
    fault.pageNumber = number;
    fault.action = action;
    fault.iocStatus = 0x0022;
    card().ArmFault(fault);
  }
  // The card information reads page 0 first, the copy kept before the
  // erase is the second read: the reads from `first` to `last` fail.
  void FailPage0Reads(int first, int last) {
    // Wraps the real CONFIG handler; the counter lives in a shared_ptr so every copy of the lambda
    // shares one count. Example: (2, 2) fails only the second page-0 read, the copy kept before
    // the erase; (3, 1000) fails every later read, that is, the read-backs after the restore
    // writes.
    emu::FunctionHandler original = emu::ConfigHandler();
    auto reads = std::make_shared<int>(0);
    card().RegisterFunction(kConfig, {original.minimumFrameBytes, [=](emu::CommandRequest& request,
                                                                      emu::CommandAnswer& answer) {
                                        // The && chain evaluates left to right, so the counter
                                        // advances only on NVRAM reads of page number 0, never on
                                        // writes or other pages.
                                        if (request.frame[0] == kReadNvram && request.frame[22] == 0 &&
                                            ++*reads >= first && *reads <= last) {
                                          // A 24-byte reply with a failing status, returned before
                                          // the original handler runs, so the emulated page is
                                          // neither read nor changed.
                                          answer.reply = emu::NewReply(request, 24);
                                          return emu::SetReplyStatus(&answer.reply, 0x0022);
                                        }
                                        original.handle(request, answer);
                                      }});
  }
  // A nonzero skipRestore makes the run neither read nor write back the manufacturing pages, as
  // the second test shows.
  uint32_t Run(uint32_t skipRestore = 0) {
    return EraseConfigAndFlash(image_.data(), static_cast<uint32_t>(image_.size()), skipRestore);
  }
  // CONFIG writes sent, by page number.
  std::vector<uint8_t> PagesWritten() const {
    // Kept in log order, so retries show as repeats: three refused sends of page 0 and one of page
    // 1 give {0, 0, 0, 1}.
    std::vector<uint8_t> numbers;
    for (const emu::LoggedCall* call : Commands(kConfig)) {
      if (call->frame[0] == kWriteNvram && (call->frame[23] & 0x0F) == 9) numbers.push_back(call->frame[22]);
    }
    return numbers;
  }
  std::vector<uint8_t> image_, oldFirmware_, page0_, page1_;
};

TEST_F(ConfigErase, KeepsBothPagesAcrossTheEraseAndFlashesTheImage) {
  // The kept page must differ from the defaults; otherwise a restore could not be told from an
  // erase that left the defaults.
  ASSERT_NE(page0_, model().FindPage(9, 0)->defaults);
  EXPECT_EQ(Run(), 0u);
  EXPECT_EQ(card().TakeOutput(), kPagesRead + kErase + kErased + kFlashed + kRestored);
  EXPECT_EQ(model().FindPage(9, 0)->nvram, page0_);
  EXPECT_EQ(model().FindPage(9, 1)->nvram, page1_);
  EXPECT_EQ(model().images[1].bytes, image_);
  // The clean: tool 0, function 0x17, the region's flags, 270 s.
  auto cleans = Commands(kToolbox);
  ASSERT_EQ(cleans.size(), 1u);
  EXPECT_EQ(cleans[0]->frame[0], 0);
  EXPECT_EQ(Le32(cleans[0]->frame, 12), 0x20000000u);
  EXPECT_EQ(cleans[0]->timeoutSeconds, 270u);
  EXPECT_EQ(cleans[0]->maxReplyBytes, 20u);
  // Pages read before the clean, written after the download.
  size_t clean = 0, download = 0, firstWrite = 0;
  for (size_t i = 0; i < card().log().size(); ++i) {
    const emu::LoggedCall& call = card().log()[i];
    if (!call.isCommand) continue;
    if (call.function == kToolbox) clean = i;
    if (call.function == kDownload) download = i;
    if (call.function == kConfig && call.frame[0] == kWriteNvram && firstWrite == 0) firstWrite = i;
  }
  EXPECT_LT(clean, download);
  EXPECT_LT(download, firstWrite);
  EXPECT_EQ(PagesWritten(), (std::vector<uint8_t>{0, 1}));
}

TEST_F(ConfigErase, WithoutTheRestoreTheEraseLosesTheIdentity) {
  EXPECT_EQ(Run(1), 0u);
  EXPECT_EQ(card().TakeOutput(), kErase + kErased + kFlashed);
  EXPECT_TRUE(PagesWritten().empty());
  // No CONFIG request of any action names page 1. Page 0 is not checked here, since the card
  // information reads it on its own.
  for (const emu::LoggedCall* call : Commands(kConfig)) {
    EXPECT_FALSE((call->frame[23] & 0x0F) == 9 && call->frame[22] == 1);  // manufacturing page 1
  }
  EXPECT_EQ(model().FindPage(9, 0)->nvram, model().FindPage(9, 0)->defaults);
  EXPECT_EQ(model().FindPage(9, 1)->nvram, model().FindPage(9, 1)->defaults);
  EXPECT_EQ(model().images[1].bytes, image_);
}

// Each step failing in turn: what is printed after the steps that went
// through, and what the card holds afterwards.
TEST_F(ConfigErase, EachFailingStepSaysWhatWasWritten) {
  // written is the log order of page write-backs; page0Kept and page1Kept compare the NVRAM after
  // the run with the bytes kept in SetUp.
  struct Case {
    const char* name;
    void (*arm)(ConfigErase&);
    std::string output;
    bool cleanSent, flashed;
    std::vector<uint8_t> written;  // pages written back
    bool page0Kept, page1Kept;
  };
  // In the read failures and the overstated page, the run stops before the clean: no toolbox call,
  // no download, nothing written, and both pages stay as they were.
  const Case cases[] = {
      {"page 0 unreadable", [](ConfigErase& t) { t.FailPage0Reads(2, 2); },
       "\t\tManufacturing Page 0 read failed.\n\n", false, false, {}, true, true},
      {"page 1 unreadable", [](ConfigErase& t) { t.FailPage(1, kReadNvram); },
       "\t\tManufacturing Page 0 read successfully.\n\n\t\tManufacturing Page 1 read failed.\n\n", false, false,
       {}, true, true},
      {"clean refused", [](ConfigErase& t) { t.card().AnswerFunction(kToolbox, 0x0004, 0); },
       kPagesRead + kErase + "\t\tERROR: Erase Flash Operation Failed.\n\n" + kRestored +
           "\t\tERROR: The erase of the persistent configuration region failed: no firmware was flashed.\n\n",
       true, false, {0, 1}, true, true},
      {"download refused", [](ConfigErase& t) { t.card().AnswerFunction(kDownload, 0x0004, 0); },
       kPagesRead + kErase + kErased + "\t\tFirmware Download Failed!\n\n\t\tFlash Firmware Image Failed!\n\n" +
           kRestored + "\t\tERROR: The persistent configuration region was erased, but the firmware flash failed.\n\n",
       true, false, {0, 1}, true, true},
      // A write-back refused for good is sent three times; the page is
      // named and shown as it was.
      {"page 0 restore refused", [](ConfigErase& t) { t.FailPage(0, kWriteNvram); },
       kPagesRead + kErase + kErased + kFlashed + kPage0Lost + "\t\tManufacturing page 1 restored successfully.\n\n" +
           "\t\tERROR: Manufacturing page 0 could not be restored.\n\n",
       true, true, {0, 0, 0, 1}, false, true},
      // Every write-back taken, every read-back refused: the page is back,
      // and said to be written but not verified, never left erased.
      {"page 0 read-backs refused", [](ConfigErase& t) { t.FailPage0Reads(3, 1000); },
       kPagesRead + kErase + kErased + kFlashed + kPage0Unverified +
           "\t\tManufacturing page 1 restored successfully.\n\n" +
           "\t\tERROR: Manufacturing page 0 was written back but could not be verified.\n\n",
       true, true, {0, 0, 0, 1}, true, true},
      {"page 1 restore refused", [](ConfigErase& t) { t.FailPage(1, kWriteNvram); },
       kPagesRead + kErase + kErased + kFlashed + "\t\tManufacturing page 0 restored successfully.\n\n" + kPage1Lost,
       true, true, {0, 1, 1, 1}, true, false},
      // A page whose header claims more than was read is never kept: it
      // could not be written back whole. Nothing is erased.
      {"page 1 overstated", [](ConfigErase& t) { t.card().OverstatePage(9, 1, 0, 1020); },
       "\t\tManufacturing Page 0 read successfully.\n\n\t\tManufacturing Page 1 read failed.\n\n", false, false,
       {}, true, true},
  };
  // Each case starts a fresh card from the default host and reselects controller 1, so an earlier
  // case's erase, flash or page writes do not carry over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(emu::DefaultHost());
    SelectedController = 1;
    c.arm(*this);
    // Every case fails the run, even those where both pages come back, because a refused clean or
    // download is still a failure.
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(card().TakeOutput(), c.output);
    EXPECT_EQ(Commands(kToolbox).size(), c.cleanSent ? 1u : 0u);
    EXPECT_EQ(model().images[1].bytes == image_, c.flashed);
    if (!c.flashed) {
      EXPECT_EQ(model().images[1].bytes, oldFirmware_);
    }
    EXPECT_EQ(PagesWritten(), c.written);
    EXPECT_EQ(model().FindPage(9, 0)->nvram == page0_, c.page0Kept);
    EXPECT_EQ(model().FindPage(9, 1)->nvram == page1_, c.page1Kept);
    card().ClearFaults();
  }
}

// A write-back that is refused, or answered but not kept, is sent again:
// the bytes are in memory, and the copy read back tells whether it took.
TEST_F(ConfigErase, AWriteBackIsTriedAgainUntilTheCopyReadBackHoldsIt) {
  // Page 0's first write is refused once and the second is taken, which gives the two 0s in the
  // expected write list.
  FailPage(0, kWriteNvram, 1);
  // The first write of page 1 is answered as done but not kept.
  emu::FunctionHandler original = emu::ConfigHandler();
  // How many page-1 writes are still to be swallowed; shared so every copy of the lambda counts
  // down one value.
  auto lost = std::make_shared<int>(1);
  card().RegisterFunction(kConfig, {original.minimumFrameBytes, [=](emu::CommandRequest& request,
                                                                    emu::CommandAnswer& answer) {
                                      if (request.frame[0] == kWriteNvram && request.frame[22] == 1 && *lost > 0) {
                                        --*lost;
                                        // A reply with no status set is answered as done, yet the
                                        // original handler never runs. The NVRAM keeps the erased
                                        // bytes, and only the read-back shows that the write did
                                        // not take.
                                        answer.reply = emu::NewReply(request, 24);
                                        return;
                                      }
                                      original.handle(request, answer);
                                    }});
  EXPECT_EQ(Run(), 0u);
  EXPECT_EQ(card().TakeOutput(), kPagesRead + kErase + kErased + kFlashed + kRestored);
  EXPECT_EQ(PagesWritten(), (std::vector<uint8_t>{0, 0, 1, 1}));
  EXPECT_EQ(model().FindPage(9, 0)->nvram, page0_);
  EXPECT_EQ(model().FindPage(9, 1)->nvram, page1_);

  // Every write of page 1 lost: it is named and shown.
  Start(emu::DefaultHost());
  SelectedController = 1;
  card().RegisterFunction(kConfig, {original.minimumFrameBytes, [=](emu::CommandRequest& request,
                                                                    emu::CommandAnswer& answer) {
                                      if (request.frame[0] == kWriteNvram && request.frame[22] == 1) {
                                        answer.reply = emu::NewReply(request, 24);
                                        return;
                                      }
                                      original.handle(request, answer);
                                    }});
  EXPECT_EQ(Run(), 1u);
  EXPECT_EQ(card().TakeOutput(), kPagesRead + kErase + kErased + kFlashed +
                                     "\t\tManufacturing page 0 restored successfully.\n\n" + kPage1Lost);
  EXPECT_EQ(PagesWritten(), (std::vector<uint8_t>{0, 1, 1, 1}));
}

TEST_F(ConfigErase, TheEraseNeedsSuccessInTheReplyToo) {
  // Accepts any frame of at least 16 bytes and answers with a 20-byte reply whose IOCStatus is
  // 0x0002: the request went through, but the reply does not say success.
  card().RegisterFunction(kToolbox, {16, [](emu::CommandRequest& request, emu::CommandAnswer& answer) {
                                       answer.reply = emu::NewReply(request, 20);
                                       emu::SetReplyStatus(&answer.reply, 0x0002);
                                     }});
  uint16_t status = 0;
  uint32_t logInfo = 0;
  // EraseConfigRegion returns 0 for the failure and still hands the reply's status out through
  // `status`.
  EXPECT_EQ(EraseConfigRegion(adapter_, 0x20000000, &status, &logInfo), 0u);
  EXPECT_EQ(status, 0x0002);
}

TEST_F(ConfigErase, PageOneIsReadWholeFromNvram) {
  AppBuffer page;
  // ReadMfgPage returns 1 on success. The default page 1 is 260 bytes; the buffer may be larger
  // but must start with them.
  ASSERT_EQ(ReadMfgPage(adapter_, &page, nullptr, nullptr), 1u);
  ASSERT_TRUE(page);
  ASSERT_GE(page.size(), 260u);
  EXPECT_EQ(std::vector<uint8_t>(page.get(), page.get() + 260), page1_);
  // Every CONFIG request the read sends names page 1 and no other page.
  for (const emu::LoggedCall* call : Commands(kConfig)) EXPECT_EQ(call->frame[22], 1);

  FailPage(1, kReadNvram);
  EXPECT_EQ(ReadMfgPage(adapter_, &page, nullptr, nullptr), 0u);
  EXPECT_FALSE(page);  // what it held before is let go
  card().ClearFaults();
  card().RemovePage(9, 1);
  // A buffer that already holds 8 bytes is emptied too when the page is absent.
  page = AppBuffer(8);
  EXPECT_EQ(ReadMfgPage(adapter_, &page, nullptr, nullptr), 0u);
  EXPECT_FALSE(page);
}

}  // namespace
