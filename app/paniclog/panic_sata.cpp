// The panic slot drivers for SATA modules: query, extract and erase, module
// slot by module slot. A slot whose module lookup fails is named and
// counted as a failure; the result says whether anything failed on the way.
#include "app/card/modk_module.h"
#include "app/card/slot_naming.h"
#include "app/paniclog/panic_log.h"
#include "app/paniclog/panic_log_layouts.h"
#include "app/shell/console.h"
#include "cardlib/libzk.h"
#include "ctl/base/byte_order.h"

namespace {

// Prints the per-module line shown before a module's panics are queried. Erase reaches this only
// after the module's diagnostic check has passed.
void PrintChecking(const SlotNamer& namer, uint16_t slot) {
  ConsolePrint("Cage = %02x Location = %s, checking for valid panics...\n", namer.Cage(slot), namer.Location(slot));
}

// The modules the erase is not offered for, the MODK parts; the text names
// which.
const char* EraseUnsupported(const uint8_t* diag) {
  // Returns the text for a MODK kind, or nullptr for kNone. The erase loop treats any non-null
  // text as a reason to skip the module.
  switch (ModkKindOf(diag)) {
    case ModkKind::k4kOptimized: return "MODK - 4K Optimized";
    case ModkKind::k8kOptimized: return "MODK - 8K Optimized";
    case ModkKind::kNone: break;
  }
  return nullptr;
}

}  // namespace

uint32_t QuerySataPanics(uint32_t vxHandle) {
  const SlotNamer namer;
  bool failed = false;
  for (uint16_t slot = 0; slot < kCardModuleSlots; ++slot) {
    uint32_t ssdHandle = 0;
    // PanicModuleOf gets &failed, so a slot it skips can still mark the whole run as failed.
    if (!PanicModuleOf(vxHandle, slot, namer, &ssdHandle, &failed)) continue;
    PrintChecking(namer, slot);
    // Passes a null buffer of length 0, so only the status of the header query is used here and no
    // headers are kept.
    if (QueryPanicSlots(vxHandle, ssdHandle, panic_log::kQueryHeaders, 0, nullptr, 0, true) == 0) {
      ConsolePrint("Successfully queried panic for Cage = %02x Location = %s\n", namer.Cage(slot), namer.Location(slot));
    } else {
      ConsolePrint("Failed querying panic for Cage = %02x Location = %s\n", namer.Cage(slot), namer.Location(slot));
      failed = true;
    }
  }
  // A failing slot does not stop the loop: every slot is tried, and the result is 1 if any of them
  // failed, otherwise 0.
  return failed ? 1 : 0;
}

uint32_t ExtractSataPanics(uint32_t vxHandle) {
  const SlotNamer namer;
  bool failed = false;
  for (uint16_t slot = 0; slot < kCardModuleSlots; ++slot) {
    uint32_t ssdHandle = 0;
    if (!PanicModuleOf(vxHandle, slot, namer, &ssdHandle, &failed)) continue;
    PrintChecking(namer, slot);
    uint8_t headers[panic_log::kHeaderBytes] = {};
    // If the header query fails, the slot counts as a failure and no panic is read from the
    // zeroed, unread headers.
    if (QueryPanicSlots(vxHandle, ssdHandle, panic_log::kQueryHeaders, 0, headers, sizeof headers, false) != 0) {
      failed = true;
      continue;
    }
    // The headers decide which of the kSlotCount panic slots are read. ReadPanicLog is given the
    // module slot, not ssdHandle.
    for (uint16_t panic = 0; panic < panic_log::kSlotCount; ++panic) {
      if (!PanicSlotExtractable(headers, panic)) continue;
      if (ReadPanicLog(vxHandle, slot, kPanicModeExtract, panic_log::kQueryHeaders, panic, false, namer) == 0) {
        ConsolePrint("Successfully extracted panic for Cage = %02x Location = %s\n", namer.Cage(slot),
                     namer.Location(slot));
      } else {
        ConsolePrint("Failed extracting panic for Cage = %02x Location = %s\n", namer.Cage(slot), namer.Location(slot));
        failed = true;
      }
    }
  }
  return failed ? 1 : 0;
}

uint32_t EraseSataPanics(uint32_t vxHandle) {
  const SlotNamer namer;
  bool failed = false;
  for (uint16_t slot = 0; slot < kCardModuleSlots; ++slot) {
    uint32_t ssdHandle = 0;
    if (!PanicModuleOf(vxHandle, slot, namer, &ssdHandle, &failed)) continue;
    uint8_t diag[kDiagInfoSize] = {};
    // Diagnostic data is read before any erase so that MODK modules can be turned away. If the
    // read fails, the slot counts as failed.
    if (LibZKSSDGetDiagInfo(vxHandle, ssdHandle, diag, diag_info::kReadSize) != 0) {
      failed = true;
      continue;
    }
    // A refused module is reported but not counted as a failure, so it leaves the result
    // unchanged.
    if (const char* part = EraseUnsupported(diag)) {
      ConsolePrint("Cage = %02x Location = %s, erase command not supported for %s\n", namer.Cage(slot),
                   namer.Location(slot), part);
      continue;
    }
    PrintChecking(namer, slot);
    uint8_t headers[panic_log::kHeaderBytes] = {};
    if (QueryPanicSlots(vxHandle, ssdHandle, panic_log::kQueryHeaders, 0, headers, sizeof headers, false) != 0) {
      failed = true;
      continue;
    }
    // Walks from kSlotCount-1 down to 0 with a signed int so that panic >= 0 can end the loop. An
    // unsigned counter would wrap past 0.
    for (int panic = static_cast<int>(panic_log::kSlotCount) - 1; panic >= 0; --panic) {
      if (!PanicSlotExtractable(headers, static_cast<uint32_t>(panic))) continue;
      if (ReadPanicLog(vxHandle, slot, kPanicModeErase, panic_log::kQueryHeaders, static_cast<uint16_t>(panic), false,
                       namer) == 0) {
        ConsolePrint("Successfully erased panic for Cage = %02x Location = %s\n", namer.Cage(slot), namer.Location(slot));
      } else {
        ConsolePrint("Failed erasing panic for Cage = %02x Location = %s\n", namer.Cage(slot), namer.Location(slot));
        failed = true;
      }
    }
  }
  return failed ? 1 : 0;
}
