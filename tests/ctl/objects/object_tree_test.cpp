// Lookups, appending, removal and counting in the object tree.
#include <malloc.h>

#include <cstdint>

#include "ctl/events/events.h"
#include "tests/ctl/ctl_test_support.h"

namespace ctltest {
namespace {

// Bytes the C library's allocator counts as handed out. It counts the few
// freed blocks it keeps cached per size for reuse too, so only a growth of
// many blocks tells a leak; under the sanitizers it reads 0 and
// LeakSanitizer watches the allocations instead.
int64_t HeapInUse() { return static_cast<int64_t>(mallinfo2().uordblks); }

// Each test starts from the default card, and adapter_ keeps that card's handle. The helpers below
// hang new records under it. Each helper adds the record first and only then gives it a handle and
// a DevHandle, because AssignObjectHandle writes into the header of a record that already exists.
class ObjectTree : public CardTest {
 protected:
  // The base setup runs before the card is started. Every helper and test below uses the handle
  // kept here.
  void SetUp() override {
    CardTest::SetUp();
    adapter_ = StartDefaultCard();
  }

  // The volume goes onto adapter_'s volume list. AddMember finds it later by the handle assigned
  // here, so members can only be added after this returns.
  VolumeRecord* AddVolume(uint16_t devHandle) {
    VolumeRecord* volume = nullptr;
    EXPECT_EQ(AddVolumeRecord(context(), &volume, &adapter_), kLibOk);
    AssignObjectHandle(context(), &volume->header, 0x10000001, 0, 0, 0, 0);
    volume->devHandle = devHandle;
    return volume;
  }

  // The member is attached by the volume's handle rather than by the record pointer. The volume
  // therefore needs the handle AddVolume gives it.
  PhysDiskRecord* AddMember(VolumeRecord* volume, uint16_t devHandle) {
    PhysDiskRecord* disk = nullptr;
    EXPECT_EQ(AddMemberDiskRecord(context(), &disk, &volume->header.handle), kLibOk);
    AssignObjectHandle(context(), &disk->header, 0x08000001, 0, 0, 0, 0);
    disk->devHandle = devHandle;
    return disk;
  }

  // The spare is added by the adapter's handle and under no volume. FindPhysDisk later reports no
  // owner volume for it.
  PhysDiskRecord* AddSpare(uint16_t devHandle) {
    PhysDiskRecord* disk = nullptr;
    EXPECT_EQ(AddHotSpareRecord(context(), &disk, &adapter_), kLibOk);
    AssignObjectHandle(context(), &disk->header, 0x08000001, 0, 0, 0, 0);
    disk->devHandle = devHandle;
    return disk;
  }

  // Walks the first adapter's device list in link order. Comparing the result with an expected
  // vector checks both which devices remain and their order.
  std::vector<LibHandle> DeviceHandles() {
    std::vector<LibHandle> handles;
    for (DeviceRecord* d = FirstAdapterRecord()->devices; d != nullptr; d = d->next) {
      handles.push_back(d->header.handle);
    }
    return handles;
  }

  // Zero until SetUp stores the started card's handle.
  LibHandle adapter_ = 0;
};

TEST_F(ObjectTree, AdapterLookupAnswers) {
  // Presetting found to a non-null pointer that no lookup returns shows whether a failing call
  // writes it. The missing-adapter case below resets it to nullptr.
  AdapterRecord* found = reinterpret_cast<AdapterRecord*>(this);
  EXPECT_EQ(FindAdapter(context(), nullptr, &found), kLibAdapterNotFound);
  LibHandle device = 0x02000001;
  // A handle of another kind is refused as a bad handle. A null handle and an adapter handle that
  // is not listed both answer not found.
  EXPECT_EQ(FindAdapter(context(), &device, &found), kLibBadHandle);
  LibHandle missing = 0x01000099;
  found = reinterpret_cast<AdapterRecord*>(this);
  EXPECT_EQ(FindAdapter(context(), &missing, &found), kLibAdapterNotFound);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(FindAdapter(context(), &adapter_, &found), kLibOk);
  EXPECT_EQ(found, FirstAdapterRecord());
}

TEST_F(ObjectTree, DeviceLookups) {
  DeviceRecord* device = AddDevice(adapter_, 0x21);
  device->bus = 0;
  device->target = 5;
  DeviceRecord* found = nullptr;
  AdapterRecord* owner = nullptr;
  // FindDevice refuses an adapter handle, as it refuses a null one. The owner is only reported
  // when a device handle is found.
  EXPECT_EQ(FindDevice(context(), &adapter_, &found, &owner), kLibBadHandle);
  EXPECT_EQ(FindDevice(context(), nullptr, &found, &owner), kLibBadHandle);
  EXPECT_EQ(FindDevice(context(), &device->header.handle, &found, &owner), kLibOk);
  EXPECT_EQ(found, device);
  EXPECT_EQ(owner, FirstAdapterRecord());

  // The bus, target and lun lookup matches the fields set above. Bus 0, target 5 finds the device,
  // and target 6 on the same bus finds none.
  EXPECT_EQ(FindDeviceByBusTargetLun(context(), &adapter_, &found, 0, 5, 0), kLibOk);
  EXPECT_EQ(found, device);
  EXPECT_EQ(FindDeviceByBusTargetLun(context(), &adapter_, &found, 0, 6, 0), kLibNoDeviceAtAddress);
  EXPECT_EQ(FindDeviceByBusTargetLun(context(), nullptr, &found, 0, 5, 0), kLibBadHandle);
  EXPECT_EQ(FindDeviceByDevHandle(context(), &adapter_, &found, 0x21), kLibOk);
  EXPECT_EQ(found, device);
  // An unknown DevHandle on a known adapter answers kLibBadHandle. The same DevHandle on an
  // unknown adapter answers kLibAdapterNotFound instead.
  EXPECT_EQ(FindDeviceByDevHandle(context(), &adapter_, &found, 0x22), kLibBadHandle);
  LibHandle missing = 0x01000099;
  EXPECT_EQ(FindDeviceByDevHandle(context(), &missing, &found, 0x21), kLibAdapterNotFound);
}

TEST_F(ObjectTree, RemovingDevicesKeepsTheOrderOfTheRest) {
  DeviceRecord* a = AddDevice(adapter_, 1);
  DeviceRecord* b = AddDevice(adapter_, 2);
  DeviceRecord* c = AddDevice(adapter_, 3);
  LibHandle ha = a->header.handle, hb = b->header.handle, hc = c->header.handle;
  b->attachedBuffer = QmxAlloc(context(), 1, 32);  // freed with the record

  // The middle record is taken out first. The list must then read a, c with the link from a
  // carried over to c.
  EXPECT_EQ(RemoveDeviceRecord(context(), &hb), kLibOk);
  EXPECT_EQ(DeviceHandles(), (std::vector<LibHandle>{ha, hc}));
  // Once removed, the handle is in no list, so a second removal is refused rather than freeing the
  // record twice.
  EXPECT_EQ(RemoveDeviceRecord(context(), &hb), kLibBadHandle);
  EXPECT_EQ(RemoveDeviceRecord(context(), &ha), kLibOk);
  EXPECT_EQ(RemoveDeviceRecord(context(), &hc), kLibOk);
  EXPECT_TRUE(DeviceHandles().empty());
  // After the last removal, the adapter's list head must be null rather than still pointing at
  // freed memory.
  EXPECT_EQ(FirstAdapterRecord()->devices, nullptr);
}

TEST_F(ObjectTree, RemovingAVolumeFreesItsMembersButNotTheHotSpares) {
  VolumeRecord* volume = AddVolume(0x40);
  LibHandle m1 = AddMember(volume, 0x41)->header.handle;
  LibHandle m2 = AddMember(volume, 0x42)->header.handle;
  LibHandle spare = AddSpare(0x43)->header.handle;
  LibHandle vh = volume->header.handle;

  PhysDiskRecord* disk = nullptr;
  VolumeRecord* owner = nullptr;
  // The owner output names the volume for a member and is set to nullptr for a hot spare. This is
  // how callers tell the two kinds apart.
  EXPECT_EQ(FindPhysDisk(context(), &m2, &disk, &owner, nullptr), kLibOk);
  EXPECT_EQ(owner, volume);
  EXPECT_EQ(FindPhysDisk(context(), &spare, &disk, &owner, nullptr), kLibOk);
  EXPECT_EQ(owner, nullptr);
  uint32_t count = 0;
  EXPECT_EQ(CountMemberDisks(context(), &vh, &count), kLibOk);
  EXPECT_EQ(count, 2u);

  // Removing the volume takes its two members with it, but the hot-spare list is a separate list
  // on the adapter and keeps its one entry.
  EXPECT_EQ(RemoveVolumeRecord(context(), &vh), kLibOk);
  EXPECT_EQ(FindPhysDisk(context(), &m1, &disk, nullptr, nullptr), kLibBadHandle);
  EXPECT_EQ(FindPhysDisk(context(), &m2, &disk, nullptr, nullptr), kLibBadHandle);
  EXPECT_EQ(FindVolume(context(), &vh, nullptr, nullptr), kLibBadHandle);
  EXPECT_EQ(FindPhysDisk(context(), &spare, &disk, nullptr, nullptr), kLibOk);
  EXPECT_EQ(CountHotSpares(context(), &adapter_, &count), kLibOk);
  EXPECT_EQ(count, 1u);
}

TEST_F(ObjectTree, MemberAndHotSpareRemovalRefuseTheOtherKind) {
  VolumeRecord* volume = AddVolume(0x40);
  LibHandle member = AddMember(volume, 0x41)->header.handle;
  LibHandle spare = AddSpare(0x43)->header.handle;
  // Each removal searches only its own list. A spare is unknown as a member, and a member that is
  // not on the adapter's spare list fails with kLibFailure. A null adapter handle is refused
  // before any search.
  EXPECT_EQ(RemoveMemberDiskRecord(context(), &spare), kLibBadHandle);
  EXPECT_EQ(RemoveHotSpareRecord(context(), &adapter_, &member), kLibFailure);
  EXPECT_EQ(RemoveHotSpareRecord(context(), nullptr, &spare), kLibBadHandle);
  EXPECT_EQ(RemoveHotSpareRecord(context(), &adapter_, &spare), kLibOk);
  EXPECT_EQ(RemoveHotSpareRecord(context(), &adapter_, &spare), kLibFailure);  // empty list
  EXPECT_EQ(RemoveMemberDiskRecord(context(), &member), kLibOk);
}

TEST_F(ObjectTree, CountsWriteZeroForAnUnknownAdapter) {
  AddDevice(adapter_, 1);
  AddDevice(adapter_, 2);
  // 77 marks the count as unwritten. An unknown adapter overwrites it with 0, while a null handle
  // is refused before the count is touched.
  uint32_t count = 77;
  EXPECT_EQ(CountDevices(context(), &adapter_, &count), kLibOk);
  EXPECT_EQ(count, 2u);
  LibHandle missing = 0x01000099;
  EXPECT_EQ(CountDevices(context(), &missing, &count), kLibAdapterNotFound);
  EXPECT_EQ(count, 0u);
  count = 77;
  EXPECT_EQ(CountDevices(context(), nullptr, &count), kLibBadHandle);
  EXPECT_EQ(count, 77u);
  EXPECT_EQ(CountVolumes(context(), &missing, &count), kLibAdapterNotFound);
  EXPECT_EQ(count, 0u);
  // Only the default card is registered, so the adapter count is 1.
  EXPECT_EQ(CountAdapters(context(), &count), kLibOk);
  EXPECT_EQ(count, 1u);
}

TEST_F(ObjectTree, ClearAdapterObjectsEmptiesEveryList) {
  AddDevice(adapter_, 1);
  VolumeRecord* volume = AddVolume(0x40);
  AddMember(volume, 0x41);
  AddSpare(0x43);
  // Devices, volumes with their members, and hot spares are all cleared through one call on the
  // adapter handle.
  EXPECT_EQ(ClearAdapterObjects(context(), &adapter_), kLibOk);
  EXPECT_EQ(FirstAdapterRecord()->devices, nullptr);
  EXPECT_EQ(FirstAdapterRecord()->volumes, nullptr);
  EXPECT_EQ(FirstAdapterRecord()->hotSpares, nullptr);
  LibHandle missing = 0x01000099;
  EXPECT_EQ(ClearAdapterObjects(context(), &missing), kLibAdapterNotFound);
}

TEST_F(ObjectTree, RemoveAdapterRecord) {
  AddDevice(adapter_, 1);  // released with the adapter
  // Unlike the other removals, the adapter handle is passed by value. Once the only adapter is
  // gone, both the count and the list head return to empty.
  EXPECT_EQ(RemoveAdapterRecord(context(), 0x01000099), kLibAdapterNotFound);
  EXPECT_EQ(RemoveAdapterRecord(context(), adapter_), kLibOk);
  EXPECT_EQ(context()->adapterCount, 0u);
  EXPECT_EQ(context()->adapterList, nullptr);
  EXPECT_EQ(RemoveAdapterRecord(context(), adapter_), kLibAdapterNotFound);
}

TEST_F(ObjectTree, RemovedAdapterTakesItsQueuedEventsWithIt) {
  // 200 records of 216 bytes put 43200 bytes on the queue. The limit at the end allows 200 / 10 *
  // 216 = 4320 bytes of growth, a tenth of that.
  constexpr int kRecords = 200;
  constexpr int64_t kRecordBytes = 216;
  std::vector<uint8_t> record(kRecordBytes, 0);
  // The record's first word carries its own size, 216.
  PutLe32(&record, 0, kRecordBytes);
  // Measured before the second adapter is added, so the adapter record itself must be released
  // too.
  int64_t before = HeapInUse();
  AdapterRecord* added = nullptr;
  ASSERT_EQ(AddAdapterRecord(context(), &added), kLibOk);
  AssignObjectHandle(context(), &added->header, 0x01000001, 1, 0, 0, 0);
  LibHandle second = added->header.handle;
  for (int sequence = 1; sequence <= kRecords; ++sequence) {
    // Each queued record carries its own sequence number at byte 20.
    PutLe32(&record, 20, static_cast<uint32_t>(sequence));
    ASSERT_EQ(QueueEventRecord(context(), &second, record.data()), kLibOk);
  }
  EXPECT_EQ(RemoveAdapterRecord(context(), second), kLibOk);
  // Only a small remainder may stay in use, since the allocator keeps some freed blocks cached.
  EXPECT_LT(HeapInUse() - before, kRecords / 10 * kRecordBytes);
  // Only the second adapter goes; the default card stays listed.
  EXPECT_EQ(context()->adapterCount, 1u);
}

TEST_F(ObjectTree, DiskDevHandleGetter) {
  // A second adapter to own objects of "another adapter".
  AdapterRecord* other = nullptr;
  ASSERT_EQ(AddAdapterRecord(context(), &other), kLibOk);
  AssignObjectHandle(context(), &other->header, 0x01000001, 1, 0, 0, 0);
  LibHandle otherHandle = other->header.handle;

  // The device added with 13 as its third argument is refused by the getter below. The one added
  // with 0 answers its DevHandle.
  LibHandle disk = AddDevice(adapter_, 0x31, 0)->header.handle;
  LibHandle enclosure = AddDevice(adapter_, 0x32, 13)->header.handle;
  LibHandle foreignDevice = AddDevice(otherHandle, 0x33, 0)->header.handle;
  VolumeRecord* volume = AddVolume(0x40);
  LibHandle member = AddMember(volume, 0x41)->header.handle;
  LibHandle spare = AddSpare(0x42)->header.handle;
  PhysDiskRecord* foreignSpare = nullptr;
  ASSERT_EQ(AddHotSpareRecord(context(), &foreignSpare, &otherHandle), kLibOk);
  AssignObjectHandle(context(), &foreignSpare->header, 0x08000001, 1, 0, 0, 0);
  foreignSpare->devHandle = 0x44;
  LibHandle foreign = foreignSpare->header.handle;
  LibHandle unknown = 0x08000999;

  // Each case presets devHandle to 0xBEEF. Every failing case expects 0xBEEF back, which shows
  // that the getter writes the DevHandle only on success.
  struct Case {
    LibHandle object;
    LibStatus status;
    uint16_t devHandle;
  } cases[] = {
      {disk, kLibOk, 0x31},        {enclosure, kLibFailure, 0xBEEF}, {foreignDevice, kLibFailure, 0xBEEF},
      {member, kLibOk, 0x41},      {spare, kLibOk, 0x42},            {foreign, kLibFailure, 0xBEEF},
      {unknown, kLibBadHandle, 0xBEEF},
  };
  // Devices and spares of the other adapter fail with kLibFailure rather than a bad handle,
  // because they exist but under another adapter. The unknown handle is kLibBadHandle.
  for (const Case& c : cases) {
    uint16_t devHandle = 0xBEEF;
    EXPECT_EQ(GetDiskDevHandle(context(), &adapter_, &c.object, &devHandle), c.status) << std::hex << c.object;
    EXPECT_EQ(devHandle, c.devHandle) << std::hex << c.object;
  }

  uint16_t devHandle = 0;
  LibHandle vh = volume->header.handle;
  EXPECT_EQ(GetVolumeDevHandle(context(), &adapter_, &vh, &devHandle), kLibOk);
  EXPECT_EQ(devHandle, 0x40);
  // The volume exists but not under otherHandle, so the result is kLibFailure. A handle naming no
  // volume is kLibBadHandle.
  EXPECT_EQ(GetVolumeDevHandle(context(), &otherHandle, &vh, &devHandle), kLibFailure);
  EXPECT_EQ(GetVolumeDevHandle(context(), &adapter_, &unknown, &devHandle), kLibBadHandle);
}

TEST_F(ObjectTree, VolumeDeviceIsTheTargetNamingTheVolume) {
  VolumeRecord* volume = AddVolume(0x40);
  LibHandle vh = volume->header.handle;
  AddDevice(adapter_, 0x10);
  DeviceRecord* target = AddDevice(adapter_, 0x40, 29);
  // Only the device whose volume handle is set to vh counts. The earlier device with DevHandle
  // 0x10 is passed over.
  SetDeviceVolumeHandle(target, vh);
  DeviceRecord* found = nullptr;
  EXPECT_EQ(FindVolumeDevice(context(), &vh, &found), kLibOk);
  EXPECT_EQ(found, target);
  LibHandle missing = 0x10000999;
  EXPECT_EQ(FindVolumeDevice(context(), &missing, &found), kLibBadHandle);
}

}  // namespace
}  // namespace ctltest
