// Appending to and unlinking from the lists of the object tree. Removal looks
// the record up first, so a record missing from its own list means the tree
// is inconsistent: that answers 1 and frees nothing.
#include "ctl/objects/object_tree.h"
#include "ctl/events/events.h"

namespace {

// Walks a pointer to the link field rather than the record, so an empty list needs no special
// case: the first record is written straight into *head. Each append is linear in the list's
// length and keeps creation order. The record's own next is not set here; records from NewRecord
// are zero-filled, so it is already null.
template <typename Record>
void AppendRecord(Record** head, Record* record) {
  Record** slot = head;
  while (*slot != nullptr) slot = &(*slot)->next;
  *slot = record;
}

// Unlinks the record with that handle; false when it is not in the list.
template <typename Record>
bool UnlinkRecord(Record** head, LibHandle handle) {
  // Stepping by the address of each next field lets a match at the head be unlinked the same way
  // as one further on. Only the first record with the handle is unlinked. It is not freed, and its
  // next field is left as it was.
  for (Record** slot = head; *slot != nullptr; slot = &(*slot)->next) {
    if ((*slot)->header.handle == handle) {
      *slot = (*slot)->next;
      return true;
    }
  }
  return false;
}

// Allocates one zero-filled record, so every list pointer and the header handle start at 0.
// Callers treat a null result as kLibNoMemory.
template <typename Record>
Record* NewRecord(LibContext* context) {
  return static_cast<Record*>(QmxAlloc(context, 1, sizeof(Record)));
}

void FreeDevice(LibContext* context, DeviceRecord* device) {
  // The buffer pointer is read from the record, so the buffer is freed before the record that
  // holds it.
  QmxFree(context, device->attachedBuffer);
  QmxFree(context, device);
}

void FreeDiskList(LibContext* context, PhysDiskRecord* disk) {
  while (disk != nullptr) {
    // The next pointer is saved before the free because the record's memory cannot be read
    // afterwards.
    PhysDiskRecord* next = disk->next;
    QmxFree(context, disk);
    disk = next;
  }
}

// Everything under an adapter record (not the record itself).
void FreeAdapterChildren(LibContext* context, AdapterRecord* adapter) {
  for (DeviceRecord* d = adapter->devices; d != nullptr;) {
    DeviceRecord* next = d->next;
    FreeDevice(context, d);
    d = next;
  }
  for (VolumeRecord* v = adapter->volumes; v != nullptr;) {
    VolumeRecord* next = v->next;
    // Member disks are freed directly here, not through RemoveMemberDiskRecord, so no lookups or
    // status checks run during teardown.
    FreeDiskList(context, v->members);
    QmxFree(context, v);
    v = next;
  }
  FreeDiskList(context, adapter->hotSpares);
  // Resetting the heads keeps the adapter from pointing at records that have just been freed.
  adapter->devices = nullptr;
  adapter->volumes = nullptr;
  adapter->hotSpares = nullptr;
}

// The adapter record with everything that hangs from it: its objects and
// the event and log records queued for it.
void FreeAdapter(LibContext* context, AdapterRecord* adapter) {
  FreeAdapterChildren(context, adapter);
  FreeEventQueues(context, adapter);
  // The adapter goes last because the two calls above read its lists and queues.
  QmxFree(context, adapter);
}

}  // namespace

LibStatus AddAdapterRecord(LibContext* context, AdapterRecord** out) {
  // The record comes back with handle 0. The caller fills its header with AssignObjectHandle, as
  // CreateHotSpare does for a hot spare.
  auto* record = NewRecord<AdapterRecord>(context);
  if (record == nullptr) return kLibNoMemory;
  AppendRecord(&context->adapterList, record);
  // adapterCount is kept equal to the list length: it rises here and falls only after a successful
  // unlink.
  ++context->adapterCount;
  if (out != nullptr) *out = record;
  return kLibOk;
}

LibStatus RemoveAdapterRecord(LibContext* context, LibHandle adapter) {
  AdapterRecord* record = nullptr;
  for (AdapterRecord* a = context->adapterList; a != nullptr; a = a->next) {
    if (a->header.handle == adapter) record = a;
  }
  // A handle that is not found and a failed unlink both answer kLibAdapterNotFound, and the count
  // is not touched.
  if (record == nullptr || !UnlinkRecord(&context->adapterList, adapter)) return kLibAdapterNotFound;
  --context->adapterCount;
  // Nothing can reach the adapter's objects and queues once it is unlinked.
  FreeAdapter(context, record);
  return kLibOk;
}

LibStatus AddDeviceRecord(LibContext* context, DeviceRecord** out, const LibHandle* adapter) {
  // A null handle pointer is refused before any lookup. A FindAdapter failure is passed back
  // unchanged.
  if (adapter == nullptr) return kLibBadHandle;
  AdapterRecord* a = nullptr;
  LibStatus status = FindAdapter(context, adapter, &a);
  if (status != kLibOk) return status;
  auto* record = NewRecord<DeviceRecord>(context);
  if (record == nullptr) return kLibNoMemory;
  AppendRecord(&a->devices, record);
  if (out != nullptr) *out = record;
  return kLibOk;
}

LibStatus RemoveDeviceRecord(LibContext* context, const LibHandle* device) {
  DeviceRecord* d = nullptr;
  AdapterRecord* a = nullptr;
  LibStatus status = FindDevice(context, device, &d, &a);
  if (status != kLibOk) return status;
  // FindDevice also reports the owning adapter, so the unlink is tried only on that adapter's
  // device list.
  if (!UnlinkRecord(&a->devices, d->header.handle)) return kLibFailure;
  FreeDevice(context, d);
  return kLibOk;
}

LibStatus AddVolumeRecord(LibContext* context, VolumeRecord** out, const LibHandle* adapter) {
  if (adapter == nullptr) return kLibBadHandle;
  AdapterRecord* a = nullptr;
  LibStatus status = FindAdapter(context, adapter, &a);
  if (status != kLibOk) return status;
  auto* record = NewRecord<VolumeRecord>(context);
  if (record == nullptr) return kLibNoMemory;
  AppendRecord(&a->volumes, record);
  if (out != nullptr) *out = record;
  return kLibOk;
}

LibStatus RemoveVolumeRecord(LibContext* context, const LibHandle* volume) {
  VolumeRecord* v = nullptr;
  AdapterRecord* a = nullptr;
  LibStatus status = FindVolume(context, volume, &v, &a);
  if (status != kLibOk) return status;
  // RemoveMemberDiskRecord unlinks the current head each time, so the loop ends when the list is
  // empty. The handle is copied first because that call frees the record. If one removal fails,
  // the volume stays linked with the members that remain.
  while (v->members != nullptr) {
    LibHandle member = v->members->header.handle;
    status = RemoveMemberDiskRecord(context, &member);
    if (status != kLibOk) return status;
  }
  if (!UnlinkRecord(&a->volumes, v->header.handle)) return kLibFailure;
  QmxFree(context, v);
  return kLibOk;
}

LibStatus AddMemberDiskRecord(LibContext* context, PhysDiskRecord** out, const LibHandle* volume) {
  VolumeRecord* v = nullptr;
  // The adapter is not needed here, so no adapter pointer is passed.
  LibStatus status = FindVolume(context, volume, &v, nullptr);
  if (status != kLibOk) return status;
  auto* record = NewRecord<PhysDiskRecord>(context);
  if (record == nullptr) return kLibNoMemory;
  AppendRecord(&v->members, record);
  if (out != nullptr) *out = record;
  return kLibOk;
}

LibStatus AddHotSpareRecord(LibContext* context, PhysDiskRecord** out, const LibHandle* adapter) {
  if (adapter == nullptr) return kLibBadHandle;
  AdapterRecord* a = nullptr;
  LibStatus status = FindAdapter(context, adapter, &a);
  if (status != kLibOk) return status;
  auto* record = NewRecord<PhysDiskRecord>(context);
  if (record == nullptr) return kLibNoMemory;
  // A hot spare hangs from the adapter and not from a volume, which is why FindPhysDisk later
  // reports a null volume for it.
  AppendRecord(&a->hotSpares, record);
  if (out != nullptr) *out = record;
  return kLibOk;
}

LibStatus RemoveMemberDiskRecord(LibContext* context, const LibHandle* disk) {
  PhysDiskRecord* p = nullptr;
  VolumeRecord* v = nullptr;
  LibStatus status = FindPhysDisk(context, disk, &p, &v, nullptr);
  if (status != kLibOk) return status;
  if (v == nullptr) return kLibBadHandle;  // a hot spare belongs to no volume
  // FindPhysDisk named v as the list holding p, so the unlink targets that member list.
  if (!UnlinkRecord(&v->members, p->header.handle)) return kLibFailure;
  QmxFree(context, p);
  return kLibOk;
}

LibStatus RemoveHotSpareRecord(LibContext* context, const LibHandle* adapter, const LibHandle* disk) {
  if (adapter == nullptr || disk == nullptr) return kLibBadHandle;
  AdapterRecord* a = nullptr;
  LibStatus status = FindAdapter(context, adapter, &a);
  if (status != kLibOk) return status;
  PhysDiskRecord* found = nullptr;
  // Only this adapter's hot spare list is searched, so a member disk's handle answers kLibFailure.
  for (PhysDiskRecord* p = a->hotSpares; p != nullptr; p = p->next) {
    if (p->header.handle == *disk) found = p;
  }
  if (found == nullptr || !UnlinkRecord(&a->hotSpares, *disk)) return kLibFailure;
  QmxFree(context, found);
  return kLibOk;
}

LibStatus ClearAdapterObjects(LibContext* context, const LibHandle* adapter) {
  AdapterRecord* a = nullptr;
  LibStatus status = FindAdapter(context, adapter, &a);
  if (status != kLibOk) return status;
  // Each Remove call frees the record it is given, so the next pointer and the handle are copied
  // out before the call. The walk stops at the first failure.
  for (DeviceRecord* d = a->devices; d != nullptr && status == kLibOk;) {
    DeviceRecord* next = d->next;
    LibHandle handle = d->header.handle;
    status = RemoveDeviceRecord(context, &handle);
    d = next;
  }
  // Each successful removal has already unlinked its record. The head is reset here before the
  // failure check.
  a->devices = nullptr;
  if (status != kLibOk) return status;
  for (VolumeRecord* v = a->volumes; v != nullptr && status == kLibOk;) {
    VolumeRecord* next = v->next;
    LibHandle handle = v->header.handle;
    status = RemoveVolumeRecord(context, &handle);
    v = next;
  }
  a->volumes = nullptr;
  if (status != kLibOk) return status;
  // Each hot spare is removed by handle through the same adapter handle the caller passed.
  for (PhysDiskRecord* p = a->hotSpares; p != nullptr && status == kLibOk;) {
    PhysDiskRecord* next = p->next;
    LibHandle handle = p->header.handle;
    status = RemoveHotSpareRecord(context, adapter, &handle);
    p = next;
  }
  a->hotSpares = nullptr;
  return status;
}

void FreeObjectTree(LibContext* context) {
  // Records are freed without being unlinked one by one. The head and count are reset afterwards
  // so the context no longer points at freed memory.
  for (AdapterRecord* a = context->adapterList; a != nullptr;) {
    AdapterRecord* next = a->next;
    FreeAdapter(context, a);
    a = next;
  }
  context->adapterList = nullptr;
  context->adapterCount = 0;
}
