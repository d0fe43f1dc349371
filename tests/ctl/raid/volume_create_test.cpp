// Volume creation: the checks in check-only and commit mode, the problem
// list, and the creation data that goes to the controller.
#include <cstring>
#include <ostream>
#include <vector>

#include "ctl/base/byte_order.h"
#include "ctl/raid/volume_checks.h"
#include "ctl/raid/volume_create.h"

#include <functional>
#include "tests/ctl/ctl_test_support.h"

namespace ctltest {
namespace {

// Public throughout: the tables of cases change the card through it.
class VolumeCreate : public CardTest {
 public:
  // Starts the unconfigured card once per test. Its four device objects become the members of
  // every Request.
  void SetUp() override {
    CardTest::SetUp();
    adapter_ = StartScannedCard(CardFile("unconfigured"));
    for (DeviceRecord* d = FirstAdapterRecord()->devices; d != nullptr; d = d->next) devices_.push_back(d);
    ASSERT_EQ(devices_.size(), 4u);
  }

  // Builds a RAID0 request for members drawn from devices_ in turn: member i uses device i % 4, so
  // a ten-member request names each device two or three times. At most ten entries are filled, the
  // most memberCount may ask for.
  CreateVolumeRequest Request(uint32_t members, uint32_t commit = 1) {
    CreateVolumeRequest request{};
    request.size = 288;
    request.commit = commit;
    request.volumeType = 0;
    request.memberCount = static_cast<uint8_t>(members);
    request.lowLevelInit = 1;
    request.defaultSettings = 1;
    request.problems.size = 72;
    for (uint32_t i = 0; i < members && i < 10; ++i) {
      request.members[i].entrySize = 12;
      request.members[i].deviceHandle = devices_[i % devices_.size()]->header.handle;
      request.members[i].memberIndex = static_cast<uint8_t>(i);
    }
    return request;
  }

  // When the caller does not want the new handle, a local one takes it.
  LibStatus Create(CreateVolumeRequest* request, LibHandle* created = nullptr) {
    LibHandle volume = 0;
    LibStatus status = QmxCreateVolume(&adapter_, created != nullptr ? created : &volume, request);
    return status;
  }

  // Counts only the RAID actions with action 2 in frame byte 0, the creation requests.
  size_t CreateActions() {
    size_t count = 0;
    for (const emu::LoggedCall* call : Commands(0x15)) count += call->frame[0] == 2;
    return count;
  }

  // The most recent creation request, or null if none was sent.
  const emu::LoggedCall* LastCreate() {
    const emu::LoggedCall* last = nullptr;
    for (const emu::LoggedCall* call : Commands(0x15)) {
      if (call->frame[0] == 2) last = call;
    }
    return last;
  }

  // Packs the reason in the top byte, the bus from bit 8 and the target in the low byte. Reason
  // 0x03 at bus 0, target 2, for example, gives 0x03000002.
  static uint32_t MemberValue(uint32_t reason, const DeviceRecord* d) { return reason << 24 | d->bus << 8 | d->target; }

  // A page of the card with one u32 changed (stored, it wins over the generated one).
  void ChangePageWord(uint8_t type, uint8_t number, size_t offset, uint32_t set) {
    const emu::ConfigPage* page = card().model().FirstAdapter()->FindPage(type, number);
    ASSERT_NE(page, nullptr);
    std::vector<uint8_t> bytes = page->current;
    PutLe32(&bytes, offset, Le32(bytes, offset) | set);
    SetPage(type, number, 0, 0, bytes);
  }
  void SetModuleBlockLength(uint8_t slot, uint32_t blockLength) {
    card().model().FirstAdapter()->FindModule(slot)->blockLength = blockLength;
  }
  using CardTest::card;
  using CardTest::SasDevicePage;
  using CardTest::SetPage;

  // Handle of the adapter under test. Tests that restart the card set it again after Discover.
  LibHandle adapter_ = 0;
  // Device objects in list order. Tests refill it after each refresh or restart, so that it points
  // at the current objects.
  std::vector<DeviceRecord*> devices_;
};


TEST_F(VolumeCreate, CheckOnlyListsEveryProblemCommitStopsAtTheFirst) {
  // Device 2 gets a problem of its own while member 1 names no device, so two problems exist.
  devices_[2]->lun = 1;
  for (uint32_t commit : {0u, 1u}) {
    SCOPED_TRACE(commit);
    CreateVolumeRequest request = Request(4, commit);
    request.members[1].deviceHandle = 0x02000077;  // names no device
    EXPECT_EQ(Create(&request), kLibCreateProblems);
    std::vector<std::pair<uint32_t, uint32_t>> listed;
    for (uint32_t i = 0; i < request.problems.count; ++i) {
      listed.emplace_back(request.problems.problems[i].code, request.problems.problems[i].value);
    }
    // The unnamed device is listed with reason 0x08 and bus and target 0. Only check-only mode
    // goes on to device 2's LUN problem.
    std::vector<std::pair<uint32_t, uint32_t>> expected = {{1, 0x08000000}};
    if (commit == 0) expected.emplace_back(1, MemberValue(0x03, devices_[2]));
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(CreateActions(), 0u);
  }
  EXPECT_TRUE(card().model().FirstAdapter()->raid.volumes.empty());
}

TEST_F(VolumeCreate, ProblemListFillsUpTo20) {
  CreateVolumeRequest request = Request(10, 0);
  for (uint32_t i = 0; i < 10; ++i) request.members[i].deviceHandle = 0x02000100 + i;
  // Ten members all name no device. The 72-byte list stops at 8 entries and reports itself full.
  EXPECT_EQ(Create(&request), kLibProblemListFull);
  EXPECT_EQ(request.problems.count, 8u);
  // A list too small or already full is refused before anything is checked.
  CreateVolumeRequest small = Request(4, 0);
  // 71 bytes, one short of 72, is refused before any check runs.
  small.problems.size = 71;
  EXPECT_EQ(Create(&small), kLibBufferTooSmall);
  EXPECT_EQ(CreateActions(), 0u);
}

TEST_F(VolumeCreate, MemberDeviceChecks) {
  struct Case {
    const char* name;
    void (*change)(DeviceRecord*);
    uint32_t reason;
  } cases[] = {
      {"not a disk", [](DeviceRecord* d) { d->peripheralType = 5; }, 0x01},
      {"LUN 1", [](DeviceRecord* d) { d->lun = 1; }, 0x03},
      {"removable", [](DeviceRecord* d) { d->info.bytes[device_info::kInquiry + 1] = 0x80; }, 0x04},
      {"4096 on a 512 adapter", [](DeviceRecord* d) { ::PutLe32(d->info.bytes, device_info::kBlockLength, 4096); }, 0x0A},
      {"520-byte blocks", [](DeviceRecord* d) { ::PutLe32(d->info.bytes, device_info::kBlockLength, 520); }, 0x09},
      {"never identified (block length 0)", [](DeviceRecord* d) { ::PutLe32(d->info.bytes, device_info::kBlockLength, 0); }, 0x09},
      {"in use", [](DeviceRecord* d) { d->attachedBuffer = QmxAlloc(nullptr, 1, 8); }, 0x06},
  };
  // The adapter must use 512-byte sectors, so that the 4096 case reads as reason 0x0A.
  uint32_t sectorSize = 0;
  ASSERT_EQ(GetAdapterSectorSize(context(), &adapter_, &sectorSize), kLibOk);
  ASSERT_EQ(sectorSize, 512u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A refresh before each case gives fresh device objects, which undoes the previous case's
    // change.
    ASSERT_EQ(QmxRefreshAdapter(&adapter_), kLibOk);
    devices_.clear();
    for (DeviceRecord* d = FirstAdapterRecord()->devices; d != nullptr; d = d->next) devices_.push_back(d);
    c.change(devices_[3]);
    CreateVolumeRequest request = Request(4, 1);
    // Only the in-use member changes the status; every other reason reports creation problems.
    EXPECT_EQ(Create(&request), c.reason == 0x06 ? kLibMemberInUse : kLibCreateProblems);
    ASSERT_EQ(request.problems.count, 1u);
    EXPECT_EQ(request.problems.problems[0].code, 1u);
    EXPECT_EQ(request.problems.problems[0].value, MemberValue(c.reason, devices_[3]));
  }
  EXPECT_EQ(CreateActions(), 0u);
}

TEST_F(VolumeCreate, DriveCountsAndType) {
  CreateVolumeRequest one = Request(1, 0);
  EXPECT_EQ(Create(&one), kLibCreateProblems);
  ASSERT_EQ(one.problems.count, 1u);
  EXPECT_EQ(one.problems.problems[0].code, 8u);   // fewer than the RAID0 minimum ...
  EXPECT_EQ(one.problems.problems[0].value, 2u);  // ... of 2

  // An unknown type passes the checks and is refused only when sent.
  CreateVolumeRequest odd = Request(4, 0);
  odd.volumeType = 3;
  // Check-only mode accepts type 3.
  EXPECT_EQ(Create(&odd), kLibOk);
  odd.commit = 1;
  // Committing refuses it without sending a creation request.
  EXPECT_EQ(Create(&odd), kLibVolumeTypeRefused);
  EXPECT_EQ(CreateActions(), 0u);

  // Data migration is for RAID1 only.
  CreateVolumeRequest migrate = Request(4, 0);
  migrate.migrateData = 1;
  EXPECT_EQ(Create(&migrate), kLibCreateProblems);
  // The migration problem is listed last, after any other problem of the request.
  EXPECT_EQ(migrate.problems.problems[migrate.problems.count - 1].code, 11u);
  EXPECT_EQ(migrate.problems.problems[migrate.problems.count - 1].value, 2u);
}

TEST_F(VolumeCreate, SizeAboveWhatTheMembersAllow) {
  CreateVolumeRequest request = Request(4, 1);
  uint64_t member = GetLe64(devices_[0]->info.bytes, device_info::kCapacity);
  // 512 bytes more than the four members hold together.
  request.volumeSize = member * 4 + 512;
  EXPECT_EQ(Create(&request), kLibCreateProblems);
  ASSERT_EQ(request.problems.count, 1u);
  EXPECT_EQ(request.problems.problems[0].code, 12u);
  uint64_t rounded = 0;
  RoundVolumeSize(context(), member, &rounded);
  // The value is one member's capacity after RoundVolumeSize, shifted right by 20 bits.
  EXPECT_EQ(request.problems.problems[0].value, rounded >> 20);
  EXPECT_EQ(CreateActions(), 0u);
}

TEST_F(VolumeCreate, CreationDataForAllMembers) {
  struct Case {
    uint64_t size;
    uint64_t maxLba;
  } cases[] = {{0, 0}, {1000000000ull * 200, 1000000000ull * 200 / 512}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // Rescanned per case, because the previous case deleted its volume, and devices_ is refilled
    // from the new list.
    ASSERT_EQ(QmxRefreshAdapter(&adapter_), kLibOk);
    devices_.clear();
    for (DeviceRecord* d = FirstAdapterRecord()->devices; d != nullptr; d = d->next) devices_.push_back(d);
    CreateVolumeRequest request = Request(4, 1);
    request.volumeSize = c.size;
    std::memcpy(request.name, "Corvexium", 9);
    LibHandle created = 0;
    ASSERT_EQ(Create(&request, &created), kLibOk);
    const emu::LoggedCall* call = LastCreate();
    ASSERT_NE(call, nullptr);
    const std::vector<uint8_t>& d = call->dataOut;
    // 44 + 4 * 4 = 60 bytes.
    ASSERT_EQ(d.size(), 44u + 4 * 4);  // every member after the 44-byte head
    // Byte 0 holds the member count and byte 1 the volume type, RAID0.
    EXPECT_EQ(d[0], 4);
    EXPECT_EQ(d[1], 0);
    EXPECT_EQ(Le32(d, 4), 0x80000002u);  // default settings, low-level initialisation
    EXPECT_EQ(Le32(d, 8), 0u);
    EXPECT_EQ(GetLe64(d.data(), 16), c.maxLba);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.data() + 28), 9), "Corvexium");
    for (uint32_t i = 0; i < 4; ++i) {
      // Each 4-byte member entry holds its index at byte 1 and the member's DevHandle at bytes
      // 2-3.
      EXPECT_EQ(d[44 + 4 * i + 1], i);
      EXPECT_EQ(Le16(d, 44 + 4 * i + 2), DeviceDevHandle(devices_[i]));
    }
    EXPECT_EQ(Le32(call->frame, 12), 0x57u);
    // The new volume's objects.
    VolumeRecord* volume = FirstAdapterRecord()->volumes;
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->header.handle, created);
    uint32_t members = 0;
    EXPECT_EQ(QmxCountMemberDisks(&created, &members), kLibOk);
    EXPECT_EQ(members, 4u);
    EXPECT_EQ(PhysDiskDevHandle(volume->members), DeviceDevHandle(devices_[0]));
    // Put the card back for the next case.
    ASSERT_EQ(QmxDeleteVolume(&created, 0), kLibOk);
  }
}

TEST_F(VolumeCreate, CustomSettingsAndTheRaid1MemberMap) {
  CreateVolumeRequest request = Request(2, 1);
  request.volumeType = 2;
  request.defaultSettings = 0;
  request.hotSparePool = 3;
  request.writeCaching = 1;
  request.productIdSuffix = 1;
  request.resyncRate = 7;
  request.scrubDuration = 300;
  request.backgroundInit = 1;
  request.lowLevelInit = 0;
  request.featureRequest = 0;
  // The status is not checked: the test looks only at the data sent.
  Create(&request);
  const emu::LoggedCall* call = LastCreate();
  ASSERT_NE(call, nullptr);
  const std::vector<uint8_t>& d = call->dataOut;
  // Two members: 44 + 2 * 4 = 52 bytes.
  ASSERT_EQ(d.size(), 52u);
  EXPECT_EQ(d[1], 2);
  // 0x4 here, where the default-settings, low-level-initialised request sends 0x80000002.
  EXPECT_EQ(Le32(d, 4), 0x4u);
  // Pool 3 sits in bits 16 and up, beside three single-bit settings.
  EXPECT_EQ(Le32(d, 8), (3u << 16) | 0x8 | 0x4 | 0x2);
  EXPECT_EQ(d[13], 7);
  EXPECT_EQ(Le16(d, 14), 300);
  EXPECT_EQ(d[44 + 1], 1);
  // The RAID1 map numbers the members 1 and 2, where RAID0 numbers them from 0.
  EXPECT_EQ(d[48 + 1], 2);
}

TEST_F(VolumeCreate, MemberWithoutABlockLengthIsNotDividedBy) {
  CreateVolumeRequest request = Request(4, 1);
  request.volumeSize = 1 << 30;
  ::PutLe32(devices_[0]->info.bytes, device_info::kBlockLength, 0);
  LibHandle created = 0;
  // SendCreateVolume is called directly, past the checks. A fixed size needs each member's block
  // length to divide by, so it is refused and nothing is sent.
  EXPECT_EQ(SendCreateVolume(context(), &adapter_, &created, &request, request.volumeSize), kLibBadParameter);
  // "As large as possible" needs no division.
  EXPECT_EQ(SendCreateVolume(context(), &adapter_, &created, &request, 0), kLibOk);
  // Only the size-0 call reached the card.
  EXPECT_EQ(CreateActions(), 1u);
}

TEST_F(VolumeCreate, RequestRecordIsChecked) {
  CreateVolumeRequest request = Request(4, 1);
  // One byte short of the 288-byte record.
  request.size = 287;
  EXPECT_EQ(Create(&request), kLibWrongRecordSize);
  request = Request(4, 1);
  // One more member than the ten the request can hold.
  request.memberCount = 11;
  EXPECT_EQ(Create(&request), kLibBadParameter);
  request.memberCount = 0;
  EXPECT_EQ(Create(&request), kLibBadParameter);
  EXPECT_EQ(QmxCreateVolume(&adapter_, nullptr, nullptr), kLibBadParameter);
  LibHandle other = 0x01000077;
  request = Request(4, 1);
  EXPECT_EQ(QmxCreateVolume(&other, nullptr, &request), kLibAdapterNotFound);
  // None of the refused records led to a RAID action.
  EXPECT_EQ(card().CountFunction(0x15), 0u);
}


TEST_F(VolumeCreate, MembersComparedWithEachOther) {
  struct Case {
    const char* name;
    std::function<void(VolumeCreate*)> change;
    uint32_t code;
    uint32_t value;
  } cases[] = {
      {"a 4K member on a 4K adapter differs in its sectors",
       [](VolumeCreate* t) {
         // Page 1 number 6 gets bit 0x20 at offset 4, making the adapter a 4K one. Slot 7 then
         // differs in sectors, and the expected value 4 is MixMismatch's sector bit.
         t->ChangePageWord(1, 6, 4, 0x20);
         t->SetModuleBlockLength(7, 4096);
       },
       26, 4},
      {"an OEM attribute differs where manufacturing page 10 asks for it",
       [](VolumeCreate* t) {
         // Manufacturing page 10 asks for the OEM attribute (0x100), and slot 7 lacks it, which
         // gives the OEM bit 8.
         t->ChangePageWord(9, 10, 12, 0x100);
         t->card().model().FirstAdapter()->FindModule(7)->oemAttributes = 0;
         t->SetModuleBlockLength(7, 520);  // what makes the controller call it incompatible
       },
       26, 8},
      {"a SAS member among SATA members",
       [](VolumeCreate* t) { t->SetPage(15, 0, 0x12, 0x000A, t->SasDevicePage(0x000A, 5, 1, 0xC00)); }, 2, 0},
      {"two members in one slot",
       [](VolumeCreate*) {},  // the slot is changed in the tree below
       25, (1u << 16) | 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts a fresh card and changes it before Discover, so the scan builds the objects
    // from the changed card.
    Start(CardFile("unconfigured"));
    c.change(this);
    ASSERT_EQ(Discover(), kLibOk);
    adapter_ = FirstAdapterRecord()->header.handle;
    devices_.clear();
    for (DeviceRecord* d = FirstAdapterRecord()->devices; d != nullptr; d = d->next) devices_.push_back(d);
    ASSERT_EQ(devices_.size(), 4u);
    // Device 2 is moved into slot 4, one of the other members' slots.
    if (c.code == 25) ::PutLe16(devices_[2]->info.bytes, device_info::kSlot, 4);
    CreateVolumeRequest request = Request(4, 0);
    Create(&request);
    bool found = false;
    // The case passes if its problem is among those listed. Other problems may also appear.
    for (uint32_t i = 0; i < request.problems.count; ++i) {
      found |= request.problems.problems[i].code == c.code && request.problems.problems[i].value == c.value;
    }
    EXPECT_TRUE(found) << request.problems.count << " problems, first " << request.problems.problems[0].code << "/"
                       << request.problems.problems[0].value;
  }
}

// The data-out of each compatibility check (RAID ACTION 35) sent, in order:
// source DevHandle, candidate DevHandle, flags.
struct CompatibilityAsk {
  // Source DevHandle, from bytes 0-1 of the data-out.
  uint16_t source;
  // Candidate DevHandle, from bytes 2-3; 0 in the report form.
  uint16_t candidate;
  // Flags from bytes 4-7.
  uint32_t flags;
  bool operator==(const CompatibilityAsk&) const = default;
};
// Gives gtest a readable form for failed comparisons: DevHandles in hex, flags in decimal.
std::ostream& operator<<(std::ostream& out, const CompatibilityAsk& a) {
  return out << "{0x" << std::hex << a.source << ", 0x" << a.candidate << ", " << a.flags << std::dec << "}";
}

// Keeps only the action-35 calls, in log order.
std::vector<CompatibilityAsk> CompatibilityAsks(const std::vector<const emu::LoggedCall*>& calls) {
  std::vector<CompatibilityAsk> asks;
  for (const emu::LoggedCall* call : calls) {
    if (call->frame[0] != 35) continue;
    EXPECT_EQ(call->dataOut.size(), 16u);
    // A data-out shorter than 8 bytes is skipped, so the reads below stay inside it.
    if (call->dataOut.size() < 8) continue;
    asks.push_back(CompatibilityAsk{Le16(call->dataOut, 0), Le16(call->dataOut, 2), Le32(call->dataOut, 4)});
  }
  return asks;
}

TEST_F(VolumeCreate, MixRulesAskEachCandidateThenTheSourcesOwnAttributes) {
  // Four alike modules: three candidates against member 0, then member 0's
  // own attributes in the report-source form (no candidate), and the volume
  // is made.
  CreateVolumeRequest request = Request(4, 1);
  ASSERT_EQ(Create(&request), kLibOk);
  EXPECT_EQ(request.problems.count, 0u);
  // Member 0 (0x0009) against 0x000A-0x000C with flags 0, then its own attributes with flags 1 and
  // no candidate.
  std::vector<CompatibilityAsk> expected = {
      {0x0009, 0x000A, 0}, {0x0009, 0x000B, 0}, {0x0009, 0x000C, 0}, {0x0009, 0x0000, 1}};
  EXPECT_EQ(CompatibilityAsks(Commands(0x15)), expected);
  EXPECT_EQ(CreateActions(), 1u);
}

TEST_F(VolumeCreate, ASourceWhoseOwnAttributesDoNotMixIsRefused) {
  // The controller calls every candidate compatible (it does not weigh the
  // OEM attribute); only the source's own attributes show that they differ.
  struct Case {
    const char* name;
    // 0x100 asks for the OEM attribute. 0x300 also has it, but leaves it out of the mix check.
    uint32_t page10Options;  // manufacturing page 10 word 12
    uint8_t sourceOem;
    uint8_t candidateOem;
    LibStatus status;
    std::vector<std::pair<uint32_t, uint32_t>> problems;
  } cases[] = {
      {"the source lacks the OEM attribute", 0x100, 0, 1, kLibCreateProblems, {{26, 8}}},
      {"a candidate lacks it", 0x100, 1, 0, kLibCreateProblems, {{26, 8}}},
      {"the attribute is not asked for", 0, 0, 1, kLibOk, {}},
      {"the options leave it out of the mix check", 0x300, 0, 1, kLibOk, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(CardFile("unconfigured"));
    if (c.page10Options != 0) ChangePageWord(9, 10, 12, c.page10Options);
    emu::AdapterModel* model = card().model().FirstAdapter();
    // Slot 4 holds member 0, the source. Slots 5-7 hold the candidates.
    model->FindModule(4)->oemAttributes = c.sourceOem;
    for (uint8_t slot : {5, 6, 7}) model->FindModule(slot)->oemAttributes = c.candidateOem;
    ASSERT_EQ(Discover(), kLibOk);
    adapter_ = FirstAdapterRecord()->header.handle;
    devices_.clear();
    for (DeviceRecord* d = FirstAdapterRecord()->devices; d != nullptr; d = d->next) devices_.push_back(d);
    ASSERT_EQ(devices_.size(), 4u);
    // Cleared after Discover, so only the creation's calls are looked at.
    card().ClearLog();
    CreateVolumeRequest request = Request(4, 1);
    EXPECT_EQ(Create(&request), c.status);
    std::vector<std::pair<uint32_t, uint32_t>> listed;
    for (uint32_t i = 0; i < request.problems.count; ++i) {
      listed.emplace_back(request.problems.problems[i].code, request.problems.problems[i].value);
    }
    EXPECT_EQ(listed, c.problems);
    std::vector<CompatibilityAsk> asks = CompatibilityAsks(Commands(0x15));
    // All four asks are sent in every case, refused or not, and the last is always the source's
    // own.
    ASSERT_EQ(asks.size(), 4u);
    EXPECT_EQ(asks.back(), (CompatibilityAsk{0x0009, 0, 1}));
    EXPECT_EQ(CreateActions(), c.status == kLibOk ? 1u : 0u);
    EXPECT_EQ(model->raid.volumes.size(), c.status == kLibOk ? 1u : 0u);
  }
}

TEST_F(VolumeCreate, RefusedCompatibilityChecksCountAsCompatible) {
  // One RAID action (function 0x15) is answered with status 0x0004. skip picks which one, counted
  // from 0 in log order.
  emu::Fault refuse;
  refuse.kind = emu::FaultKind::kAnswer;
  refuse.function = 0x15;
  refuse.iocStatus = 0x0004;
  refuse.times = 1;
  struct Case {
    const char* name;
    // 0-2 are the three candidates' checks and 3 the source's own. Case 4 refuses 1, because its
    // walk stops after the first candidate.
    int refused;          // the RAID action refused (0-based), -1 none
    uint8_t oddSlot;      // a module made not compatible (0: none)
    bool oemDiffers;      // member 0 lacks the OEM attribute the options ask for
    std::vector<std::pair<uint32_t, uint32_t>> problems;
  } cases[] = {
      // The refused candidate brings no attributes; the walk goes on.
      {"the first candidate's check refused", 0, 0, false, {}},
      {"a refused candidate is not compared", 0, 0, true, {{26, 8}}},
      // Without the source's attributes nothing is compared ...
      {"the source's check refused", 3, 0, true, {}},
      // ... but the controller's "not compatible" still refuses the member.
      {"the source's check refused after a candidate that does not fit", 1, 5, false, {{26, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(CardFile("unconfigured"));
    emu::AdapterModel* model = card().model().FirstAdapter();
    if (c.oemDiffers) {
      ChangePageWord(9, 10, 12, 0x100);
      model->FindModule(4)->oemAttributes = 0;
    }
    // Block length 520 makes the controller call the module not compatible. It is also a member
    // problem of reason 0x09.
    if (c.oddSlot != 0) model->FindModule(c.oddSlot)->blockLength = 520;  // what the controller refuses
    ASSERT_EQ(Discover(), kLibOk);
    adapter_ = FirstAdapterRecord()->header.handle;
    devices_.clear();
    for (DeviceRecord* d = FirstAdapterRecord()->devices; d != nullptr; d = d->next) devices_.push_back(d);
    card().ClearLog();
    if (c.refused >= 0) {
      // Set per case, on the shared fault.
      refuse.skip = c.refused;
      card().ArmFault(refuse);
    }
    CreateVolumeRequest request = Request(4, 0);
    EXPECT_EQ(Create(&request), c.problems.empty() ? kLibOk : kLibCreateProblems);
    std::vector<std::pair<uint32_t, uint32_t>> listed;
    for (uint32_t i = 0; i < request.problems.count; ++i) {
      listed.emplace_back(request.problems.problems[i].code, request.problems.problems[i].value);
    }
    std::vector<std::pair<uint32_t, uint32_t>> expected = c.problems;
    // The odd block length is a member problem of its own (slot 5 is member 1).
    if (c.oddSlot != 0) expected.insert(expected.begin(), {1, MemberValue(0x09, devices_[1])});
    EXPECT_EQ(listed, expected);
    std::vector<const emu::LoggedCall*> calls = Commands(0x15);
    ASSERT_GT(calls.size(), static_cast<size_t>(c.refused));
    if (c.refused >= 0) {
      // The refused call's status, with bit 15 masked off, is the armed 0x0004.
      EXPECT_EQ(calls[c.refused]->iocStatus & 0x7FFF, 0x0004);
    }
    std::vector<CompatibilityAsk> asks = CompatibilityAsks(calls);
    ASSERT_FALSE(asks.empty());
    EXPECT_EQ(asks.back(), (CompatibilityAsk{0x0009, 0, 1}));
    // The walk stops at the candidate the controller calls not compatible.
    EXPECT_EQ(asks.size(), c.oddSlot != 0 ? 2u : 4u);
  }
}

// Mismatch bits read from the cases: 1 for the protocol, 2 for the medium, 4 for 4K sectors and 8
// for the OEM attribute. "Everything at once" gives 1|2|4 = 7, and no 8, because sectors4k leaves
// options 0.
TEST_F(VolumeCreate, MismatchBitsOfTwoAttributeSets) {
  RaidLimits plain;
  RaidLimits sectors4k;
  sectors4k.sectorSize = 4096;
  RaidLimits oem;
  oem.options = 0x100;
  RaidLimits oemLeftOut;
  oemLeftOut.options = 0x300;
  struct Case {
    const char* name;
    uint32_t source, candidate;  // generic attributes
    uint32_t sourceOem, candidateOem;
    const RaidLimits* limits;
    uint32_t bits;
  } cases[] = {
      {"alike", 0x0A, 0x0A, 1, 1, &plain, 0},
      {"SAS and SATA", 0x09, 0x0A, 1, 1, &plain, 1},
      {"SATA and SAS", 0x0A, 0x09, 1, 1, &plain, 1},
      {"an unknown protocol is no mix", 0x08, 0x0A, 1, 1, &plain, 0},
      {"rotating and solid state", 0x06, 0x0A, 1, 1, &plain, 2},
      {"an unknown medium is no mix", 0x02, 0x0A, 1, 1, &plain, 0},
      {"4K sectors on a 512 adapter", 0x1A, 0x0A, 1, 1, &plain, 0},
      {"4K sectors on a 4K adapter", 0x1A, 0x0A, 1, 1, &sectors4k, 4},
      {"the OEM attribute where it is asked for", 0x0A, 0x0A, 0, 1, &oem, 8},
      {"other OEM bits do not count", 0x0A, 0x0A, 3, 1, &oem, 0},
      {"the OEM attribute left out", 0x0A, 0x0A, 0, 1, &oemLeftOut, 0},
      {"the OEM attribute not asked for", 0x0A, 0x0A, 0, 1, &plain, 0},
      {"everything at once", 0x15, 0x0A, 0, 1, &sectors4k, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaidCompatibilityResult source{};
    source.genericAttributes = c.source;
    source.oemAttributes = c.sourceOem;
    RaidCompatibilityResult candidate{};
    candidate.genericAttributes = c.candidate;
    candidate.oemAttributes = c.candidateOem;
    EXPECT_EQ(MixMismatch(source, candidate, *c.limits), c.bits);
  }
}

TEST_F(VolumeCreate, ASpareIsHeldAgainstTheVolumesOwnAttributes) {
  Start(CardFile("default"));
  ChangePageWord(9, 10, 12, 0x100);
  ASSERT_EQ(Discover(), kLibOk);
  LibHandle adapter = FirstAdapterRecord()->header.handle;
  VolumeRecord* volume = FirstAdapterRecord()->volumes;
  ASSERT_NE(volume, nullptr);
  // The last member, DevHandle 0x000C in slot 7, plays the spare.
  PhysDiskRecord* last = volume->members;
  while (last->next != nullptr) last = last->next;
  RaidLimits limits;
  ASSERT_EQ(ReadRaidLimits(context(), &adapter, &limits), kLibOk);
  for (uint32_t oem : {1u, 0u}) {
    SCOPED_TRACE(oem);
    card().model().FirstAdapter()->FindModule(7)->oemAttributes = oem;
    card().ClearLog();
    // Starts at values the call must overwrite, so each result shows that it was written.
    bool mismatch = true;
    uint32_t bits = 99;
    ASSERT_EQ(CompareSpareForMix(context(), &adapter, volume->header.handle, last->header.handle, limits, &mismatch,
                                 &bits),
              kLibOk);
    // The volume's own attributes first (report form, source a volume),
    // then the disk as candidate.
    EXPECT_EQ(CompatibilityAsks(Commands(0x15)),
              (std::vector<CompatibilityAsk>{{0x0040, 0, 3}, {0x0040, 0x000C, 2}}));
    // Only slot 7 lacking the OEM attribute that page 10 asks for makes a mismatch, with bit 8.
    EXPECT_EQ(mismatch, oem == 0);
    EXPECT_EQ(bits, oem == 0 ? 8u : 0u);
  }
}

TEST_F(VolumeCreate, ChecksThatNoRunCalls) {
  CreateVolumeRequest request = Request(4, 0);
  // Runs the two checks by themselves on one run. Their problems go into request's list in call
  // order.
  CreateCheckRun run{context(), FirstAdapterRecord(), &request, RaidLimits{}};
  ASSERT_EQ(ReadRaidLimits(context(), &adapter_, &run.limits), kLibOk);
  // Both checks first pass on the four alike modules.
  EXPECT_EQ(CheckMediaMix(run), kLibOk);
  EXPECT_EQ(CheckDuplicateDevHandleSlots(run), kLibOk);
  ::PutLe32(devices_[1]->info.bytes, device_info::kNonRotating, 0);  // a rotating disk among solid state ones
  EXPECT_EQ(CheckMediaMix(run), kLibCreateProblems);
  SetPage(15, 0, 0x12, 0x000B, SasDevicePage(0x000B, 4));  // slot 4 twice
  // Device 0x000B is put in slot 4, already a member's slot, and the slot check lists problem code
  // 4.
  EXPECT_EQ(CheckDuplicateDevHandleSlots(run), kLibCreateProblems);
  ASSERT_EQ(request.problems.count, 2u);
  EXPECT_EQ(request.problems.problems[0].code, 3u);
  EXPECT_EQ(request.problems.problems[1].code, 4u);
  // The same value form as in the two-members-in-one-slot case: 1 in the high half, slot 4 in the
  // low.
  EXPECT_EQ(request.problems.problems[1].value, (1u << 16) | 4);
}

}  // namespace
}  // namespace ctltest
