// A configuration page goes back to the controller only as far as the buffer
// that holds it: a page whose own header claims more than the controller
// announced and returned is refused, and nothing is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/card/config_page_wrappers.h"
#include "app/card/raid_volume_ops.h"
#include "app/dlc/dlc_controller.h"
#include "app/shell/program_state.h"
#include "app_test_support.h"
#include "card_fixture.h"
#include "emu/card_file/named_cards.h"

namespace {

using app_test::kTitle;

class PageWriteBounds : public app_test::CardFixture {
 protected:
  void StartCard(const std::string& name) {
    emu::HostModel host;
    ASSERT_TRUE(emu::BuildNamedCard(name, &host));
    Start(std::move(host));
    SelectedController = 1;
  }
  // The CONFIG requests that wrote a page (actions 2 to 4).
  size_t PageWrites() const {
    size_t n = 0;
    for (const emu::LoggedCall* call : Commands(0x04)) n += call->frame.at(0) >= 2 && call->frame.at(0) <= 4;
    return n;
  }
  std::vector<uint8_t> Nvram(uint8_t type, uint8_t number) const {
    const emu::ConfigPage* page = card_->model().FirstAdapter()->FindPage(type, number);
    return page == nullptr ? std::vector<uint8_t>() : page->nvram;
  }
};

// Every command that reads a page, changes it and writes it back: with the
// page's own header claiming 1020 bytes, the read is refused and the page
// stays as it was.
TEST_F(PageWriteBounds, AnOverstatedPageIsNeverWrittenBack) {
  struct Case {
    const char* name;
    const char* card;
    uint8_t number;  // manufacturing page
    uint32_t (*run)(uint32_t adapter);
    const char* output;
  } cases[] = {
      {"volume attributes of a delete", "unconfigured", 4, [](uint32_t) { return DeleteRaidVolume(0); },
       ": Unable to retrieve volume attributes \n"},
      {"DLC bit", "default", 10, [](uint32_t adapter) { return SetControllerDlcBit(adapter, 1); },
       "\t DLC enable config bit write failed.\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartCard(c.card);
    const std::vector<uint8_t> before = Nvram(9, c.number);
    ASSERT_FALSE(before.empty());
    card().OverstatePage(9, c.number, 0, 1020);
    card().ClearLog();
    EXPECT_EQ(c.run(adapter_), 1u);
    std::string expected = c.output[0] == ':' ? kTitle + c.output : std::string(c.output);
    EXPECT_EQ(card().TakeOutput(), expected);
    EXPECT_EQ(PageWrites(), 0u);
    EXPECT_EQ(Nvram(9, c.number), before);
  }
}

// The write itself takes its length from the header only as far as the
// buffer holds it: a header not held whole, or one that claims more than
// the buffer, sends nothing.
TEST_F(PageWriteBounds, TheWriteIsHeldToTheBuffer) {
  StartCard("default");
  const std::vector<uint8_t> four = Nvram(9, 4);
  ASSERT_GT(four.size(), 8u);
  const auto size = static_cast<uint32_t>(four.size());
  std::vector<uint8_t> extended(64, 0);
  extended[3] = 15;
  extended[4] = 32;  // 128 bytes claimed in 64
  extended[6] = 0x10;
  struct Case {
    const char* name;
    const std::vector<uint8_t>* page;
    uint32_t held;
  } cases[] = {
      {"one word short", &four, size - 4},
      {"no header", &four, 3},
      {"extended page overstated", &extended, 64},
      {"extended header cut", &extended, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    card().ClearLog();
    uint16_t status = 0x7777;
    uint32_t logInfo = 0x77777777;
    EXPECT_EQ(WriteMfgPage(adapter_, c.page->data(), c.held, &status, &logInfo), 0u);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(logInfo, 0u);
    EXPECT_TRUE(Commands(0x04).empty());
  }
  EXPECT_EQ(SetCfgPage(adapter_, kConfigActionWriteNvram, 4, nullptr, 64, nullptr, nullptr), 0u);
  EXPECT_TRUE(Commands(0x04).empty());
  // The page held whole goes out at the length it claims, not the buffer's.
  std::vector<uint8_t> roomy = four;
  roomy.resize(four.size() + 16, 0xEE);
  EXPECT_EQ(WriteMfgPage(adapter_, roomy.data(), size + 16, nullptr, nullptr), 1u);
  ASSERT_FALSE(Commands(0x04).empty());
  EXPECT_EQ(Commands(0x04).back()->dataOut.size(), four.size());
}

}  // namespace
