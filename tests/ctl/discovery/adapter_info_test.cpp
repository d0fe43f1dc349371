// The adapter information block, its retry when IOC FACTS failed, and the
// integrated-RAID check.
#include <cerrno>
#include <cstring>

#include "ctl/discovery/discovery.h"
#include "tests/ctl/ctl_test_support.h"

namespace ctltest {
namespace {

using AdapterInfo = CardTest;

// With one adapter started, index 0 gives a block byte-equal to the record's own copy and index 1
// is out of range; once a handle pointer is passed, the handle picks the adapter and the index no
// longer matters.
TEST_F(AdapterInfo, ByIndexAndByHandle) {
  LibHandle adapter = StartDefaultCard();
  AdapterInfoBlock info;
  // Filling the block with 0xEE first means the memcmp only passes if every byte was written from
  // the record.
  std::memset(&info, 0xEE, sizeof(info));
  uint32_t size = sizeof(info);
  EXPECT_EQ(QmxGetAdapterInfo(0, nullptr, &info, &size), kLibOk);
  EXPECT_EQ(std::memcmp(&info, &FirstAdapterRecord()->info, sizeof(info)), 0);
  EXPECT_EQ(info.adapterHandle, adapter);
  EXPECT_EQ(QmxGetAdapterInfo(1, nullptr, &info, &size), kLibAdapterIndexRange);
  EXPECT_EQ(QmxGetAdapterInfo(7, &adapter, &info, &size), kLibOk);  // the handle decides
  // This handle shares the adapter handles' 0x01 top byte but matches no adapter, so it is not
  // found; the 0x02 handle below is refused as a bad handle instead.
  LibHandle missing = 0x01000077;
  LibHandle device = 0x02000001;
  EXPECT_EQ(QmxGetAdapterInfo(0, &missing, &info, &size), kLibAdapterNotFound);
  EXPECT_EQ(QmxGetAdapterInfo(0, &device, &info, &size), kLibBadHandle);
  // Null info and size pointers are accepted and still return success.
  EXPECT_EQ(QmxGetAdapterInfo(0, nullptr, nullptr, nullptr), kLibOk);
  // A valid adapter's information is not asked again.
  EXPECT_TRUE(card().log().empty());
  // IO unit page 7 is read only on the retry path: these stay zero.
  EXPECT_EQ(info.pcieLinkWidth, 0);
}

// With two adapters, index 1 reaches the second, whose handle and host name end in 1 and 2; index
// 2 equals the count and is out of range.
TEST_F(AdapterInfo, IndexEqualToTheCountIsOutOfRange) {
  Start(emu::DefaultHost());
  emu::AdapterModel second = emu::DefaultCorvexium(1);
  card().model().nodes[0].adapters.push_back(second);
  uint32_t count = 0;
  ASSERT_EQ(Discover(kCardFlags, &count), kLibOk);
  ASSERT_EQ(count, 2u);
  AdapterInfoBlock info{};
  EXPECT_EQ(QmxGetAdapterInfo(1, nullptr, &info, nullptr), kLibOk);
  EXPECT_EQ(info.adapterHandle, 0x01000002u);
  EXPECT_STREQ(info.hostName, "SAS Host 1");
  EXPECT_EQ(QmxGetAdapterInfo(2, nullptr, &info, nullptr), kLibAdapterIndexRange);
}

// IOC FACTS fail once at discovery, so the record is left without the valid mark. The model's
// versions change afterwards, which shows the retry takes the BIOS version anew but keeps the old
// firmware version.
TEST_F(AdapterInfo, AdapterWithoutFactsIsAskedAgain) {
  Start(emu::DefaultHost());
  card().FailIoctl(kCommandRequest, EIO, 1, 0x03);
  ASSERT_EQ(Discover(), kLibOk);
  ASSERT_EQ(FirstAdapterRecord()->infoValid, 0u);
  emu::AdapterModel* model = card().model().FirstAdapter();
  model->biosVersion = 0x01020304;
  model->firmwareVersion = 0x0A0B0C0D;
  // Clearing the log here makes the counts below cover only the retry.
  card().ClearLog();

  AdapterInfoBlock info{};
  EXPECT_EQ(QmxGetAdapterInfo(0, nullptr, &info, nullptr), kLibOk);
  EXPECT_EQ(card().CountCalls(kIocInfoRequest), 1u);
  EXPECT_EQ(FirstAdapterRecord()->infoValid, 1u);
  EXPECT_EQ(info.biosVersion, 0x01020304u);
  EXPECT_NE(info.firmwareVersion, 0x0A0B0C0Du);  // not refreshed
  // IO unit page 7 fills the link and temperature fields.
  const emu::ConfigPage* page7 = model->FindPage(0, 7);
  ASSERT_NE(page7, nullptr);
  const std::vector<uint8_t>& p = page7->current;
  EXPECT_EQ(info.pcieLinkWidth, p[6]);
  EXPECT_EQ(info.pcieLinkSpeed, p[7]);
  EXPECT_EQ(info.processorState, Le32(p, 8));
  EXPECT_EQ(info.iocTemperature, Le16(p, 16));
  EXPECT_EQ(info.temperatureUnits, p[18]);
  EXPECT_EQ(info.iocSpeed, p[19]);
  // The facts are asked again too: with them the card offers integrated RAID.
  EXPECT_EQ(card().CountFunction(0x03), 1u);
  EXPECT_EQ(info.raidCapable, 1u);
}

// The page is cut to 12 bytes, so offsets 6, 7 and 8 to 11 still fit, while 16 to 19 do not and
// those fields stay zero.
TEST_F(AdapterInfo, ShortIoUnitPage7FillsOnlyWhatItHolds) {
  Start(emu::DefaultHost());
  card().FailIoctl(kCommandRequest, EIO, 1, 0x03);
  ASSERT_EQ(Discover(), kLibOk);
  // This copy is taken before the cut, so it still holds the full page.
  const std::vector<uint8_t> p = card().model().FirstAdapter()->FindPage(0, 7)->current;
  card().CutPage(0, 7, 0, 12);
  AdapterInfoBlock info{};
  EXPECT_EQ(QmxGetAdapterInfo(0, nullptr, &info, nullptr), kLibOk);
  EXPECT_EQ(info.pcieLinkWidth, p[6]);
  EXPECT_EQ(info.processorState, Le32(p, 8));
  EXPECT_EQ(info.iocTemperature, 0);
  EXPECT_EQ(info.iocSpeed, 0);
}

// On the retry the info ioctl fails once with ENODEV: the mark stays 0, yet page 7 is still read.
// The next request asks again and succeeds.
TEST_F(AdapterInfo, RetryThatFailsStillReadsPage7AndTriesAgainNextTime) {
  Start(emu::DefaultHost());
  card().FailIoctl(kCommandRequest, EIO, 1, 0x03);
  ASSERT_EQ(Discover(), kLibOk);
  card().FailIoctl(kIocInfoRequest, ENODEV, 1);
  card().ClearLog();
  AdapterInfoBlock info{};
  EXPECT_EQ(QmxGetAdapterInfo(0, nullptr, &info, nullptr), kLibOk);
  EXPECT_EQ(FirstAdapterRecord()->infoValid, 0u);
  EXPECT_EQ(card().CountFunction(0x04), 3u);  // IO unit page 7 all the same: size query, header, read
  EXPECT_EQ(QmxGetAdapterInfo(0, nullptr, &info, nullptr), kLibOk);
  EXPECT_EQ(FirstAdapterRecord()->infoValid, 1u);
}

// Capability bit 0x1000 plus a clear 0x40 in page 1's flags gives 1, and other bits (0xBF) are
// ignored. Without the bit no page is read. A message version of 0x0105 is rejected before any
// page is read.
TEST_F(AdapterInfo, IntegratedRaidCheck) {
  struct Case {
    const char* name;
    uint16_t messageVersion;
    uint32_t capabilities;
    uint32_t page1Flags;
    LibStatus status;
    uint32_t flag;
    size_t configs;
  } cases[] = {
      {"capable and enabled", 0x0200, 0x1000, 0x00, kLibOk, 1, 2},
      {"capable but disabled", 0x0200, 0x1000, 0x40, kLibOk, 0, 2},
      {"other flags set", 0x0200, 0x1000, 0xBF, kLibOk, 1, 2},
      {"not capable", 0x0200, 0x0000, 0x00, kLibOk, 0, 0},
      {"old message version", 0x0105, 0x1000, 0x00, kLibMessageVersionTooLow, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(emu::DefaultHost());
    emu::AdapterModel* model = card().model().FirstAdapter();
    model->messageVersion = c.messageVersion;
    model->iocCapabilities = c.capabilities;
    // The page is 8 bytes long, with its flags at offset 4.
    std::vector<uint8_t> page1 = MakePage(0, 1, 8);
    PutLe32(&page1, 4, c.page1Flags);
    model->SetPage(emu::PageKey{0, 1, 0, 0}, page1);
    ASSERT_EQ(Discover(), kLibOk);
    LibHandle adapter = FirstAdapterRecord()->header.handle;
    EXPECT_EQ(FirstAdapterRecord()->raidCapable, c.flag);
    card().ClearLog();
    // Starting the flag at 99 shows that a result of 0 was actually written.
    uint32_t flag = 99;
    EXPECT_EQ(IsRaidCapable(context(), &adapter, &flag), c.status);
    EXPECT_EQ(flag, c.flag);
    EXPECT_EQ(card().CountFunction(0x04), c.configs);
  }
}

// When IO unit page 1 is gone, the check reports it as not present and sets the flag to 0.
TEST_F(AdapterInfo, IntegratedRaidCheckWhenPage1IsMissing) {
  LibHandle adapter = StartDefaultCard();
  card().RemovePage(0, 1);
  uint32_t flag = 99;
  EXPECT_EQ(IsRaidCapable(context(), &adapter, &flag), kLibPageNotPresent);
  EXPECT_EQ(flag, 0u);
}

}  // namespace
}  // namespace ctltest
