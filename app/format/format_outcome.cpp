#include "app/format/format_outcome.h"

#include "app/card/slot_naming.h"
#include "app/shell/console.h"

namespace {

void PrintLeft(uint32_t slot, const char* state) {
  const uint16_t slot16 = static_cast<uint16_t>(slot);
  ConsolePrint("\nERROR: The component at \"Cage=%u Location=%s\" is left %s.\n", SlotToCage(slot16),
               SlotToLocation(slot16), state);
}

void PrintModeLeft(uint32_t slot, EraseModeLeft mode) {
  const uint16_t slot16 = static_cast<uint16_t>(slot);
  ConsolePrint("\nERROR : The component at \"Cage=%u Location=%s\" %s left with the extended erase behavior (Flash "
               "Media Erase).\n",
               SlotToCage(slot16), SlotToLocation(slot16), mode == EraseModeLeft::kExtended ? "is" : "may be");
}

}  // namespace

bool ModuleWhole(const ModuleOutcome& module) {
  return module.reached && (module.erased || !module.eraseDue) && (module.sized || !module.sizeDue);
}

bool EverySizeSet(const ModuleOutcomes& modules) {
  for (const ModuleOutcome& module : modules) {
    if (module.wanted && (!module.reached || (module.sizeDue && !module.sized))) return false;
  }
  return true;
}

void ReportModulesLeft(const ModuleOutcomes& modules) {
  for (uint32_t slot = 0; slot < kCardModuleSlots; ++slot) {
    const ModuleOutcome& module = modules[slot];
    if (!module.wanted) continue;
    if (!ModuleWhole(module)) {
      if (module.erased && !module.sized) {
        PrintLeft(slot, "erased, with its size unchanged");
      } else if (module.sized && !module.erased && module.eraseDue) {
        PrintLeft(slot, "with its new size, but not erased");
      } else if (!module.erased && !module.sized) {
        PrintLeft(slot, "as it was (not erased, size unchanged)");
      }
    }
    if (module.mode != EraseModeLeft::kAsBefore) PrintModeLeft(slot, module.mode);
  }
}
