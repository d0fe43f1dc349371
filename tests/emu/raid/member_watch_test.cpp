// The controller watching its volume members on the bus: a member whose
// module leaves it is reported missing once it has stayed away long enough,
// its volume fails or degrades, and it comes back only when the controller
// starts again. First on the model alone, then through the driver.
#include <functional>

#include "card_fixture.h"
#include "emu/card_file/named_cards.h"

using namespace rawtest;

namespace {

constexpr uint64_t kDelay = emu::kMemberMissingDelayMicroseconds;
constexpr uint8_t kDisk1 = 1;  // the default volume's second member, the module in slot 5
constexpr uint8_t kSlot5 = 5;

void SetPhyDisabled(emu::AdapterModel& a, uint8_t phy, bool disabled, bool nvram = false) {
  emu::ConfigPage* page = a.FindPage(emu::kPageExtended, 1, emu::kExtSasIoUnit, 0);
  ASSERT_NE(page, nullptr);
  std::vector<uint8_t>& bytes = nvram ? page->nvram : page->current;
  uint8_t& flags = bytes.at(22 + 12 * phy);
  flags = static_cast<uint8_t>(disabled ? flags | 0x08 : flags & ~0x08);
}

struct DiskView {
  uint8_t state;
  uint8_t reason;
  bool operator==(const DiskView&) const = default;
};
DiskView Disk(const emu::AdapterModel& a, uint8_t number) {
  const emu::PhysDiskModel* d = a.raid.FindDisk(number);
  return d == nullptr ? DiskView{0xFF, 0xFF} : DiskView{d->state, d->offlineReason};
}
uint8_t VolumeState(const emu::AdapterModel& a) { return a.raid.volumes.front().state; }

constexpr DiskView kOptimal{emu::kDiskOptimal, 0};
constexpr DiskView kMissing{emu::kDiskOffline, emu::kOfflineMissing};

class MemberWatch : public ::testing::Test {
 protected:
  emu::HostModel host_ = emu::DefaultHost();
  emu::AdapterModel& a_ = *host_.FirstAdapter();
  emu::BusWatch watch_;
};

// Each way a member can leave the bus, and what does not count as leaving.
TEST_F(MemberWatch, AMemberOffTheBusIsReportedMissingAndItsVolumeFollows) {
  struct Case {
    const char* name;
    std::function<void(emu::AdapterModel&)> change;
    DiskView disk;         // disk 1 after the first look
    uint8_t volumeState;
    DiskView otherDisk;    // disk 2, for the cases that touch it
  };
  const Case cases[] = {
      {"phy disabled", [](emu::AdapterModel& a) { SetPhyDisabled(a, kSlot5, true); }, kMissing,
       emu::kVolumeFailed, kOptimal},
      {"phy disabled in NVRAM only: still on the bus",
       [](emu::AdapterModel& a) { SetPhyDisabled(a, kSlot5, true, true); }, kOptimal, emu::kVolumeOptimal,
       kOptimal},
      {"module missing", [](emu::AdapterModel& a) { a.FindModule(kSlot5)->state = emu::ModuleState::kMissing; },
       kMissing, emu::kVolumeFailed, kOptimal},
      {"no module in the slot",
       [](emu::AdapterModel& a) { std::erase_if(a.modules, [](const auto& m) { return m.slot == kSlot5; }); },
       kMissing, emu::kVolumeFailed, kOptimal},
      {"a mirrored volume degrades",
       [](emu::AdapterModel& a) {
         a.raid.volumes.front().type = emu::kRaid1e;
         SetPhyDisabled(a, kSlot5, true);
       },
       kMissing, emu::kVolumeDegraded, kOptimal},
      {"RAID1 degrades too",
       [](emu::AdapterModel& a) {
         a.raid.volumes.front().type = emu::kRaid1;
         a.FindModule(kSlot5)->state = emu::ModuleState::kMissing;
       },
       kMissing, emu::kVolumeDegraded, kOptimal},
      {"a locked module is on the bus",
       [](emu::AdapterModel& a) { a.FindModule(kSlot5)->state = emu::ModuleState::kLocked; }, kOptimal,
       emu::kVolumeOptimal, kOptimal},
      {"a refusing module is on the bus",
       [](emu::AdapterModel& a) { a.FindModule(kSlot5)->state = emu::ModuleState::kRefusing; }, kOptimal,
       emu::kVolumeOptimal, kOptimal},
      {"a disk offline for another reason keeps it",
       [](emu::AdapterModel& a) {
         a.raid.FindDisk(kDisk1)->state = emu::kDiskOffline;
         a.raid.FindDisk(kDisk1)->offlineReason = emu::kOfflineFailed;
         a.raid.volumes.front().state = emu::kVolumeFailed;
         SetPhyDisabled(a, kSlot5, true);
       },
       DiskView{emu::kDiskOffline, emu::kOfflineFailed}, emu::kVolumeFailed, kOptimal},
      {"two members gone", [](emu::AdapterModel& a) {
         SetPhyDisabled(a, kSlot5, true);
         SetPhyDisabled(a, 6, true);
       },
       kMissing, emu::kVolumeFailed, kMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emu::HostModel host = emu::DefaultHost();
    emu::AdapterModel& a = *host.FirstAdapter();
    c.change(a);
    emu::BusWatch watch;
    EXPECT_EQ(emu::WatchMembers(&a, &watch, 0), c.disk == kMissing);
    EXPECT_EQ(Disk(a, kDisk1), c.disk);
    EXPECT_EQ(Disk(a, 2), c.otherDisk);
    EXPECT_EQ(Disk(a, 0), kOptimal);
    EXPECT_EQ(VolumeState(a), c.volumeState);
    EXPECT_TRUE(emu::MembersOffBus(a).empty());
    EXPECT_TRUE(watch.offBusSince.empty());
    EXPECT_FALSE(emu::WatchMembers(&a, &watch, 10 * kDelay));  // nothing more to report
  }
}

TEST_F(MemberWatch, HotSparesAndUnconfiguredCardsAreNotWatched) {
  // Disk 3 a hot spare: no volume has it.
  a_.raid.volumes.front().members.pop_back();
  a_.raid.FindDisk(3)->state = emu::kDiskHotSpare;
  SetPhyDisabled(a_, 7, true);
  EXPECT_FALSE(emu::WatchMembers(&a_, &watch_, 0));
  EXPECT_EQ(Disk(a_, 3), (DiskView{emu::kDiskHotSpare, 0}));
  EXPECT_EQ(VolumeState(a_), emu::kVolumeOptimal);

  emu::HostModel unconfigured = emu::UnconfiguredHost();
  emu::AdapterModel& u = *unconfigured.FirstAdapter();
  u.FindModule(kSlot5)->state = emu::ModuleState::kMissing;
  emu::BusWatch watch;
  EXPECT_FALSE(emu::WatchMembers(&u, &watch, 0));
  EXPECT_TRUE(u.raid.volumes.empty() && u.raid.disks.empty());
}

TEST_F(MemberWatch, OnlyAMemberGoneForTheWholeDelayIsReported) {
  ASSERT_FALSE(emu::WatchMembers(&a_, &watch_, 0));  // the watch starts with everyone there
  SetPhyDisabled(a_, kSlot5, true);
  EXPECT_FALSE(emu::WatchMembers(&a_, &watch_, 100));  // first seen gone here
  EXPECT_FALSE(emu::WatchMembers(&a_, &watch_, 100 + kDelay - 1));
  EXPECT_EQ(Disk(a_, kDisk1), kOptimal);
  EXPECT_EQ(VolumeState(a_), emu::kVolumeOptimal);
  EXPECT_TRUE(emu::WatchMembers(&a_, &watch_, 100 + kDelay));
  EXPECT_EQ(Disk(a_, kDisk1), kMissing);
  EXPECT_EQ(VolumeState(a_), emu::kVolumeFailed);

  // A blip: back on the bus before the delay ran out, the count starts
  // again the next time it goes.
  emu::HostModel host = emu::DefaultHost();
  emu::AdapterModel& b = *host.FirstAdapter();
  emu::BusWatch watch;
  ASSERT_FALSE(emu::WatchMembers(&b, &watch, 0));
  SetPhyDisabled(b, kSlot5, true);
  EXPECT_FALSE(emu::WatchMembers(&b, &watch, 0));
  SetPhyDisabled(b, kSlot5, false);
  EXPECT_FALSE(emu::WatchMembers(&b, &watch, kDelay / 2));
  EXPECT_TRUE(watch.offBusSince.empty());
  SetPhyDisabled(b, kSlot5, true);
  EXPECT_FALSE(emu::WatchMembers(&b, &watch, kDelay - 1));
  EXPECT_FALSE(emu::WatchMembers(&b, &watch, 2 * kDelay - 2));
  EXPECT_EQ(Disk(b, kDisk1), kOptimal);
  EXPECT_TRUE(emu::WatchMembers(&b, &watch, 2 * kDelay - 1));
  EXPECT_EQ(Disk(b, kDisk1), kMissing);
}

TEST_F(MemberWatch, TheControllerStartingAgainFindsItsMembers) {
  struct Case {
    const char* name;
    std::function<void(emu::AdapterModel&)> whileAway;  // after disk 1 was reported missing
    DiskView disk;
    uint8_t volumeState;
  };
  const Case cases[] = {
      {"phy enabled again", [](emu::AdapterModel& a) { SetPhyDisabled(a, kSlot5, false); }, kOptimal,
       emu::kVolumeOptimal},
      {"phy still disabled", [](emu::AdapterModel&) {}, kMissing, emu::kVolumeFailed},
      {"another member left meanwhile: it is missing at once",
       [](emu::AdapterModel& a) {
         SetPhyDisabled(a, kSlot5, false);
         a.FindModule(6)->state = emu::ModuleState::kMissing;
       },
       kOptimal, emu::kVolumeFailed},
      {"the disk failed meanwhile: not brought back",
       [](emu::AdapterModel& a) {
         SetPhyDisabled(a, kSlot5, false);
         a.raid.FindDisk(kDisk1)->offlineReason = emu::kOfflineFailed;
       },
       DiskView{emu::kDiskOffline, emu::kOfflineFailed}, emu::kVolumeFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emu::HostModel host = emu::DefaultHost();
    emu::AdapterModel& a = *host.FirstAdapter();
    SetPhyDisabled(a, kSlot5, true);
    emu::BusWatch watch;
    ASSERT_TRUE(emu::WatchMembers(&a, &watch, 0));
    c.whileAway(a);
    // On the bus again but not yet restarted: still missing.
    emu::WatchMembers(&a, &watch, 10 * kDelay);
    EXPECT_EQ(Disk(a, kDisk1).state, emu::kDiskOffline);
    emu::RediscoverMembers(&a, &watch);
    EXPECT_EQ(Disk(a, kDisk1), c.disk);
    EXPECT_EQ(VolumeState(a), c.volumeState);
    EXPECT_TRUE(emu::MembersOffBus(a).empty());
    EXPECT_TRUE(watch.started);
  }
}

// Through the driver: the PHY switched off in the current copy of SAS IO
// unit page 1, as -setssdstate does, and the virtual clock.
using MemberWatchOnTheCard = CardFixture;

TEST_F(MemberWatchOnTheCard, TheRaidPagesReportTheLossAndTheResetUndoesIt) {
  auto diskPage = [&] { return Page(10, 0, 0, 0x10000000u | kDisk1); };
  auto volumeState = [&] { return Page(8, 0, 0, 0x10000040).at(6); };
  std::vector<uint8_t> p1 = Page(15, 1, 0x10);
  std::vector<uint8_t> off = p1;
  off[22 + 12 * kSlot5] |= 0x08;
  ASSERT_EQ(WritePage(card(), fd_, 15, 1, off, 2, 0x10), 0);  // current copy only
  // Switched straight back on: a blip.
  ASSERT_EQ(WritePage(card(), fd_, 15, 1, p1, 2, 0x10), 0);
  card().Sleep(5);
  EXPECT_EQ(diskPage().at(80), emu::kDiskOptimal);
  EXPECT_EQ(volumeState(), emu::kVolumeOptimal);

  ASSERT_EQ(WritePage(card(), fd_, 15, 1, off, 2, 0x10), 0);
  EXPECT_EQ(diskPage().at(80), emu::kDiskOptimal);  // not yet
  card().Usleep(static_cast<uint32_t>(kDelay));
  std::vector<uint8_t> disk = diskPage();
  EXPECT_EQ(disk.at(80), emu::kDiskOffline);
  EXPECT_EQ(disk.at(81), emu::kOfflineMissing);
  EXPECT_EQ(Get16(disk, 4), 0xFFFF);  // no way to its module
  EXPECT_EQ(volumeState(), emu::kVolumeFailed);
  EXPECT_EQ(Send(ScsiCommand(0x40, Inquiry(), 255)).status() & 0x7FFF, 0x0043);  // no target any more

  // Switched on again: the module is back on the bus, the member is not.
  ASSERT_EQ(WritePage(card(), fd_, 15, 1, p1, 2, 0x10), 0);
  card().Sleep(5);
  EXPECT_EQ(Get16(diskPage(), 4), 0x0A);
  EXPECT_EQ(diskPage().at(80), emu::kDiskOffline);
  EXPECT_EQ(volumeState(), emu::kVolumeFailed);

  std::vector<uint8_t> reset(12, 0);
  ASSERT_EQ(card().Ioctl(fd_, kHardReset, reset.data()), 0);
  EXPECT_EQ(diskPage().at(80), emu::kDiskOptimal);
  EXPECT_EQ(diskPage().at(81), 0);
  EXPECT_EQ(volumeState(), emu::kVolumeOptimal);
  EXPECT_EQ(Send(ScsiCommand(0x40, Inquiry(), 255)).status() & 0x7FFF, 0x0045);  // a target again: less than asked for
}

TEST_F(MemberWatchOnTheCard, AModuleMissingWhenTheRunStartsIsReportedAtTheFirstRequest) {
  emu::HostModel host = emu::DefaultHost();
  host.FirstAdapter()->FindModule(kSlot5)->state = emu::ModuleState::kMissing;
  Use(std::move(host));
  EXPECT_EQ(Page(10, 0, 0, 0x10000000u | kDisk1).at(80), emu::kDiskOffline);
  EXPECT_EQ(Page(8, 0, 0, 0x10000040).at(6), emu::kVolumeFailed);
  // The reset does not bring back a module that is not there.
  std::vector<uint8_t> reset(12, 0);
  ASSERT_EQ(card().Ioctl(fd_, kHardReset, reset.data()), 0);
  EXPECT_EQ(Page(10, 0, 0, 0x10000000u | kDisk1).at(81), emu::kOfflineMissing);
  EXPECT_EQ(Page(8, 0, 0, 0x10000040).at(6), emu::kVolumeFailed);
}

}  // namespace
