// Volume and physical-disk information, and the RAID scan that builds the
// volume, member and hot-spare objects, against the emulated card's RAID state.
#include <cstring>

#include "ctl/base/byte_order.h"
#include "ctl/raid/raid_scan.h"
#include "emu/raid/device_rules.h"
#include "tests/ctl/ctl_test_support.h"
#include "tests/ctl/devices/scsi_target_fake.h"

namespace ctltest {
namespace {

// Helpers for the tests below: they ask the library about the first adapter's first volume and its
// members, and count the logged function 0x16 calls.
class RaidInfo : public CardTest {
 protected:
  // Asks for volume number index under the first adapter, passing a one-entry list holding that
  // adapter's handle. The status is checked against expected rather than asserted, so callers can
  // ask for a failure. The record is returned either way and starts zeroed, so whatever the call
  // did not write reads as zero.
  VolumeInfo Volume(uint32_t index = 0, LibStatus expected = kLibOk) {
    VolumeInfo info{};
    uint32_t size = sizeof(info);
    LibHandle adapter = FirstAdapterRecord()->header.handle;
    EXPECT_EQ(QmxGetVolumeInfo(nullptr, index, &adapter, 1, &info, &size), expected);
    return info;
  }
  // Each overload copies the raw byte area so fields can be read by offset with Le16, Le32 and
  // GetLe64, the way the card lays them out.
  std::vector<uint8_t> Bytes(const VolumeInfo& v) { return std::vector<uint8_t>(v.bytes, v.bytes + sizeof(v.bytes)); }
  std::vector<uint8_t> Bytes(const PhysDiskInfo& d) { return std::vector<uint8_t>(d.bytes, d.bytes + sizeof(d.bytes)); }
  // Returns the status instead of checking it, so tests can also probe indexes that must fail. The
  // parent is the adapter's first volume.
  LibStatus MemberByIndex(uint32_t index, PhysDiskInfo* info) {
    uint32_t size = sizeof(*info);
    LibHandle volume = FirstAdapterRecord()->volumes->header.handle;
    return QmxGetMemberDiskInfo(nullptr, index, &volume, 1, info, &size);
  }
  // Counts only the function 0x16 calls whose frame starts with this DevHandle as a little-endian
  // u16. Each comparison adds 0 or 1.
  size_t RaidScsiTo(uint16_t devHandle) {
    size_t count = 0;
    for (const emu::LoggedCall* call : Commands(0x16)) count += Le16(call->frame, 0) == devHandle;
    return count;
  }
};

TEST_F(RaidInfo, VolumeInformationOfTheDefaultCard) {
  emu::HostModel host = CardFile("default");
  // A copy taken before the card starts, so the expected values are those the card was built from.
  const emu::VolumeModel model = host.FirstAdapter()->raid.volumes.front();
  StartScannedCard(host);
  std::vector<uint8_t> v = Bytes(Volume());
  EXPECT_EQ(Le32(v, 0), FirstAdapterRecord()->volumes->header.handle);
  // 224 is the value this offset must hold for the default card.
  EXPECT_EQ(Le32(v, 8), 224u);
  EXPECT_EQ(Le16(v, 12), model.devHandle);
  EXPECT_EQ(Le32(v, 16), 1u);  // bus and target of the volume object
  EXPECT_EQ(Le32(v, 20), 0u);
  EXPECT_EQ(GetLe64(v.data(), 32), model.maxLba);
  EXPECT_EQ(Le32(v, 40), model.stripeSize);
  EXPECT_EQ(v[44], 4);
  // Four member entries follow from offset 56, one every 12 bytes. Member 3, for example, starts
  // at 92, so its disk number is at 100 and its map at 101. The first word of each entry reads 12,
  // the same as the stride.
  for (uint32_t m = 0; m < 4; ++m) {
    EXPECT_EQ(Le32(v, 56 + 12 * m), 12u);
    EXPECT_EQ(v[56 + 12 * m + 8], model.members[m].disk);
    EXPECT_EQ(v[56 + 12 * m + 9], model.members[m].map);
  }
  // Bytes 176-199 carry the volume's 24-byte GUID unchanged, and the WWID follows at 216.
  EXPECT_EQ(std::vector<uint8_t>(v.begin() + 176, v.begin() + 200), model.guid);
  EXPECT_EQ(GetLe64(v.data(), 216), model.wwid);
  EXPECT_EQ(Le32(v, 236), 5u);  // optimal
  EXPECT_EQ(Le32(v, 280), 1u);  // enabled
  EXPECT_EQ(Le32(v, 264), 1u);  // not an adjacent mirror
  EXPECT_EQ(Le32(v, 268), 0u);
  // The volume indicator action was asked for the progress.
  EXPECT_GE(card().CountFunction(0x15), 1u);
  // back() is the latest RAID action. Byte 0 of its frame carries the action number, which must be
  // 1.
  EXPECT_EQ(Commands(0x15).back()->frame[0], 1);
}

TEST_F(RaidInfo, RaidTypeAsReported) {
  // Types 0, 1, 2 and 5 come back as they are, while 3 and 7 both come back as 6.
  const std::pair<uint8_t, uint32_t> cases[] = {{0, 0}, {1, 1}, {2, 2}, {5, 5}, {3, 6}, {7, 6}};
  for (const auto& [pageType, reported] : cases) {
    // A fresh card per case, so one case's page type cannot leak into the next.
    emu::HostModel host = CardFile("default");
    host.FirstAdapter()->raid.volumes.front().type = pageType;
    StartScannedCard(host);
    EXPECT_EQ(Le32(Bytes(Volume()), 24), reported) << int(pageType);
  }
}

TEST_F(RaidInfo, VolumeWithoutPageOneHasNoIdentity) {
  emu::HostModel host = CardFile("default");
  Start(host);
  // The page goes between Start and Discover, so the scan itself never sees volume page 1.
  card().RemovePage(8, 1);
  ASSERT_EQ(Discover(), kLibOk);
  std::vector<uint8_t> v = Bytes(Volume());
  // The member count still comes from page 0. Bytes 176-223, 48 of them, cover the GUID and the
  // WWID and stay zero.
  EXPECT_EQ(v[44], 4);
  EXPECT_EQ(std::vector<uint8_t>(v.begin() + 176, v.begin() + 224), std::vector<uint8_t>(48, 0));
  // The volume's target then has no SAS address either.
  EXPECT_EQ(GetLe64(FirstAdapterRecord()->devices->info.bytes, 40), 0u);
}

TEST_F(RaidInfo, OfflineMemberIsAskedOnlyWhenTakenOfflineOnRequest) {
  // Reason 1 and reason 5 for the disk in slot 6. Only reason 5 makes the member query talk to the
  // disk.
  for (uint8_t reason : {1, 5}) {
    SCOPED_TRACE(int(reason));
    emu::HostModel host = CardFile("degraded");
    emu::AdapterModel& model = *host.FirstAdapter();
    // The disk is found by its slot first, and then by its number, so the test does not depend on
    // which disk number the degraded card gives slot 6.
    model.raid.FindDisk(model.raid.FindDiskBySlot(6)->number)->offlineReason = reason;
    StartScannedCard(host);
    // Cleared after the scan, so RaidScsiTo counts only what the member query sends.
    card().ClearLog();
    PhysDiskInfo disk{};
    ASSERT_EQ(MemberByIndex(2, &disk), kLibOk);
    std::vector<uint8_t> d = Bytes(disk);
    EXPECT_EQ(Le32(d, 572), 2u);
    EXPECT_EQ(Le32(d, 576), reason);
    EXPECT_EQ(Le32(d, 8), 400u);
    EXPECT_EQ(Le16(d, 52), 0x000B);
    EXPECT_EQ(Le32(d, 12), 0u);
    EXPECT_EQ(Le32(d, 16), 6u);
    bool asked = reason == 5;
    // With reason 5, five function 0x16 calls go to the disk at 0x000B. With reason 1 none do, and
    // the fields those calls fill, at 50 and 328, stay zero.
    EXPECT_EQ(RaidScsiTo(0x000B), asked ? 5u : 0u);
    EXPECT_EQ(Le16(d, 50), asked ? 6 : 0);
    // 250069680 blocks of 512 bytes is 128035676160 bytes.
    EXPECT_EQ(GetLe64(d.data(), 328), asked ? 250069680ull * 512 : 0u);
  }
}

TEST_F(RaidInfo, AMemberThatRefusesItsIdentificationPageIsNotDescribed) {
  StartScannedCard(CardFile("default"));
  FakeTargets targets;
  // The fake targets are installed after the scan, so only the member queries below reach them.
  targets.Install(card());
  for (uint16_t devHandle : {0x0009, 0x000A, 0x000B, 0x000C}) targets[devHandle] = FakeDisk{};
  // The identification page of the member at 0x000A is answered with status 0x02.
  targets[0x000A].status["VPD 0x83"] = 0x02;
  PhysDiskInfo answered{};
  ASSERT_EQ(MemberByIndex(0, &answered), kLibOk);
  EXPECT_EQ(Le16(Bytes(answered), 412), 0x0009);
  EXPECT_EQ(Le32(Bytes(answered), 396), 8u);
  PhysDiskInfo refused;
  // The 0x5A fill shows that a refused query copies nothing into the caller's record.
  std::memset(&refused, 0x5A, sizeof(refused));
  EXPECT_EQ(MemberByIndex(1, &refused), kLibFailure);
  EXPECT_EQ(refused.bytes[0], 0x5A);
  // The refused identification page is the last command sent to that member, so the query stops
  // there.
  EXPECT_EQ(targets.Sent(0x000A).back(), "VPD 0x83");
}

TEST_F(RaidInfo, MemberByIndexNeedsAMemberObjectWithItsDiskNumber) {
  StartScannedCard(CardFile("default"));
  PhysDiskInfo disk{};
  EXPECT_EQ(MemberByIndex(3, &disk), kLibOk);
  EXPECT_EQ(Le16(Bytes(disk), 412), 0x000C);
  // The default volume has members 0-3, so index 4, one past the last, fails, and so does 200.
  EXPECT_EQ(MemberByIndex(4, &disk), kLibFailure);
  EXPECT_EQ(MemberByIndex(200, &disk), kLibFailure);
  // Disk 2's object gone: its entry names no member.
  PhysDiskRecord* third = FirstAdapterRecord()->volumes->members->next->next;
  LibHandle handle = third->header.handle;
  ASSERT_EQ(RemoveMemberDiskRecord(context(), &handle), kLibOk);
  PhysDiskInfo untouched;
  std::memset(&untouched, 0x5A, sizeof(untouched));
  // Index 2 then names no member object and fails without writing.
  EXPECT_EQ(MemberByIndex(2, &untouched), kLibFailure);
  EXPECT_EQ(untouched.bytes[0], 0x5A);
  uint32_t size = sizeof(disk);
  // The removed handle, given directly, no longer resolves.
  EXPECT_EQ(QmxGetMemberDiskInfo(&handle, 0, nullptr, 0, &disk, &size), kLibBadHandle);
}

TEST_F(RaidInfo, MemberBeyondThirtyTwoBitsOfBlocks) {
  emu::HostModel host = CardFile("default");
  emu::AdapterModel& model = *host.FirstAdapter();
  emu::ModuleModel* module = model.FindModule(4);
  // 0x100000010 sectors is 2^32 + 16, one more block count than 32 bits can hold.
  module->nativeSectors = module->maxSectors = 0x100000010ull;
  size_t sixteen = 0;
  Start(host);
  ASSERT_EQ(Discover(), kLibOk);
  // Exactly one call to member 0x0009 has 0x9E at byte 64 of its frame.
  for (const emu::LoggedCall* call : Commands(0x16)) sixteen += Le16(call->frame, 0) == 0x0009 && call->frame[64] == 0x9E;
  EXPECT_EQ(sixteen, 1u);
  PhysDiskInfo disk{};
  ASSERT_EQ(MemberByIndex(0, &disk), kLibOk);
  std::vector<uint8_t> d = Bytes(disk);
  // The last block is 0x10000000F, one below the count. The size at 328 is 0x100000010 * 512 =
  // 0x20000002000 bytes.
  EXPECT_EQ(GetLe64(d.data(), 312), 0x100000010ull - 1);
  EXPECT_EQ(GetLe64(d.data(), 328), 0x100000010ull * 512);
}

TEST_F(RaidInfo, MemberCountOfAPageIsBoundedByThePageAndTheTable) {
  StartScannedCard(CardFile("default"));
  LibHandle adapter = FirstAdapterRecord()->header.handle;
  uint8_t page[64] = {};
  uint32_t size = sizeof(page);
  uint32_t address = 0x40;
  // Reads page 0 of the volume at DevHandle 0x40. On return, size holds the page's real length.
  ASSERT_EQ(ReadRaidVolumePage0(&adapter, page, &size, 1, 1, nullptr, &address), kLibOk);
  ASSERT_EQ(size, 56u);  // four members
  std::vector<uint8_t> claim(page, page + size);
  // Byte 36 is the page's member count. It is raised to 200 while the page keeps room for only
  // four entries: 40 + 4 * 4 = 56 bytes.
  claim[36] = 200;
  // Stored for address 0x40, the changed page is what later reads return.
  SetPage(8, 0, 0, 0x40, claim);
  std::vector<uint8_t> v = Bytes(Volume());
  // The claimed count is passed on as it stands.
  EXPECT_EQ(v[44], 200);
  // Only the four entries the page holds are filled.
  EXPECT_EQ(Le32(v, 56 + 12 * 3), 12u);
  // Entry 4 at offset 104 stays zero. The info's table, 56 + 12 * 10 = 176, ends where the GUID
  // starts, so it holds at most ten entries.
  EXPECT_EQ(Le32(v, 56 + 12 * 4), 0u);
  // A rescan adds only the members the page holds.
  ASSERT_EQ(QmxRefreshAdapter(&adapter), kLibOk);
  uint32_t members = 0;
  EXPECT_EQ(QmxCountMemberDisks(&FirstAdapterRecord()->volumes->header.handle, &members), kLibOk);
  EXPECT_EQ(members, 4u);
}

TEST_F(RaidInfo, EachVolumePageOfTheWalkIsReadAtItsOwnSize) {
  emu::HostModel host = CardFile("default");
  // Room for a second volume, so that the rescan walks two pages.
  host.FirstAdapter()->maxVolumes = 2;
  StartScannedCard(host);
  LibHandle adapter = FirstAdapterRecord()->header.handle;
  uint8_t first[64] = {};
  uint32_t size = sizeof(first);
  uint32_t address = 0x40;
  ASSERT_EQ(ReadRaidVolumePage0(&adapter, first, &size, 1, 1, nullptr, &address), kLibOk);
  ASSERT_EQ(size, 56u);
  // A second, inactive volume whose page is larger: eight members.
  std::vector<uint8_t> second(first, first + 40);
  second.resize(72);
  // Byte 1 holds the page length in 4-byte words: 72 / 4 = 18.
  second[1] = 72 / 4;
  PutLe16(&second, 4, 0x003F);
  PutLe32(&second, 8, 0x4);
  second[36] = 8;
  for (uint8_t m = 0; m < 8; ++m) {
    // Byte 1 of entry m gets m and byte 2 gets m % 4. Entry 5, at offset 60, for example, gets 5
    // and 1.
    second[40 + 4 * m + 1] = m;
    second[40 + 4 * m + 2] = m % 4;
  }
  SetPage(8, 0, 0, 0x3F, second);
  // Set before the refresh, so the rescan runs with the card's discovery flags.
  context()->discoveryFlags = kCardFlags;
  ASSERT_EQ(QmxRefreshAdapter(&adapter), kLibOk);
  // The walk runs in rising DevHandles: the larger page comes first.
  VolumeRecord* larger = FirstAdapterRecord()->volumes;
  ASSERT_NE(larger, nullptr);
  ASSERT_NE(larger->next, nullptr);
  EXPECT_EQ(larger->devHandle, 0x003F);
  EXPECT_EQ(larger->next->devHandle, 0x0040);
  uint32_t members = 0;
  EXPECT_EQ(QmxCountMemberDisks(&larger->header.handle, &members), kLibOk);
  // Eight members show that the 72-byte page was read whole, and not at the 56 bytes of the page
  // read before it.
  EXPECT_EQ(members, 8u);
}

// Board type 9 with disks 0-3 in the volume, 4 and 5 hot spares of pool 1
// and the modules in slots 6 and 7 bare.
emu::HostModel CardWithHotSpares() {
  emu::HostModel host = CardFile("board-type-9");
  emu::AdapterModel& a = *host.FirstAdapter();
  emu::VolumeModel& volume = a.raid.volumes.front();
  // The volume keeps four members.
  volume.members.resize(4);
  std::vector<emu::PhysDiskModel> disks;
  std::vector<const emu::ModuleModel*> modules;
  // Disks 0-3 stay as members, with their modules collected for the size. Disks 4 and 5 become
  // pool-1 hot spares. Any other disk is dropped, which leaves its module bare.
  for (const emu::PhysDiskModel& d : a.raid.disks) {
    if (d.number < 4) {
      disks.push_back(d);
      modules.push_back(a.FindModule(d.slot));
    } else if (d.number < 6) {
      emu::PhysDiskModel spare = d;
      spare.state = emu::kDiskHotSpare;
      spare.hotSparePool = 1;
      disks.push_back(spare);
    }
  }
  a.raid.disks = disks;
  // maxLba is recomputed from the type and the four member modules, so the volume fits the members
  // it keeps.
  volume.maxLba = emu::LargestVolumeMaxLba(a, volume.type, modules);
  return host;
}

TEST_F(RaidInfo, HotSparesAreFoundAndGoWithTheLastVolume) {
  StartScannedCard(CardWithHotSpares());
  LibHandle adapter = FirstAdapterRecord()->header.handle;
  uint32_t count = 0;
  EXPECT_EQ(QmxCountHotSpares(&adapter, &count), kLibOk);
  ASSERT_EQ(count, 2u);
  std::vector<uint16_t> spares;
  for (uint32_t i = 0; i < 2; ++i) {
    PhysDiskInfo disk{};
    uint32_t size = sizeof(disk);
    ASSERT_EQ(QmxGetHotSpareInfo(nullptr, i, &adapter, 1, &disk, &size), kLibOk);
    std::vector<uint8_t> d = Bytes(disk);
    spares.push_back(Le16(d, 412));
    // Both spares read 4 at 572 and pool 1 at byte 417, as set by CardWithHotSpares.
    EXPECT_EQ(Le32(d, 572), 4u);
    EXPECT_EQ(d[417], 1);
  }
  EXPECT_EQ(spares, (std::vector<uint16_t>{0x000D, 0x000E}));
  PhysDiskInfo untouched;
  std::memset(&untouched, 0x5A, sizeof(untouched));
  uint32_t size = sizeof(untouched);
  // Index 2 is one past the two spares. It fails, and the 0x5A fill shows that nothing was
  // written.
  EXPECT_EQ(QmxGetHotSpareInfo(nullptr, 2, &adapter, 1, &untouched, &size), kLibFailure);
  EXPECT_EQ(untouched.bytes[0], 0x5A);
  // The devices: the volume's target and the two bare modules.
  uint32_t devices = 0;
  EXPECT_EQ(QmxGetDeviceCount(&adapter, &devices), kLibOk);
  EXPECT_EQ(devices, 3u);

  // Deleting the only volume deletes every hot spare, highest index first.
  card().ClearLog();
  LibHandle volume = FirstAdapterRecord()->volumes->header.handle;
  ASSERT_EQ(QmxDeleteVolume(&volume, 0), kLibOk);
  std::vector<std::pair<int, int>> actions;
  // Action 1 calls are left out. For action 30, frame byte 6 is kept, and other actions record -1.
  for (const emu::LoggedCall* call : Commands(0x15)) {
    if (call->frame[0] != 1) actions.emplace_back(call->frame[0], call->frame[0] == 30 ? call->frame[6] : -1);
  }
  // Action 3 first, and then action 30 for disk 5 before disk 4.
  EXPECT_EQ(actions, (std::vector<std::pair<int, int>>{{3, -1}, {30, 5}, {30, 4}}));
  EXPECT_EQ(QmxCountHotSpares(&adapter, &count), kLibOk);
  EXPECT_EQ(count, 0u);
  // The card's disk list is empty, spares included.
  EXPECT_TRUE(card().model().FirstAdapter()->raid.disks.empty());
}

}  // namespace
}  // namespace ctltest
