/*
 * Counts the adapters, devices, volumes, hot spares and member disks in the object tree by walking
 * each singly linked list. It also maps a device, physical-disk or volume handle to its DevHandle,
 * checked against the adapter handle given. Whenever a count output is given, it is written even
 * on failure, as 0. Volume and hot-spare counts go through FindRaidAdapter, which rejects an
 * adapter whose RAID state is unread.
 */
#include "ctl/objects/object_tree.h"

namespace {

// Works for any record type with a next pointer; a null head counts 0.
template <typename Record>
uint32_t CountList(const Record* head) {
  uint32_t count = 0;
  for (; head != nullptr; head = head->next) ++count;
  return count;
}

// The RAID objects of an adapter whose RAID state could not be read are
// not known: none is no answer then, and counting them fails.
LibStatus FindRaidAdapter(LibContext* context, const LibHandle* adapter, AdapterRecord** a) {
  if (adapter == nullptr) return kLibBadHandle;
  LibStatus status = FindAdapter(context, adapter, a);
  // An adapter that is found but whose RAID state is unread answers kLibFailure, and the callers
  // then write a count of 0.
  if (status == kLibOk && (*a)->raidStateUnread) return kLibFailure;
  return status;
}

}  // namespace

LibStatus CountAdapters(LibContext* context, uint32_t* count) {
  // Never fails, and a null count pointer is allowed.
  if (count != nullptr) *count = CountList(context->adapterList);
  return kLibOk;
}

LibStatus CountDevices(LibContext* context, const LibHandle* adapter, uint32_t* count) {
  if (adapter == nullptr) return kLibBadHandle;
  AdapterRecord* a = nullptr;
  LibStatus status = FindAdapter(context, adapter, &a);
  if (count != nullptr) *count = status == kLibOk ? CountList(a->devices) : 0;
  return status;
}

LibStatus CountVolumes(LibContext* context, const LibHandle* adapter, uint32_t* count) {
  AdapterRecord* a = nullptr;
  LibStatus status = FindRaidAdapter(context, adapter, &a);
  if (count != nullptr) *count = status == kLibOk ? CountList(a->volumes) : 0;
  return status;
}

LibStatus CountHotSpares(LibContext* context, const LibHandle* adapter, uint32_t* count) {
  AdapterRecord* a = nullptr;
  LibStatus status = FindRaidAdapter(context, adapter, &a);
  if (count != nullptr) *count = status == kLibOk ? CountList(a->hotSpares) : 0;
  return status;
}

LibStatus CountMemberDisks(LibContext* context, const LibHandle* volume, uint32_t* count) {
  if (volume == nullptr) return kLibBadHandle;
  VolumeRecord* v = nullptr;
  LibStatus status = FindVolume(context, volume, &v, nullptr);
  if (count != nullptr) *count = status == kLibOk ? CountList(v->members) : 0;
  return status;
}

LibStatus GetDiskDevHandle(LibContext* context, const LibHandle* adapter, const LibHandle* object,
                           uint16_t* devHandle) {
  if (adapter == nullptr || object == nullptr) return kLibBadHandle;
  DeviceRecord* d = nullptr;
  AdapterRecord* owner = nullptr;
  // The object is tried first as a device, which is accepted only when it belongs to this adapter
  // and its peripheralType is 0. A handle not found as a device is tried as a physical disk, and
  // one that is neither is a bad handle.
  if (FindDevice(context, object, &d, &owner) == kLibOk) {
    if (owner->header.handle != *adapter || d->peripheralType != 0) return kLibFailure;
    if (devHandle != nullptr) *devHandle = DeviceDevHandle(d);
    return kLibOk;
  }
  PhysDiskRecord* p = nullptr;
  if (FindPhysDisk(context, object, &p, nullptr, &owner) != kLibOk) return kLibBadHandle;
  // A disk on another adapter answers kLibFailure rather than a bad handle.
  if (owner->header.handle != *adapter) return kLibFailure;
  if (devHandle != nullptr) *devHandle = PhysDiskDevHandle(p);
  return kLibOk;
}

LibStatus GetVolumeDevHandle(LibContext* context, const LibHandle* adapter, const LibHandle* volume,
                             uint16_t* devHandle) {
  if (adapter == nullptr) return kLibBadHandle;
  VolumeRecord* v = nullptr;
  AdapterRecord* owner = nullptr;
  if (FindVolume(context, volume, &v, &owner) != kLibOk) return kLibBadHandle;
  // A volume found under a different adapter answers kLibFailure and leaves devHandle unwritten.
  if (owner->header.handle != *adapter) return kLibFailure;
  if (devHandle != nullptr) *devHandle = v->devHandle;
  return kLibOk;
}
