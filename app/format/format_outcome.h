// What a format run did to each module it set out to change, and the lines
// that, after a failed run, name every such module that is not whole in its
// new state, with the state it is left in: a storage administrator must
// know which modules still hold their data, which were erased without
// their new size, and which keep the extended erase behaviour.
#pragma once

#include <cstdint>

#include "app/card/slot_naming.h"
#include "cardlib/modules/module_handles.h"

// Where a module's media erase mode byte stands after the run.
enum class EraseModeLeft : uint8_t {
  kAsBefore = 0,
  // The extended mode was set and read back, and putting the old byte back
  // failed before the write went out.
  kExtended = 1,
  // A write went out whose effect was not confirmed: the byte may be either.
  kMaybeExtended = 2,
};

struct ModuleOutcome {
  bool wanted = false;   // selected, and on the card before the run began
  bool reached = false;  // the device loop came to it
  bool eraseDue = false;  // the run erases it (not a slot the board variant skips)
  bool erased = false;
  bool sizeDue = false;  // the run gives it the over-provisioning target
  bool sized = false;
  EraseModeLeft mode = EraseModeLeft::kAsBefore;
};

using ModuleOutcomes = ModuleOutcome[kCardModuleSlots];

// Reached, erased when due and given its size when due.
bool ModuleWhole(const ModuleOutcome& module);

// Whether every wanted module that is due a new size got it.
bool EverySizeSet(const ModuleOutcomes& modules);

// A device the run found without its slot (its location page could not be
// read): the slot list of the volume holds this in its place.
inline constexpr uint32_t kSlotUnread = 0xFFFF;

// Whether the RAID0 volume may be built over the listed slots: each one a
// module of the card's board that this run set out to change and left
// whole (erased, and given its new size when due), none listed twice. A
// slot that fails is named, with its cage and location, and false is
// answered: a volume over a module that still holds its old data, or its
// old size, would be a volume the host cannot trust.
bool VolumeSlotsFormatted(const uint32_t* slots, uint32_t count, const ModuleOutcomes& modules,
                          const SlotNames& names);

// After a failed run: one line for each wanted module that is not whole
// ("is left as it was (not erased, size unchanged)", "is left erased, with
// its size unchanged", "is left with its new size, but not erased"), and
// one for each whose erase behaviour was not put back. Each module is
// named as its slot was when the run began (`names`).
void ReportModulesLeft(const ModuleOutcomes& modules, const SlotNames& names);
