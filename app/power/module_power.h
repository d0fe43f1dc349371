// What -power shows and checks of the flash modules: their advanced power
// management and throttling, and whether one of them refuses the command.
#pragma once

#include <cstdint>

// The table of every module slot of the selected card that holds a module:
// slot, cage, location, whether APM is enabled and how far it throttles;
// a slot whose module could not be looked up or read has a row that says
// so.
void PrintSsdPowerTable();

inline constexpr uint32_t kNoUnreadSlot = UINT32_MAX;

// True when some module of the card carries the MODK configuration (4K- or
// 8K-optimized), whose firmware does not take a slot power setting.
// *unreadSlot names the first module whose diagnostic information could not
// be read (after the retries), else kNoUnreadSlot: such a module may be a
// MODK module, which matters only before a new value is written.
bool HasModkModule(uint32_t vxHandle, uint32_t* unreadSlot);
