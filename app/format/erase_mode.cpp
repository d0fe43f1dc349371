/*
 * Reads and changes a module's media erase mode byte in its configuration image. Every call first
 * unlocks the module at level 1 with the unlock credential and reads the image into the caller's
 * buffer (UnlockAndRead), which also yields the DLC state. SetSsdSecureEraseMode then edits the
 * mode byte in that same buffer, writes the whole image back and reads it again to confirm the
 * byte. After a successful call the buffer therefore holds the image as read back.
 */
#include "app/format/erase_mode.h"

#include "app/card/ssd_config_fields.h"
#include "app/shell/console.h"
#include "cardlib/unlock/module_unlock.h"
#include "ctl/base/byte_order.h"
#include "module_unlock_constants.h"

namespace {

namespace f = ssd_config;

constexpr uint8_t kUnlockLevel = 1;

uint32_t UnlockAndRead(uint32_t vx, uint32_t ssd, SsdConfigImage* image, uint32_t* dlcEnabled) {
  *dlcEnabled = 0;
  uint32_t result = LibZKSSDUnlock(vx, ssd, kUnlockLevel, kModuleUnlockCredential);
  if (result != 0) {
    ConsolePrint("\nERROR : Error in LibZKSSDUnlock.\n");
    return result;
  }
  result = ReadSsdConfigImage(vx, ssd, image);
  if (result != 0) {
    ConsolePrint("\nERROR : Error in SSD read configuration.\n");
    return result;
  }
  // *dlcEnabled was zeroed first, so an unlock or read that fails leaves it 0.
  if (Get8(image->bytes, f::kDlcStateA) == f::kDlcStateEnabled) *dlcEnabled = 1;
  return 0;
}

// Reads the image back after a write that the module answered as done.
// The module must hold the byte it was given, or the erase would not do
// what was asked (or the old setting would not be back): a module may
// answer a write as stored and keep its old image.
uint32_t ReadBackMode(uint32_t vx, uint32_t ssd, SsdConfigImage* image, uint8_t wanted) {
  uint32_t result = ReadSsdConfigImage(vx, ssd, image);
  if (result != 0) {
    ConsolePrint("\nERROR : Error in SSD write configuration.\n");
    return result;
  }
  // Only the mode byte is compared; other bytes of the image read back are not checked.
  if (Get8(image->bytes, f::kMediaEraseMode) != wanted) {
    ConsolePrint("\nERROR : Failed to modify the Security Erase behavior\n");
    return 1;
  }
  return 0;
}

}  // namespace

uint32_t SetSsdSecureEraseMode(uint32_t vxHandle, uint32_t ssdHandle, SsdConfigImage* image, uint8_t* savedByte,
                               uint32_t mode, uint32_t* dlcEnabled, uint32_t write, bool* writeSent) {
  *writeSent = false;
  uint32_t result = UnlockAndRead(vxHandle, ssdHandle, image, dlcEnabled);
  if (result != 0) return result;
  const uint8_t old = Get8(image->bytes, f::kMediaEraseMode);

  if (write == 0) {
    // Check mode rewrites only a byte exactly equal to kEraseExtended; any other value returns 0
    // without a write.
    if (old != f::kEraseExtended) return 0;
    ConsolePrint("\nMedia Erase is set to extended");
    Put8(image->bytes, f::kMediaEraseMode, f::kEraseStandard);
    *writeSent = true;
    result = WriteSsdConfigImage(vxHandle, ssdHandle, image);
    ConsolePrint("\nMedia Erase is changed to standard");
    if (result != 0) {
      ConsolePrint("\nERROR : Error in SSD write configuration.\n");
      return result;
    }
    return ReadBackMode(vxHandle, ssdHandle, image, f::kEraseStandard);
  }

  uint8_t wanted = static_cast<uint8_t>(mode);
  // With savedByte, only the kEraseModeMask bits come from mode. With the header's 0xFC, old 0x84
  // and mode 2 give (0x84 & 0xFC) | 2 = 0x86. Without savedByte the mode argument is written as a
  // whole byte, which is how a saved byte is put back.
  if (savedByte != nullptr) {
    *savedByte = old;
    wanted = static_cast<uint8_t>((old & ~f::kEraseModeMask) | (mode & f::kEraseModeMask));
  }
  Put8(image->bytes, f::kMediaEraseMode, wanted);
  *writeSent = true;
  result = WriteSsdConfigImage(vxHandle, ssdHandle, image);
  if (result != 0) {
    ConsolePrint("\nERROR : Error in SSD write configuration.\n");
    return result;
  }
  return ReadBackMode(vxHandle, ssdHandle, image, wanted);
}

// Only the unlock and the image read; nothing is written.
uint32_t GetSsdDlcState(uint32_t vxHandle, uint32_t ssdHandle, SsdConfigImage* image, uint32_t* dlcEnabled) {
  return UnlockAndRead(vxHandle, ssdHandle, image, dlcEnabled);
}
