// The module of a slot as the panic drivers take it: a slot whose lookup
// failed is not an empty one, its panics were neither listed, saved nor
// erased, and the run says so.
#include "app/card/slot_naming.h"
#include "app/logs/log_file_name.h"
#include "app/paniclog/panic_log.h"
#include "app/shell/console.h"
#include "cardlib/modules/module_handles.h"

bool PanicModuleOf(uint32_t vxHandle, uint16_t slot, const SlotNamer& names, uint32_t* ssdHandle, bool* failed) {
  *ssdHandle = kNoModuleHandle;
  uint32_t lookup = LibZKFindSSDHandle(vxHandle, slot, ssdHandle);
  if (lookup == kModuleFound) return true;
  if (lookup == kModuleLookupFailed) {
    PrintSlotNotRead(names, slot);
    *failed = true;
  }
  return false;
}
