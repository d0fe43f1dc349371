/*
 * Gathers module slot numbers from the library. CollectDeviceSlots walks the device list by index,
 * and KnownModuleSlots prefers volume membership, falling back to that device walk only when the
 * card has no volume.
 */
#include "app/card/device_slots.h"

#include "app/shell/memory_strings.h"
#include "ctl/base/byte_order.h"
#include "ctl/devices/device_info.h"
#include "ctl/facade/qmx.h"
#include "ctl/raid/raid_records.h"

uint32_t CollectDeviceSlots(uint32_t adapter, uint32_t* slots, uint32_t* count) {
  *count = 0;
  LibHandle handle = adapter;
  uint32_t devices = 0;
  // The room check comes before any read, so slots[] is never written past kDeviceSlotRoom
  // entries.
  if (QmxGetDeviceCount(&handle, &devices) != kLibOk || devices > kDeviceSlotRoom) return 1;
  DeviceInfoBlock record;
  for (uint32_t index = 0; index < devices; ++index) {
    MemSet(&record, 0, sizeof record);
    uint32_t size = sizeof record;
    if (QmxGetDeviceInfo(index, &handle, nullptr, &record, &size) != kLibOk) return 1;
    slots[index] = GetLe16(record.bytes, device_info::kSlot);
  }
  *count = devices;
  return 0;
}

uint32_t KnownModuleSlots(uint32_t vx, bool (&known)[kCardModuleSlots], std::vector<uint32_t>* members) {
  LibHandle handle = vx;
  uint32_t volumes = 0;
  if (QmxCountVolumes(&handle, &volumes) != kLibOk) return 1;
  VolumeMemberTable table;
  for (uint32_t index = 0; index < volumes; ++index) {
    MemSet(&table, 0, sizeof table);
    if (GetVolumeMemberTable(vx, index, &table) != 0) return 1;
    uint32_t memberCount = Get8(table.volume.bytes, volume_info::kMemberCount);
    // Both bounds apply: a member count above kCardModuleSlots is cut, and slot numbers out of
    // range are left out of both known and members.
    for (uint32_t m = 0; m < memberCount && m < kCardModuleSlots; ++m) {
      if (table.memberSlot[m] < kCardModuleSlots) {
        known[table.memberSlot[m]] = true;
        members->push_back(table.memberSlot[m]);
      }
    }
  }
  if (volumes != 0) return 0;
  uint32_t slots[kDeviceSlotRoom] = {};
  uint32_t count = 0;
  if (CollectDeviceSlots(vx, slots, &count) != 0) return 1;
  for (uint32_t i = 0; i < count; ++i) {
    if (slots[i] < kCardModuleSlots) known[slots[i]] = true;
  }
  return 0;
}
