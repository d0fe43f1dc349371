#include "app/format/sas_format.h"

#include "app/card/module_ata.h"
#include "app/card/module_scsi.h"
#include "app/card/slot_naming.h"
#include "app/shell/console.h"
#include "cardlib/libzk.h"
#include "ctl/base/byte_order.h"

namespace {

// The mode data of MODE SENSE (10): an 8-byte header (mode data length u16
// at 0, block descriptor length u16 at 6), a short block descriptor whose
// number of blocks is the u32 at 8, then the first page, whose PS bit (bit
// 7 of its first byte) must be clear when the data is sent back.
constexpr uint32_t kModeDataLength = 0;
constexpr uint32_t kModeDataLengthSelf = 2;  // the length field does not count itself
constexpr uint32_t kModeHeaderReserved = 4;   // bytes 0-3 are sent as zero
constexpr uint32_t kDescriptorLength = 6;
constexpr uint32_t kShortDescriptorBytes = 8;
constexpr uint32_t kDescriptorBlocks = 8;
constexpr uint32_t kFirstPage = 16;
constexpr uint8_t kPageSaveable = 0x80;

uint32_t GetBe16(const uint8_t* data, uint32_t at) {
  return (static_cast<uint32_t>(data[at]) << 8) | data[at + 1];
}

void PutBe32(uint8_t* data, uint32_t at, uint32_t value) {
  data[at] = static_cast<uint8_t>(value >> 24);
  data[at + 1] = static_cast<uint8_t>(value >> 16);
  data[at + 2] = static_cast<uint8_t>(value >> 8);
  data[at + 3] = static_cast<uint8_t>(value);
}

// MODE SENSE, the target into the block descriptor, MODE SELECT. The
// parameter list is sent only when the mode data came whole (within what
// was read) and holds a short block descriptor and the first page's first
// byte: anything else would send bytes the module never returned, or write
// the target over its page.
SasFormatResult SetBlockDescriptor(uint32_t ssd, uint32_t target) {
  uint8_t mode[kModePageSize] = {};
  if (ModeSense10(ssd, mode) != 0) {
    ConsolePrint("\n SASModeSense Failed. \n");
    return SasFormatResult::kStopped;
  }
  uint32_t length = GetBe16(mode, kModeDataLength) + kModeDataLengthSelf;
  if (length > kModePageSize || length <= kFirstPage ||
      GetBe16(mode, kDescriptorLength) != kShortDescriptorBytes) {
    ConsolePrint("\n SASModeSense Failed. \n");
    return SasFormatResult::kStopped;
  }
  for (uint32_t i = 0; i < kModeHeaderReserved; ++i) mode[i] = 0;
  mode[kFirstPage] &= static_cast<uint8_t>(~kPageSaveable);
  PutBe32(mode, kDescriptorBlocks, target);
  if (ModeSelect10(ssd, mode, length) != 0) {
    ConsolePrint("\n SASModeSelect Failed. \n");
    return SasFormatResult::kStopped;
  }
  return SasFormatResult::kFormatted;
}

}  // namespace

SasFormatResult FormatSasModule(uint32_t adapterIndex, uint32_t adapterHandle, const SlotName& module,
                                const FormatOptions& options, uint32_t target, bool* notified) {
  if (!*notified) {
    if (NotifyMediaErase(adapterHandle, 1) != 0) {
      ConsolePrint("\n Failed to get the device Handle in format command \n");
      return SasFormatResult::kStopped;
    }
    *notified = true;
  }
  uint32_t vx = 0;
  if (LibZKGetVXHandle(adapterIndex, &vx) != 0) {
    ConsolePrint("\n Failed to get the device Handle in format command \n");
    return SasFormatResult::kStopped;
  }
  uint32_t ssd = kNoModuleHandle;
  if (LibZKGetSSDHandle(vx, module.slot, &ssd) != 0) {
    ConsolePrint("\n Failed to get the ssd Handle in format command \n");
    return SasFormatResult::kStopped;
  }
  if (options.opRequested != 0) {
    SasFormatResult set = SetBlockDescriptor(ssd, target);
    if (set != SasFormatResult::kFormatted) return set;
  }
  if (LibZKSSDScsiCommand(ssd, options.eraseFlash) != 0) {
    // Named as the format found it: the card may not answer the board's
    // page by now.
    ConsolePrint("\nERROR: Format failed for component at \"Cage=%u Location=%s\"?.", module.cage, module.location);
    return SasFormatResult::kModuleFailed;
  }
  return SasFormatResult::kFormatted;
}
