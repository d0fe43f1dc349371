// The two RAID questions of the facade, against the emulated controller: a
// volume's RAID settings (RAID volume page 0 and the volume indicator) and
// the compatibility check of disks (RAID ACTION 35).
#include <cstring>

#include "ctl/base/byte_order.h"
#include "emu/raid/device_rules.h"
#include "tests/ctl/ctl_test_support.h"

namespace ctltest {
namespace {

// Where each status flag of RAID volume page 0 lands in the 104-byte
// settings area (the VolumeInfo from offset 232).
struct FlagPlace {
  // Byte offset inside the 104-byte area where the flag lands, as a u32 that reads 0 or 1.
  size_t offset;
  // The single bit of the page's status flags that decides that word.
  uint32_t bit;
};
// Eighteen places. Together their bits make 0x03FF00FF, the flags of the "every flag of the table"
// case.
constexpr FlagPlace kFlagPlaces[] = {
    {8, 0x00100000},  {12, 0x00080000}, {16, 0x00040000}, {20, 0x00020000}, {24, 0x00000008},
    {28, 0x00000010}, {36, 0x00000004}, {40, 0x00010000}, {44, 0x00000002}, {48, 0x00000001},
    {72, 0x02000000}, {76, 0x01000000}, {80, 0x00800000}, {84, 0x00400000}, {88, 0x00200000},
    {92, 0x00000040}, {96, 0x00000020}, {100, 0x00000080},
};

// The settings area a volume in this state must read back as.
std::vector<uint8_t> ExpectedSettings(const emu::VolumeModel& v) {
  // Words never written stay zero, for example bytes 0-3 and 52-55.
  std::vector<uint8_t> s(104, 0);
  PutLe32(&s, 4, v.state);
  // Flags 0x00000013, for example, put 1 at offsets 48 (bit 0x1), 44 (0x2) and 28 (0x10), and 0
  // everywhere else.
  for (const FlagPlace& f : kFlagPlaces) PutLe32(&s, f.offset, (v.statusFlags & f.bit) ? 1 : 0);
  // The one inverted word: with 0x10 set, as in 0x13, offset 32 reads 0.
  PutLe32(&s, 32, (v.statusFlags & 0x10) ? 0 : 1);  // offset mirror layout
  ::PutLe64(s.data(), 56, v.maxLba + 1);             // total blocks
  ::PutLe64(s.data(), 64, v.blocksRemaining);
  return s;
}

class RaidQueries : public CardTest {
 protected:
  // Handle of the first adapter's first volume. The default card has one at DevHandle 0x0040.
  LibHandle Volume() { return FirstAdapterRecord()->volumes->header.handle; }
  std::vector<const emu::LoggedCall*> RaidActionCalls() { return Commands(0x15); }
};

TEST_F(RaidQueries, VolumeSettingsReadBackWhatTheCardHolds) {
  struct Case {
    const char* name;
    uint8_t state;
    uint32_t flags;
    uint64_t remaining;
  } cases[] = {
      {"optimal and enabled", 5, 0x00000001, 0},
      {"degraded, resync and check", 4, 0x00000001 | 0x00010000 | 0x00080000 | 0x02000000, 123456789},
      {"every flag of the table", 2, 0x03FF00FF, 0x1122334455ull},
      {"adjacent mirror, quiesced", 3, 0x00000013, 7},
  };
  for (const Case& c : cases) {
    emu::HostModel host = CardFile("default");
    emu::VolumeModel& v = host.FirstAdapter()->raid.volumes.front();
    v.state = c.state;
    v.statusFlags = c.flags;
    v.blocksRemaining = c.remaining;
    // The model is copied after the changes and before start, so ExpectedSettings sees what the
    // card was given.
    const emu::VolumeModel model = v;
    StartScannedCard(host);

    uint8_t out[104];
    // The 0x5A fill catches any of the 104 bytes the call leaves unwritten.
    std::memset(out, 0x5A, sizeof(out));
    LibHandle volume = Volume();
    ASSERT_EQ(QmxGetVolumeRaidSettings(&volume, out, sizeof(out)), kLibOk) << c.name;
    EXPECT_EQ(std::vector<uint8_t>(out, out + sizeof(out)), ExpectedSettings(model)) << c.name;

    // RAID volume page 0 of the volume read by its DevHandle, then the
    // volume indicator sent to the volume.
    std::vector<const emu::LoggedCall*> pages = Commands(0x04);
    ASSERT_FALSE(pages.empty()) << c.name;
    for (const emu::LoggedCall* p : pages) {
      EXPECT_EQ(p->frame[23] & 0x0F, 8) << c.name;            // RAID volume page
      EXPECT_EQ(Le32(p->frame, 24), 0x10000040u) << c.name;   // by handle, 0x0040
    }
    std::vector<const emu::LoggedCall*> actions = RaidActionCalls();
    ASSERT_EQ(actions.size(), 1u) << c.name;
    // The expected 20-byte frame: action 1 at byte 0, function 0x15 at byte 3, and the volume's
    // DevHandle low byte 0x40 at byte 4.
    std::vector<uint8_t> frame(20, 0);
    frame[0] = 1;
    frame[3] = 0x15;
    frame[4] = 0x40;
    EXPECT_EQ(actions[0]->frame, frame) << c.name;
    // At least one call besides the page reads is logged, and the indicator action is the very
    // last. It follows the page reads.
    EXPECT_GT(card().log().size(), pages.size()) << c.name;
    EXPECT_EQ(&card().log().back(), actions[0]) << c.name;
  }
}

TEST_F(RaidQueries, VolumeSettingsFailuresLeaveTheAreaUntouched) {
  StartScannedCard(CardFile("default"));
  LibHandle volume = Volume();
  LibHandle adapter = FirstAdapterRecord()->header.handle;
  struct Case {
    const char* name;
    const LibHandle* handle;
    uint32_t size;
    // Both answers are armed for the case they name only.
    uint16_t actionAnswer;  // non-zero: the volume indicator is refused with it
    uint16_t pageAnswer;    // non-zero: RAID volume page 0 is refused with it
    LibStatus status;
    bool sends;
  } cases[] = {
      {"area too small", &volume, 103, 0, 0, kLibBufferTooSmall, false},
      {"adapter handle", &adapter, 104, 0, 0, kLibBadHandle, false},
      {"no handle", nullptr, 104, 0, 0, kLibBadHandle, false},
      {"indicator refused", &volume, 104, 0x0008, 0, kLibRaidActionFailed, true},
      {"page refused", &volume, 104, 0, 0x0004, kLibFailure, true},
  };
  for (const Case& c : cases) {
    card().ClearLog();
    // Faults armed by an earlier case are cleared, so each case sees only its own.
    card().ClearFaults();
    // Only the indicator action (function 0x15) is refused, with the case's status.
    if (c.actionAnswer != 0) card().AnswerFunction(0x15, c.actionAnswer, 0, 1);
    if (c.pageAnswer != 0) card().AnswerConfigPage(8, 0, 0, c.pageAnswer, 0, -1);
    uint8_t out[104];
    std::memset(out, 0x5A, sizeof(out));
    EXPECT_EQ(QmxGetVolumeRaidSettings(c.handle, out, c.size), c.status) << c.name;
    // In every case, failures included, no byte of the area is written.
    for (uint8_t b : out) ASSERT_EQ(b, 0x5A) << c.name;
    // The first three cases are refused before anything reaches the card. The last two reach it
    // before failing.
    EXPECT_EQ(!card().log().empty(), c.sends) << c.name;
  }
  card().ClearFaults();
  // Nothing the queries did changed the card.
  EXPECT_EQ(card().model().FirstAdapter()->raid, CardFile("default").FirstAdapter()->raid);
}

// Board type 9: disks 0-3 (slots 0-3) in the volume, the modules in slots
// 4-7 bare; slot 6 has 4K blocks, slot 7 other OEM attributes than the
// modules' 0x1.
emu::HostModel MixedCard() {
  emu::HostModel host = CardFile("board-type-9");
  emu::AdapterModel& a = *host.FirstAdapter();
  emu::VolumeModel& volume = a.raid.volumes.front();
  // The volume keeps four members. Disks numbered above 3 are dropped, which leaves the modules in
  // slots 4-7 bare.
  volume.members.resize(4);
  std::erase_if(a.raid.disks, [](const emu::PhysDiskModel& d) { return d.number > 3; });
  std::vector<const emu::ModuleModel*> modules;
  for (const emu::PhysDiskModel& d : a.raid.disks) modules.push_back(a.FindModule(d.slot));
  // maxLba is recomputed from the four member modules before those modules change.
  volume.maxLba = emu::LargestVolumeMaxLba(a, volume.type, modules);
  a.FindModule(6)->blockLength = 4096;
  a.FindModule(7)->oemAttributes = 0x6;
  return host;
}

TEST_F(RaidQueries, CompatibilityCheckAsksTheControllerAboutTheDisks) {
  StartScannedCard(MixedCard());
  AdapterRecord* a = FirstAdapterRecord();
  LibHandle adapter = a->header.handle;
  // Looks up the device object with this DevHandle. A missing one fails the test and yields 0,
  // instead of crashing.
  auto device = [&](uint16_t devHandle) -> LibHandle {
    for (DeviceRecord* d = a->devices; d != nullptr; d = d->next) {
      if (DeviceDevHandle(d) == devHandle) return d->header.handle;
    }
    ADD_FAILURE() << "no device " << devHandle;
    return 0;
  };
  LibHandle volume = a->volumes->header.handle;
  PhysDiskRecord* member = a->volumes->members;
  LibHandle memberHandle = member->header.handle;
  // Read once, so each case's expected data-out can hold it.
  uint16_t memberDevHandle = PhysDiskDevHandle(member);

  struct Case {
    const char* name;
    RaidCompatibilityQuery query;
    std::vector<uint8_t> dataOut;
    RaidCompatibilityResult result;
  } cases[] = {
      {"a bare disk's own attributes",
       {device(0x000D), 0, 1},
       {0x0D, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, {}, 0x0A, 1}},
      {"a disk with 4K blocks reports them",
       {device(0x000F), 0, 1},
       {0x0F, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, {}, 0x1A, 1}},
      {"the volume's own attributes",
       {volume, 0, 1},
       {0x40, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, {}, 0x0A, 1}},
      {"a member against a bare disk",
       {memberHandle, device(0x000E), 0},
       {static_cast<uint8_t>(memberDevHandle), 0, 0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, {}, 0x0A, 1}},
      {"a member against a disk with 4K blocks",
       {memberHandle, device(0x000F), 0},
       {static_cast<uint8_t>(memberDevHandle), 0, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {1, {}, 0x1A, 1}},
      {"the volume against a disk with an OEM attribute",
       {volume, device(0x0010), 0},
       {0x40, 0, 0x10, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, {}, 0x0A, 6}},
  };
  for (const Case& c : cases) {
    card().ClearLog();
    RaidCompatibilityResult result;
    // Filled with 0x5A, so the fields the call writes are told apart from those it leaves.
    std::memset(&result, 0x5A, sizeof(result));
    ASSERT_EQ(QmxRaidCompatibilityCheck(&adapter, &c.query, &result), kLibOk) << c.name;
    EXPECT_EQ(result.state, c.result.state) << c.name;
    EXPECT_EQ(result.genericAttributes, c.result.genericAttributes) << c.name;
    EXPECT_EQ(result.oemAttributes, c.result.oemAttributes) << c.name;
    std::vector<const emu::LoggedCall*> actions = RaidActionCalls();
    ASSERT_EQ(actions.size(), 1u) << c.name;
    std::vector<uint8_t> frame(20, 0);
    // Action 35 in a frame that, unlike the indicator's, names no DevHandle at byte 4.
    frame[0] = 35;
    frame[3] = 0x15;
    EXPECT_EQ(actions[0]->frame, frame) << c.name;
    EXPECT_EQ(actions[0]->dataOut, c.dataOut) << c.name;
    // The data-out is always 16 bytes, whether or not a candidate is named.
    EXPECT_EQ(actions[0]->dataOutSize, 16u) << c.name;
  }
}

TEST_F(RaidQueries, CompatibilityCheckRefusalsSendNothingOrAnswer770) {
  StartScannedCard(MixedCard());
  AdapterRecord* a = FirstAdapterRecord();
  LibHandle adapter = a->header.handle;
  LibHandle volume = a->volumes->header.handle;
  // The second device object of the adapter, a bare disk.
  LibHandle disk = a->devices->next->header.handle;
  LibHandle unknown = 0x01000077;
  struct Case {
    const char* name;
    const LibHandle* adapter;
    RaidCompatibilityQuery query;
    bool withQuery;
    LibStatus status;
  } cases[] = {
      {"unknown adapter", &unknown, {disk, 0, 1}, true, kLibAdapterNotFound},
      {"no adapter", nullptr, {disk, 0, 1}, true, kLibAdapterNotFound},
      {"no query", &adapter, {}, false, kLibBadParameter},
      {"unknown source", &adapter, {0x02000999, 0, 1}, true, kLibBadHandle},
      {"unknown candidate", &adapter, {volume, 0x02000999, 0}, true, kLibBadHandle},
      {"a volume as candidate", &adapter, {disk, volume, 0}, true, kLibBadHandle},
  };
  for (const Case& c : cases) {
    card().ClearLog();
    RaidCompatibilityResult result;
    std::memset(&result, 0x5A, sizeof(result));
    // withQuery false passes a null query.
    EXPECT_EQ(QmxRaidCompatibilityCheck(c.adapter, c.withQuery ? &c.query : nullptr, &result), c.status) << c.name;
    // Every refusal here comes before any RAID action is sent.
    EXPECT_TRUE(RaidActionCalls().empty()) << c.name;
    EXPECT_EQ(result.state, 0x5A) << c.name;
  }

  // The controller refusing the check: 770 with its status kept, the result untouched.
  card().AnswerFunction(0x15, 0x0007, 0, 1);
  RaidCompatibilityQuery query{disk, 0, 1};
  RaidCompatibilityResult result;
  std::memset(&result, 0x5A, sizeof(result));
  EXPECT_EQ(QmxRaidCompatibilityCheck(&adapter, &query, &result), kLibRaidActionFailed);
  EXPECT_EQ(result.state, 0x5A);
  EXPECT_EQ(result.genericAttributes, 0x5A5A5A5Au);
  IocStatusInfo status{};
  QmxGetLastStatus(&status);
  // The card's status for the refused check is kept and can be read afterwards.
  EXPECT_EQ(status.iocStatus, 0x0007u);
}

}  // namespace
}  // namespace ctltest
