/*
 * Judges, from each slot's ModuleOutcome, whether a module is whole, whether every wanted size was
 * set, and whether a RAID0 volume may be built over a slot list. After a failed run it also prints
 * the state each wanted module is left in. VolumeSlotsFormatted and ReportModulesLeft both use
 * ModuleWhole as their test. Every message names a slot by the cage and location in SlotNames.
 */
#include "app/format/format_outcome.h"

#include "app/card/slot_naming.h"
#include "app/shell/console.h"

namespace {

void PrintLeft(const SlotName& name, const char* state) {
  ConsolePrint("\nERROR: The component at \"Cage=%u Location=%s\" is left %s.\n", name.cage, name.location, state);
}

void PrintModeLeft(const SlotName& name, EraseModeLeft mode) {
  // "is" when the extended mode is known to be set, "may be" for kMaybeExtended.
  ConsolePrint("\nERROR : The component at \"Cage=%u Location=%s\" %s left with the extended erase behavior (Flash "
               "Media Erase).\n",
               name.cage, name.location, mode == EraseModeLeft::kExtended ? "is" : "may be");
}

}  // namespace

bool ModuleWhole(const ModuleOutcome& module) {
  // A step that is not due counts as done: with eraseDue false, erased false still passes.
  return module.reached && (module.erased || !module.eraseDue) && (module.sized || !module.sizeDue);
}

bool EverySizeSet(const ModuleOutcomes& modules) {
  for (const ModuleOutcome& module : modules) {
    // Unwanted modules are skipped, but a wanted module that was never reached fails even when no
    // size is due.
    if (module.wanted && (!module.reached || (module.sizeDue && !module.sized))) return false;
  }
  return true;
}

bool VolumeSlotsFormatted(const uint32_t* slots, uint32_t count, const ModuleOutcomes& modules,
                          const SlotNames& names) {
  // Marks slots already seen, so a duplicate fails on its second listing.
  bool listed[kCardModuleSlots] = {};
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t slot = slots[i];
    // The bound is checked before names is indexed; a cage of 0 marks a slot that has no name.
    if (slot >= kCardModuleSlots || names.slot[slot].cage == 0) {
      ConsolePrint("\nERROR: The SSD slot of a component could not be read: no volume was built.\n");
      return false;
    }
    const SlotName& name = names.slot[slot];
    if (listed[slot]) {
      ConsolePrint("\nERROR: SSD slot %u (\"Cage=%u Location=%s\") is listed for the volume twice: no volume was "
                   "built.\n",
                   slot, name.cage, name.location);
      return false;
    }
    listed[slot] = true;
    const ModuleOutcome& module = modules[slot];
    if (!module.wanted || !ModuleWhole(module)) {
      ConsolePrint("\nERROR: The component in SSD slot %u (\"Cage=%u Location=%s\") was not formatted by this run: "
                   "no volume was built over it.\n",
                   slot, name.cage, name.location);
      return false;
    }
  }
  return true;
}

void ReportModulesLeft(const ModuleOutcomes& modules, const SlotNames& names) {
  for (uint32_t slot = 0; slot < kCardModuleSlots; ++slot) {
    const ModuleOutcome& module = modules[slot];
    const SlotName& name = names.slot[slot];
    if (!module.wanted) continue;
    if (!ModuleWhole(module)) {
      // Only these three states get a line; a module that is not whole in any other state gets
      // none here.
      if (module.erased && !module.sized) {
        PrintLeft(name, "erased, with its size unchanged");
      } else if (module.sized && !module.erased && module.eraseDue) {
        PrintLeft(name, "with its new size, but not erased");
      } else if (!module.erased && !module.sized) {
        PrintLeft(name, "as it was (not erased, size unchanged)");
      }
    }
    // Printed for every wanted module whose mode byte was not put back, whole or not.
    if (module.mode != EraseModeLeft::kAsBefore) PrintModeLeft(name, module.mode);
  }
}
