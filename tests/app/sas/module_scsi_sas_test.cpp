// The module SCSI helpers against a module that speaks SAS: the exact CDB
// each one sends, what it hands back, and what it does when the module
// refuses (the result, and the caller's buffer).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/card/module_scsi.h"
#include "emu/modules/panic_slots.h"
#include "sas_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class ModuleScsiSas : public app_test::SasCard {};

TEST_F(ModuleScsiSas, ReadErrorHistoryReadsOneBufferWhole) {
  // Buffer 17 holds the panics: the dumps of panic slots 0, 1 and 3.
  Bytes history(kErrorHistorySize, 0xEE);
  ASSERT_EQ(ReadErrorHistory(ssd_, 17, history.data()), 0u);
  EXPECT_EQ(Cdbs(), (std::vector<Bytes>{{0x3C, 0x1C, 0x11, 0, 0, 0, 0x08, 0x00, 0x00, 0}}));
  const emu::ModuleModel& module = *card().Module(kSasSlot);
  Bytes expected;
  for (uint32_t slot : {0u, 1u, 3u}) {
    Bytes dump = emu::PanicDump(module, slot);
    expected.insert(expected.end(), dump.begin(), dump.end());
  }
  ASSERT_EQ(expected.size(), 5309u);
  expected.resize(kErrorHistorySize, 0);  // what the module did not send is zero
  EXPECT_TRUE(history == expected);

  // Buffer 16, the event log: 2 sectors, its first line names the module.
  Mark();
  ASSERT_EQ(ReadErrorHistory(ssd_, 16, history.data()), 0u);
  EXPECT_EQ(Cdbs(), (std::vector<Bytes>{{0x3C, 0x1C, 0x10, 0, 0, 0, 0x08, 0x00, 0x00, 0}}));
  EXPECT_EQ(std::string(history.begin(), history.begin() + 39), "EVENT LOG module 7 serial ZKM2406A0107\n");
  EXPECT_EQ(Bytes(history.begin() + 1024, history.end()), Bytes(kErrorHistorySize - 1024, 0));
}

TEST_F(ModuleScsiSas, ReadErrorHistoryRefused) {
  Refuse(0x3C);
  Bytes history(kErrorHistorySize, 0xEE);
  EXPECT_EQ(ReadErrorHistory(ssd_, 17, history.data()), 1u);
  // The library tries a CHECK CONDITION three times.
  EXPECT_EQ(Cdbs().size(), 3u);
  // An unknown buffer ID is the module's to refuse.
  card().Module(kSasSlot)->sense.checkConditionTimes = 0;
  EXPECT_EQ(ReadErrorHistory(ssd_, 0x12, history.data()), 1u);
  EXPECT_EQ(ReadErrorHistory(ssd_, 17, nullptr), 1u);
}

TEST_F(ModuleScsiSas, ReadErrorHistoryDirMovesNoData) {
  EXPECT_EQ(ReadErrorHistoryDir(ssd_), 0u);
  EXPECT_EQ(Cdbs(), (std::vector<Bytes>{{0x3C, 0x1C, 0xFF, 0, 0, 0, 0, 0, 0, 0}}));
  Refuse(0x3C);
  EXPECT_EQ(ReadErrorHistoryDir(ssd_), 1u);
}

TEST_F(ModuleScsiSas, RawReadsSendTheCallersCdb) {
  // INQUIRY of the unit serial number page (6 bytes) and LOG SENSE of the
  // supported pages (10 bytes): 512 bytes come back, the rest zero.
  const Bytes inquiry = {0x12, 0x01, 0x80, 0x00, 0xFF, 0x00};
  Bytes data(kScsiReadSize, 0xEE);
  ASSERT_EQ(ScsiCdb6In(ssd_, inquiry.data(), data.data()), 0u);
  Bytes page = {0x00, 0x80, 0x00, 0x14};
  for (char c : std::string("ZKM2406A0107        ")) page.push_back(static_cast<uint8_t>(c));
  page.resize(kScsiReadSize, 0);
  EXPECT_EQ(Hex(data), Hex(page));

  const Bytes logSense = {0x4D, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00};
  ASSERT_EQ(ScsiCdb10In(ssd_, logSense.data(), data.data()), 0u);
  Bytes pages = {0x00, 0x00, 0x00, 0x06, 0x00, 0x02, 0x0E, 0x19, 0x2F, 0x36};
  pages.resize(kScsiReadSize, 0);
  EXPECT_EQ(Hex(data), Hex(pages));
  EXPECT_EQ(Cdbs(), (std::vector<Bytes>{inquiry, logSense}));
}

TEST_F(ModuleScsiSas, RawReadsRefusedLeaveTheCallersBuffer) {
  const Bytes inquiry = {0x12, 0x01, 0x42, 0x00, 0xFF, 0x00};  // a page the module does not have
  const Bytes logSense = {0x4D, 0x00, 0x50, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00};
  Bytes data(kScsiReadSize, 0xEE);
  EXPECT_EQ(ScsiCdb6In(ssd_, inquiry.data(), data.data()), 1u);
  EXPECT_EQ(ScsiCdb10In(ssd_, logSense.data(), data.data()), 1u);
  EXPECT_EQ(data, Bytes(kScsiReadSize, 0xEE));
  EXPECT_EQ(ScsiCdb10In(ssd_, nullptr, data.data()), 1u);
  EXPECT_EQ(ScsiCdb6In(ssd_, inquiry.data(), nullptr), 1u);
}

}  // namespace
