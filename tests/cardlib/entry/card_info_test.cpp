// The card information record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cardlib/libzk.h"
#include "ctl/base/context.h"
#include "emu/host/emulator.h"
#include "emu/controller/handlers.h"

namespace {

// Each test fills a CardInfo record through GetCardInfo on an emulated host with one adapter and
// checks which fields were written and what the call returned. Records are first filled with 0xEE
// so fields the call leaves alone stay visible. The board and chip names come from manufacturing
// page 9/0; a failed or too-short read of that page makes the call return 1 while the adapter
// handle and other fields are still filled. A missing page 9/5 or refused IOC FACTS leave the
// result at 0, and IOC FACTS are asked up to twice.
class CardInfoTest : public ::testing::Test {
 protected:
  // LibZKOpen reports success as 1, unlike the 0 that the other calls here return on success.
  // Discovery must find exactly one adapter, so that index 0 names it in every test.
  void Start(emu::HostModel host) {
    card_ = &emu::Install(std::move(host));
    ASSERT_EQ(LibZKOpen(), 1u);
    uint32_t count = 0;
    ASSERT_EQ(LibZKDiscoverAdapters(&count), 0u);
    ASSERT_EQ(count, 1u);
  }
  void SetUp() override { Start(emu::DefaultHost()); }
  // Every descriptor the library opened during the test must be closed again by its end.
  void TearDown() override { EXPECT_EQ(card_->OpenDescriptors(), 0); }

  // Manufacturing page 0 with these names, in all three copies.
  void SetNames(const std::string& chip, const std::string& board) {
    emu::AdapterModel* adapter = card_->model().FirstAdapter();
    adapter->chipName = chip;
    adapter->boardName = board;
    // Replacing the stored page with a freshly generated one is what carries the new names into
    // the page; setting the model fields alone would leave the old page in place.
    adapter->pages[emu::PageKey{9, 0, 0, 0}] = emu::DefaultPages(*adapter)[emu::PageKey{9, 0, 0, 0}];
  }

  // The CONFIG handler, except that reads of manufacturing page 0 from NVRAM fail.
  void FailNvramReadsOfPage0() {
    emu::FunctionHandler config = emu::ConfigHandler();
    // The lambda holds its own copy of the stock handler, so the handler outlives this function's
    // local.
    card_->RegisterFunction(0x04, emu::FunctionHandler{
                                      config.minimumFrameBytes,
                                      [config](emu::CommandRequest& request, emu::CommandAnswer& answer) {
                                        const std::vector<uint8_t>& f = request.frame;
                                        // Matches NVRAM reads (action 6) of page type 9, number 0;
                                        // such a read gets a 24-byte reply with IOCStatus 0x0004
                                        // and never reaches the stock handler. Every other request
                                        // is passed on unchanged.
                                        if (f[0] == 6 && (f[23] & 0x0F) == 9 && f[22] == 0) {
                                          answer.reply = emu::NewReply(request, 24);
                                          emu::SetReplyStatus(&answer.reply, 0x0004);
                                          return;
                                        }
                                        config.handle(request, answer);
                                      }});
  }

  emu::Emulator* card_ = nullptr;
};

TEST_F(CardInfoTest, FilledFromTheAdapterAndItsPages) {
  SetNames("6202-B0", "Corvexium C480");
  CardInfo info;
  std::memset(&info, 0xEE, sizeof(info));
  EXPECT_EQ(GetCardInfo(0, &info), 0u);
  EXPECT_EQ(info.adapterIndex, 0u);
  // A name shorter than the 16-byte field is padded with zeros to the field's end.
  EXPECT_EQ(std::string(info.boardName, 16), std::string("Corvexium C480\0\0", 16));
  EXPECT_EQ(std::string(info.chipName, 16), std::string("6202-B0\0\0\0\0\0\0\0\0\0", 16));
  EXPECT_EQ(info.adapterInfo.adapterHandle, 0x01000001u);
  EXPECT_STREQ(info.adapterInfo.chipName, "TRIXEL4400");
  const emu::AdapterModel* adapter = card_->model().FirstAdapter();
  // The first two bytes of the facts, read little-endian, are the adapter's message version.
  EXPECT_EQ(info.iocFacts[0] | (info.iocFacts[1] << 8), adapter->messageVersion);
  const emu::ConfigPage* page5 = card_->model().FirstAdapter()->FindPage(9, 5);
  ASSERT_NE(page5, nullptr);
  ASSERT_GE(page5->current.size(), 32u);
  EXPECT_EQ(std::vector<uint8_t>(info.mfgPage5, info.mfgPage5 + 32),
            std::vector<uint8_t>(page5->current.begin(), page5->current.begin() + 32));
}

TEST_F(CardInfoTest, SixteenCharacterBoardNameHasNoTerminator) {
  SetNames("6202-B0", "ABCDEFGHIJKLMNOP");
  CardInfo info{};
  EXPECT_EQ(GetCardInfo(0, &info), 0u);
  EXPECT_EQ(std::string(info.boardName, 16), "ABCDEFGHIJKLMNOP");
  // chipName starts immediately after boardName, so a 16-character board name fills its field with
  // no terminator.
  EXPECT_EQ(info.chipName[0], '6');  // the next field starts right after
}

TEST_F(CardInfoTest, NvramReadFailureGivesTheDefaultNames) {
  SetNames("6202-B0", "Corvexium C480");
  FailNvramReadsOfPage0();
  CardInfo info;
  std::memset(&info, 0xEE, sizeof(info));
  // The failed NVRAM read makes the call return 1 and leaves the fallback names: "Corvexium" as
  // board and an all-zero chip name.
  EXPECT_EQ(GetCardInfo(0, &info), 1u);
  EXPECT_EQ(std::string(info.boardName, 16), std::string("Corvexium\0\0\0\0\0\0\0", 16));
  EXPECT_EQ(std::string(info.chipName, 16), std::string(16, '\0'));
  // The rest of the record was filled all the same.
  EXPECT_EQ(info.adapterInfo.adapterHandle, 0x01000001u);
}

TEST_F(CardInfoTest, PageThatCannotBeSizedLeavesTheNames) {
  card_->RemovePage(9, 0);
  CardInfo info;
  std::memset(&info, 0xEE, sizeof(info));
  // With the page gone the names are not written at all (still 0xEE), yet the call returns 1.
  EXPECT_EQ(GetCardInfo(0, &info), 1u);
  EXPECT_EQ(static_cast<uint8_t>(info.boardName[0]), 0xEE);
  EXPECT_EQ(static_cast<uint8_t>(info.chipName[0]), 0xEE);
  EXPECT_EQ(info.adapterInfo.adapterHandle, 0x01000001u);
}

TEST_F(CardInfoTest, ShortPageIsAFailedRead) {
  // A page that ends inside the board name is no page to take names from:
  // the defaults stand and the read counts as failed. One that just holds
  // the board name gives both names.
  struct Case {
    uint32_t bytes;
    uint32_t result;
    std::string board;
    std::string chip;
  };
  const Case cases[] = {
      {32, 1, std::string("Corvexium\0\0\0\0\0\0\0", 16), std::string(16, '\0')},
      {40, 1, std::string("Corvexium\0\0\0\0\0\0\0", 16), std::string(16, '\0')},
      {44, 0, std::string("Corvexium C480\0\0", 16), std::string("6202-B0\0\0\0\0\0\0\0\0\0", 16)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    SetNames("6202-B0", "Corvexium C480");
    card_->ClearFaults();
    // SetNames regenerates the page each round, so each cut starts from the whole page.
    card_->CutPage(9, 0, 0, c.bytes);
    CardInfo info;
    std::memset(&info, 0xEE, sizeof(info));
    EXPECT_EQ(GetCardInfo(0, &info), c.result);
    EXPECT_EQ(std::string(info.boardName, 16), c.board);
    EXPECT_EQ(std::string(info.chipName, 16), c.chip);
  }
}

TEST_F(CardInfoTest, FailuresOfPage5AndFactsDoNotCount) {
  card_->RemovePage(9, 5);
  CardInfo info;
  std::memset(&info, 0xEE, sizeof(info));
  // Without page 9/5 the call still returns 0 and mfgPage5 keeps its 0xEE fill.
  EXPECT_EQ(GetCardInfo(0, &info), 0u);
  EXPECT_EQ(info.mfgPage5[0], 0xEE);
}

// IOC FACTS refused once are asked again; refused at both asks, the record
// says they were not read (a refused request's reply holds no facts) and
// the card information still succeeds. Refused by the driver (EIO) or by
// the controller (an IOCStatus), alike.
TEST_F(CardInfoTest, IocFactsAreAskedAgainAndTheRecordSaysWhetherTheyWereRead) {
  struct Case {
    const char* what;
    int refusals;
    bool byDriver;
    bool read;
  };
  const Case cases[] = {
      {"none", 0, false, true},
      {"once by the driver", 1, true, true},
      {"once by the controller", 1, false, true},
      {"twice by the driver", 2, true, false},
      {"twice by the controller", 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    card_->ClearFaults();
    // One refusal is absorbed by the second ask; two refusals exhaust both asks, so iocFactsRead
    // ends false.
    if (c.refusals != 0 && c.byDriver) card_->FailIoctl(0xC0484C14, 5, c.refusals, 0x03);
    if (c.refusals != 0 && !c.byDriver) card_->AnswerFunction(0x03, 0x0004, 0, c.refusals);
    CardInfo info;
    std::memset(&info, 0xEE, sizeof(info));
    EXPECT_EQ(GetCardInfo(0, &info), 0u);
    EXPECT_EQ(info.iocFactsRead, c.read);
    if (c.read) {
      EXPECT_EQ(info.iocFacts[0] | (info.iocFacts[1] << 8), card_->model().FirstAdapter()->messageVersion);
    }
  }
}

TEST_F(CardInfoTest, UnknownAdapterIndex) {
  CardInfo info;
  std::memset(&info, 0xEE, sizeof(info));
  // An unknown index returns 1 but still writes adapterIndex and clears iocFactsRead; the names
  // stay unwritten. A null record also returns 1.
  EXPECT_EQ(GetCardInfo(1, &info), 1u);
  EXPECT_EQ(info.adapterIndex, 1u);
  EXPECT_FALSE(info.iocFactsRead);
  EXPECT_EQ(static_cast<uint8_t>(info.boardName[0]), 0xEE);
  EXPECT_EQ(GetCardInfo(0, nullptr), 1u);
}

}  // namespace
