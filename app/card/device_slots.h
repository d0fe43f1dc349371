// The slots of the card's devices in device order: the member list from
// which the format and DLC commands build the volume again.
#pragma once

#include <cstdint>
#include <vector>

#include "cardlib/modules/module_handles.h"

// Room for the device list: the card's slots and a few devices more.
inline constexpr uint32_t kDeviceSlotRoom = 12;

// Counts the adapter's devices and reads each one's record, storing its
// enclosure slot in slots[] (room for kDeviceSlotRoom). 0 with *count set;
// 1 when a library call fails or the card reports more devices than the
// list has room for (nothing is then cut silently).
uint32_t CollectDeviceSlots(uint32_t adapter, uint32_t* slots, uint32_t* count);

// The slots the card says hold a module: the members of its volumes, or
// on a card without a volume its devices (while a volume stands, the
// devices are the volume's targets). A slot among them for which no
// module handle comes back is a module a change to every module would pass
// over. 0 with known[slot] set for each and the members' slots appended to
// *members in member order, or 1 when the card cannot say.
uint32_t KnownModuleSlots(uint32_t vx, bool (&known)[kCardModuleSlots], std::vector<uint32_t>* members);
