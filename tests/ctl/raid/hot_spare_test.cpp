// Hot spares made and taken away through the facade, against the emulated
// controller: the RAID ACTION frames it receives, its RAID state afterwards
// and the library's object tree beside it.
#include <cstring>

#include "ctl/base/byte_order.h"
#include "emu/raid/device_rules.h"
#include "tests/ctl/ctl_test_support.h"

namespace ctltest {
namespace {

// The default card with its volume made a RAID1 of the modules in slots 4
// and 5 (disks 0 and 1); the modules in slots 6 and 7 (DevHandles 0x000B
// and 0x000C) are bare devices.
emu::HostModel Raid1Card() {
  emu::HostModel host = CardFile("default");
  emu::AdapterModel& a = *host.FirstAdapter();
  emu::VolumeModel& volume = a.raid.volumes.front();
  volume.type = emu::kRaid1;
  volume.members.resize(2);
  std::erase_if(a.raid.disks, [](const emu::PhysDiskModel& d) { return d.number > 1; });
  std::vector<const emu::ModuleModel*> modules;
  for (const emu::PhysDiskModel& d : a.raid.disks) modules.push_back(a.FindModule(d.slot));
  volume.maxLba = emu::LargestVolumeMaxLba(a, volume.type, modules);
  return host;
}

// The RAID ACTION frame the library builds, as the controller receives it.
std::vector<uint8_t> ActionFrame(uint8_t action, uint16_t volume, uint8_t disk, uint32_t marker, uint32_t word) {
  std::vector<uint8_t> frame(20, 0);
  frame[0] = action;
  frame[3] = 0x15;
  PutLe16(&frame, 4, volume);
  frame[6] = disk;
  PutLe32(&frame, 12, marker);
  PutLe32(&frame, 16, word);
  return frame;
}

class HotSpares : public CardTest {
 protected:
  DeviceRecord* DeviceWithDevHandle(uint16_t devHandle) {
    for (DeviceRecord* d = FirstAdapterRecord()->devices; d != nullptr; d = d->next) {
      if (DeviceDevHandle(d) == devHandle) return d;
    }
    ADD_FAILURE() << "no device record for DevHandle " << devHandle;
    return nullptr;
  }
  std::vector<uint8_t> HotSpareInfo(uint32_t index, LibStatus expected = kLibOk) {
    PhysDiskInfo info{};
    uint32_t size = sizeof(info);
    LibHandle adapter = FirstAdapterRecord()->header.handle;
    EXPECT_EQ(QmxGetHotSpareInfo(nullptr, index, &adapter, 1, &info, &size), expected);
    return std::vector<uint8_t>(info.bytes, info.bytes + sizeof(info.bytes));
  }
  uint32_t HotSpareCount() {
    uint32_t count = 0xDEAD;
    LibHandle adapter = FirstAdapterRecord()->header.handle;
    EXPECT_EQ(QmxCountHotSpares(&adapter, &count), kLibOk);
    return count;
  }
  std::vector<uint8_t> RaidActionCodes() {
    std::vector<uint8_t> codes;
    for (const emu::RaidActionRecord& r : card().RaidActions()) codes.push_back(r.action);
    return codes;
  }
};

TEST_F(HotSpares, CommittedHotSpareIsMadeOnTheControllerAndInTheTree) {
  StartScannedCard(Raid1Card());
  DeviceRecord* device = DeviceWithDevHandle(0x000B);
  ASSERT_NE(device, nullptr);
  LibHandle deviceHandle = device->header.handle;
  uint32_t bus = device->bus;
  uint32_t target = device->target;

  ConfigProblemList problems{72, 0, {}};
  ASSERT_EQ(QmxCreateHotSpare(&deviceHandle, &problems, 1), kLibOk);
  EXPECT_EQ(problems.count, 0u);

  // The checks ask the controller about the volume and the disk, then the
  // hot spare is made on the adapter: pool 1 and the disk's DevHandle in the
  // action data word, the card's marker at 12.
  EXPECT_EQ(RaidActionCodes(), (std::vector<uint8_t>{35, 35, 29}));
  const std::vector<emu::RaidActionRecord>& actions = card().RaidActions();
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[0].dataOut, (std::vector<uint8_t>{0x40, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(actions[1].dataOut, (std::vector<uint8_t>{0x40, 0, 0x0B, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(actions[1].actionData[0], 0) << "the controller finds the disk compatible";
  std::vector<const emu::LoggedCall*> frames = Commands(0x15);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[2]->frame, ActionFrame(29, 0, 0, 0x57, 0x000B0001));
  EXPECT_TRUE(frames[2]->dataOut.empty());
  EXPECT_EQ(actions[2].iocStatus, 0);

  // The controller holds the module as a hot spare of pool 1.
  const emu::RaidModel& raid = card().model().FirstAdapter()->raid;
  const emu::PhysDiskModel* spare = raid.FindDiskBySlot(6);
  ASSERT_NE(spare, nullptr);
  EXPECT_EQ(spare->state, emu::kDiskHotSpare);
  EXPECT_EQ(spare->hotSparePool, 1);
  EXPECT_EQ(raid.VolumeOfDisk(spare->number), nullptr);
  EXPECT_EQ(actions[2].actionData[0], spare->number);

  // The library's hot-spare object names the same disk.
  ASSERT_EQ(HotSpareCount(), 1u);
  const PhysDiskRecord* record = FirstAdapterRecord()->hotSpares;
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->header.handle >> 24, 0x08u);
  EXPECT_EQ(PhysDiskDevHandle(record), 0x000B);
  EXPECT_EQ(PhysDiskNumber(record), spare->number);
  std::vector<uint8_t> made = HotSpareInfo(0);
  EXPECT_EQ(Le32(made, 0), record->header.handle);
  EXPECT_EQ(Le16(made, 412), 0x000B);
  EXPECT_EQ(made[414], spare->number);
  EXPECT_EQ(made[417], 1);
  EXPECT_EQ(Le32(made, 572), 4u);  // hot spare
  EXPECT_EQ(Le32(made, 524), bus);
  EXPECT_EQ(Le32(made, 528), target);

  // A rescan of the adapter finds the same hot spare.
  LibHandle adapter = FirstAdapterRecord()->header.handle;
  ASSERT_EQ(QmxRefreshAdapter(&adapter), kLibOk);
  ASSERT_EQ(HotSpareCount(), 1u);
  std::vector<uint8_t> scanned = HotSpareInfo(0);
  EXPECT_EQ(Le16(scanned, 412), 0x000B);
  EXPECT_EQ(scanned[414], spare->number);
  EXPECT_EQ(scanned[417], 1);
  // Apart from its handle, what the creation built reads as the scan's.
  std::memcpy(made.data(), scanned.data(), 4);
  EXPECT_EQ(made, scanned);
}

TEST_F(HotSpares, CheckOnlyOrRefusedLeavesTheCardAsItWas) {
  emu::HostModel host = Raid1Card();
  // The module in slot 7 is too small to stand in for a member.
  emu::ModuleModel* small = host.FirstAdapter()->FindModule(7);
  small->maxSectors = small->nativeSectors = 1000000;
  StartScannedCard(host);
  const emu::RaidModel before = card().model().FirstAdapter()->raid;

  struct Case {
    const char* name;
    uint16_t devHandle;
    uint32_t commit;
    LibStatus status;
    std::vector<ConfigProblem> problems;
  } cases[] = {
      {"check only", 0x000B, 0, kLibOk, {}},
      {"too small", 0x000C, 1, kLibCreateProblems, {{26, 0}, {17, 0}}},
  };
  for (Case& c : cases) {
    card().ClearLog();
    card().FirstRuntime().raidActions.clear();
    LibHandle device = DeviceWithDevHandle(c.devHandle)->header.handle;
    ConfigProblemList problems{72, 0, {}};
    EXPECT_EQ(QmxCreateHotSpare(&device, &problems, c.commit), c.status) << c.name;
    for (uint8_t code : RaidActionCodes()) EXPECT_NE(code, 29) << c.name;
    EXPECT_EQ(card().model().FirstAdapter()->raid, before) << c.name;
    EXPECT_EQ(HotSpareCount(), 0u) << c.name;
    ASSERT_EQ(problems.count, c.problems.size()) << c.name;
    for (size_t i = 0; i < c.problems.size(); ++i) {
      EXPECT_EQ(problems.problems[i].code, c.problems[i].code) << c.name;
      if (c.problems[i].code == 17) {
        // The size each member carries, in MiB.
        uint64_t maxLba = card().model().FirstAdapter()->raid.volumes.front().maxLba;
        EXPECT_EQ(problems.problems[i].value, static_cast<uint32_t>((maxLba * 512) >> 20)) << c.name;
      }
    }
  }

  // The controller refusing the hot spare: 770, and no object is added.
  card().AnswerFunction(0x15, 0x0006, 0, -1);
  LibHandle device = DeviceWithDevHandle(0x000B)->header.handle;
  ConfigProblemList problems{72, 0, {}};
  EXPECT_EQ(QmxCreateHotSpare(&device, &problems, 1), kLibRaidActionFailed);
  EXPECT_EQ(HotSpareCount(), 0u);
  EXPECT_EQ(card().model().FirstAdapter()->raid, before);
}

TEST_F(HotSpares, WithoutIocPageSixOneHotSpareIsTheMaximum) {
  // Page 6 also holds the physical-disk limit: unknown, it counts as reached.
  struct Case {
    const char* name;
    bool spareBefore;
    std::vector<ConfigProblem> problems;
  } cases[] = {
      {"no hot spare yet", false, {{28, 0}}},
      {"one hot spare already", true, {{20, 1}, {28, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartScannedCard(Raid1Card());
    if (c.spareBefore) {
      LibHandle first = DeviceWithDevHandle(0x000B)->header.handle;
      ConfigProblemList none{72, 0, {}};
      ASSERT_EQ(QmxCreateHotSpare(&first, &none, 1), kLibOk);
    }
    card().RemovePage(1, 6);
    LibHandle device = DeviceWithDevHandle(0x000C)->header.handle;
    ConfigProblemList problems{72, 0, {}};
    EXPECT_EQ(QmxCreateHotSpare(&device, &problems, 0), kLibCreateProblems);
    ASSERT_EQ(problems.count, c.problems.size());
    for (size_t i = 0; i < c.problems.size(); ++i) {
      EXPECT_EQ(problems.problems[i].code, c.problems[i].code);
      EXPECT_EQ(problems.problems[i].value, c.problems[i].value);
    }
  }
}

TEST_F(HotSpares, DeletedHotSpareIsGoneFromTheControllerAndTheTree) {
  emu::HostModel host = Raid1Card();
  emu::AdapterModel& a = *host.FirstAdapter();
  for (uint8_t slot : {6, 7}) {
    emu::PhysDiskModel spare;
    spare.number = a.raid.FreeDiskNumber();
    spare.slot = slot;
    spare.state = emu::kDiskHotSpare;
    spare.hotSparePool = 1;
    a.raid.disks.push_back(spare);
  }
  StartScannedCard(host);
  ASSERT_EQ(HotSpareCount(), 2u);
  std::vector<uint8_t> second = HotSpareInfo(1);
  LibHandle spare = Le32(second, 0);
  uint8_t number = second[414];
  ASSERT_EQ(Le16(second, 412), 0x000C);

  ASSERT_EQ(QmxDeleteHotSpare(&spare), kLibOk);
  std::vector<const emu::LoggedCall*> frames = Commands(0x15);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0]->frame, ActionFrame(30, 0, number, 0x57, 0));
  EXPECT_EQ(card().RaidActions().back().iocStatus, 0);

  // Gone on the controller and in the tree; the other hot spare stays.
  const emu::RaidModel& raid = card().model().FirstAdapter()->raid;
  EXPECT_EQ(raid.FindDisk(number), nullptr);
  EXPECT_EQ(raid.FindDiskBySlot(7), nullptr);
  ASSERT_NE(raid.FindDiskBySlot(6), nullptr);
  EXPECT_EQ(HotSpareCount(), 1u);
  EXPECT_EQ(Le16(HotSpareInfo(0), 412), 0x000B);
  PhysDiskInfo info{};
  uint32_t size = sizeof(info);
  EXPECT_EQ(QmxGetHotSpareInfo(&spare, 0, nullptr, 0, &info, &size), kLibBadHandle);
  // A second delete names nothing and sends nothing.
  card().ClearLog();
  EXPECT_EQ(QmxDeleteHotSpare(&spare), kLibBadHandle);
  EXPECT_TRUE(Commands(0x15).empty());
}

TEST_F(HotSpares, DeleteRefusedForAMemberKeepsIt) {
  StartScannedCard(Raid1Card());
  const emu::RaidModel before = card().model().FirstAdapter()->raid;
  LibHandle member = FirstAdapterRecord()->volumes->members->header.handle;
  EXPECT_EQ(QmxDeleteHotSpare(&member), kLibRaidActionFailed);
  EXPECT_EQ(card().RaidActions().back().action, 30);
  EXPECT_EQ(card().RaidActions().back().iocStatus, 0x0008);
  IocStatusInfo status{};
  QmxGetLastStatus(&status);
  EXPECT_EQ(status.iocStatus, 0x0008u);
  EXPECT_EQ(card().model().FirstAdapter()->raid, before);
  uint32_t members = 0;
  EXPECT_EQ(QmxCountMemberDisks(&FirstAdapterRecord()->volumes->header.handle, &members), kLibOk);
  EXPECT_EQ(members, 2u);
  // Handles of other kinds are no physical disks.
  LibHandle volume = FirstAdapterRecord()->volumes->header.handle;
  card().ClearLog();
  EXPECT_EQ(QmxDeleteHotSpare(&volume), kLibBadHandle);
  EXPECT_EQ(QmxDeleteHotSpare(nullptr), kLibBadHandle);
  EXPECT_TRUE(Commands(0x15).empty());
}

}  // namespace
}  // namespace ctltest
