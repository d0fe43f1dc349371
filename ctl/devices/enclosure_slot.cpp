// The enclosure slot of a device or physical disk: its status through the
// enclosure processor, and the identify (locate) indication built on it.
#include "ctl/base/byte_order.h"
#include "ctl/config_pages/config_pages.h"
#include "ctl/devices/device_senders.h"
#include "ctl/transport/driver_transport.h"
#include "ctl/frames/config_frame.h"
#include "ctl/frames/message_reply.h"
#include "ctl/frames/sep_frame.h"
#include "ctl/objects/object_tree.h"
#include "ctl/pages/sas_device_page0.h"

namespace {

// Where an object keeps its identify state.
struct SlotOwner {
  // The adapter handle and device handle that SendSepRequest needs, both filled by
  // ResolveSlotOwner.
  LibHandle adapter = 0;
  uint16_t devHandle = 0;
  // After a successful ResolveSlotOwner exactly one of device and disk is set. The accessors below
  // use device when it is set and otherwise read disk, so they need one of the two to be non-null.
  DeviceRecord* device = nullptr;
  PhysDiskRecord* disk = nullptr;

  // For a device the state sits in record fields. For a physical disk it lives in the disk's info
  // bytes, as little-endian words at the phys_disk_info offsets.
  uint32_t IdentifyActive() const {
    return device != nullptr ? device->identifyActive : GetLe32(disk->info.bytes, phys_disk_info::kIdentifyActive);
  }
  uint32_t SavedStatus() const {
    return device != nullptr ? device->savedSlotStatus
                             : GetLe32(disk->info.bytes, phys_disk_info::kSavedSlotStatus);
  }
  // Writes both words in one call. SetSlotIdentify always passes the whole pair it wants kept.
  void Store(uint32_t active, uint32_t saved) {
    if (device != nullptr) {
      device->identifyActive = active;
      device->savedSlotStatus = saved;
    } else {
      PutLe32(disk->info.bytes, phys_disk_info::kIdentifyActive, active);
      PutLe32(disk->info.bytes, phys_disk_info::kSavedSlotStatus, saved);
    }
  }
};

// The handle's kind bits pick the lookup. The device bit is tested first, so a handle with both
// bits is treated as a device. With neither bit set the status stays kLibBadHandle. On success the
// adapter record's handle and the object's device handle are copied into owner.
LibStatus ResolveSlotOwner(LibContext* context, const LibHandle* object, SlotOwner* owner) {
  if (object == nullptr) return kLibBadHandle;
  AdapterRecord* adapter = nullptr;
  uint32_t kind = HandleKind(*object);
  LibStatus status = kLibBadHandle;
  if (kind & kKindDevice) {
    status = FindDevice(context, object, &owner->device, &adapter);
    if (status == kLibOk) owner->devHandle = DeviceDevHandle(owner->device);
  } else if (kind & kKindPhysDisk) {
    status = FindPhysDisk(context, object, &owner->disk, nullptr, &adapter);
    if (status == kLibOk) owner->devHandle = PhysDiskDevHandle(owner->disk);
  }
  if (status == kLibOk) owner->adapter = adapter->header.handle;
  return status;
}

}  // namespace

// Reads SAS device page 0 for devHandle to learn the slot and enclosure handle, then sends an
// enclosure processor request for that slot. A nonzero write sends *slotStatus as the new status,
// and zero asks for the current one. On success *slotStatus holds the reply's status in both
// cases.
LibStatus SendSepRequest(LibContext* context, const LibHandle* adapter, uint16_t devHandle, uint32_t write,
                         uint32_t* slotStatus, uint8_t* reply) {
  if (adapter == nullptr) return kLibAdapterNotFound;
  if (slotStatus == nullptr || reply == nullptr) return kLibBadParameter;
  // The page read addresses the device by form 2 combined with its 16-bit device handle.
  uint8_t page[sas_device_page0::kSize] = {};
  uint32_t size = sizeof(page);
  LibStatus status = ConfigPageReadCore(context, adapter, kPageAddressForm2 | devHandle, kPageTypeExtended, 0,
                                        kExtPageSasDevice, kReadCurrent, page, &size);
  // Without the page the slot and enclosure are unknown, so nothing is sent.
  if (status != kLibOk) return status;

  // Zeroed so that every field not set below goes out as zero.
  uint8_t frame[sep_frame::kRequestLength] = {};
  Put8(frame, sep_frame::kFunction, kFunctionSep);
  Put8(frame, sep_frame::kAction, write ? sep_frame::kActionWriteStatus : sep_frame::kActionReadStatus);
  Put8(frame, sep_frame::kFlags, sep_frame::kFlagsEnclosureSlot);
  PutLe32(frame, sep_frame::kSlotStatus, *slotStatus);
  PutLe16(frame, sep_frame::kSlot, GetLe16(page, sas_device_page0::kSlot));
  PutLe16(frame, sep_frame::kEnclosureHandle, GetLe16(page, sas_device_page0::kEnclosureHandle));

  QmxRequestBlock block;
  // The reply lands in the caller's buffer, which must hold sep_reply::kSize bytes.
  PrepareRequestBlock(&block, *adapter);
  block.requestLength = sep_frame::kRequestLength;
  block.requestFrame = AddressOf(frame);
  block.replyLength = sep_reply::kSize;
  block.reply = AddressOf(reply);
  status = IssueRequest(context, &block);
  if (status != kLibOk) return status;
  // A refused request carries no slot status: its zeros must not pass for one.
  if ((GetLe16(reply, sep_reply::kIocStatus) & kIocStatusMask) != 0) return kLibFailure;
  *slotStatus = GetLe32(reply, sep_reply::kSlotStatus);
  return kLibOk;
}

LibStatus ReadSlotStatus(LibContext* context, const LibHandle* object, uint32_t* slotStatus) {
  SlotOwner owner;
  LibStatus status = ResolveSlotOwner(context, object, &owner);
  if (status != kLibOk) return status;
  // Checked after the handle, so a bad handle reports kLibBadHandle even when slotStatus is null.
  if (slotStatus == nullptr) return kLibBadParameter;
  uint8_t reply[sep_reply::kSize] = {};
  uint32_t value = 0;
  // A read sends zero in the status field. *slotStatus is changed only when the request succeeds.
  status = SendSepRequest(context, &owner.adapter, owner.devHandle, 0, &value, reply);
  if (status == kLibOk) *slotStatus = value;
  return status;
}

LibStatus WriteSlotStatus(LibContext* context, const LibHandle* object, uint32_t slotStatus) {
  SlotOwner owner;
  LibStatus status = ResolveSlotOwner(context, object, &owner);
  if (status != kLibOk) return status;
  uint8_t reply[sep_reply::kSize] = {};
  // slotStatus is passed by address, so the reply's status overwrites only this local copy. The
  // caller sees just the returned status.
  return SendSepRequest(context, &owner.adapter, owner.devHandle, 1, &slotStatus, reply);
}

// A nonzero on raises the slot's identify request and remembers the status from before. Zero
// restores that status, or clears just the identify bit when this record never switched it on.
// Example: status S is read at the first on, S is saved and S with the identify bit is written. A
// second on keeps S saved, and off writes S back and clears the flag.
LibStatus SetSlotIdentify(LibContext* context, const LibHandle* object, uint32_t on) {
  SlotOwner owner;
  LibStatus status = ResolveSlotOwner(context, object, &owner);
  if (status != kLibOk) return status;
  uint32_t current = 0;
  if (on) {
    // ReadSlotStatus resolves the handle again. The owner resolved above is used only to keep the
    // state in its record.
    status = ReadSlotStatus(context, object, &current);
    if (status != kLibOk) return status;
    // Switched on again while on: the status read now carries our own
    // identify request, so the one saved before the first switch stays
    // what switching off restores.
    owner.Store(1, owner.IdentifyActive() ? owner.SavedStatus() : current);
    return WriteSlotStatus(context, object, current | kSlotStatusIdentify);
  }
  if (owner.IdentifyActive()) {
    uint32_t saved = owner.SavedStatus();
    // The flag is cleared before the write is sent, so a write that fails still leaves the record
    // marked off.
    owner.Store(0, saved);
    return WriteSlotStatus(context, object, saved);
  }
  // Never switched on here: only a status read now may be written back,
  // with the identify request taken away.
  status = ReadSlotStatus(context, object, &current);
  if (status != kLibOk) return status;
  return WriteSlotStatus(context, object, current & ~kSlotStatusIdentify);
}
