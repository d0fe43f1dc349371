/*
 * Flashes a firmware or BIOS image onto one adapter. FlashControllerImage checks the mode, the
 * card information and the board type, then gets the adapter's vx handle and hands off to
 * FlashFirmware or FlashBios. Each of these validates the image unless PackageModeFlag is set,
 * downloads it and prints how the download ended. A firmware flash that asks for the configuration
 * erase, or passes reserved as 1, goes to EraseConfigAndFlash instead. The result is 0 on success
 * and 1 on any failure.
 */
#include "app/flash/flash_controller_image.h"

#include "app/card/board_type.h"
#include "app/flash/config_erase.h"
#include "app/images/bios_image_check.h"
#include "app/images/fw_image_checks.h"
#include "app/images/image_download.h"
#include "app/images/option_rom_layout.h"
#include "app/shell/console.h"
#include "app/shell/program_state.h"
#include "cardlib/libzk.h"
#include "cardlib/modules/module_handles.h"

namespace {

uint32_t FlashFirmware(uint32_t vxHandle, const uint8_t* image, uint32_t size, uint32_t eraseConfig,
                       uint32_t reserved) {
  ConsolePrint("\n\t\tHBA Firmware Download...\n\n");
  uint16_t iocStatus = 0;
  uint32_t iocLogInfo = 0;
  // With PackageModeFlag set the validation is skipped and the image goes to the download as
  // given.
  if (PackageModeFlag == 0 &&
      !ValidateFwImage(image, size, vxHandle, &iocStatus, &iocLogInfo, eraseConfig, 0)) {
    return 1;
  }
  // reserved becomes skipRestore, so 1 skips keeping manufacturing pages 0 and 1.
  // EraseConfigAndFlash does its own download and picks its controller from SelectedController,
  // not from vxHandle.
  if (eraseConfig != 0 || reserved == 1) return EraseConfigAndFlash(image, size, reserved);
  ConsolePrint("\t\tBeginning Firmware Download...\n\n");
  if (!DownloadFwImage(vxHandle, image, size, &iocStatus, &iocLogInfo)) {
    ConsolePrint("\t\tFlash Firmware Image Failed!\n\n");
    return 1;
  }
  ConsolePrint("\t\tFlash Firmware Image Successful.\n\n");
  return 0;
}

uint32_t FlashBios(uint32_t vxHandle, uint8_t* image, uint32_t size) {
  // The line names what the region takes of the file: its first image.
  uint8_t kind = 0;
  // When the file kind cannot be read, no heading is printed but the flash still goes on.
  if (BiosFileKind(vxHandle, image, size, &kind)) {
    ConsolePrint(kind == option_rom::kCodeTypeLegacy ? "\n\n\t\tHBA Legacy BIOS Download...\n"
                                                     : "\n\n\t\tHBA UEFI BSD Download...\n");
  }
  uint16_t iocStatus = 0;
  uint32_t iocLogInfo = 0;
  if (PackageModeFlag == 0 && !ValidateBiosImage(image, size, vxHandle, &iocStatus, &iocLogInfo)) return 1;
  ConsolePrint("\t\tAttempting to Flash BIOS Image...\n\n");
  if (!DownloadBiosImage(image, vxHandle, size, &iocStatus, &iocLogInfo)) {
    ConsolePrint("\t\tFlash BIOS Image Failed!\n\n");
    return 1;
  }
  ConsolePrint("\t\tFlash BIOS Image Successful.\n\n");
  return 0;
}

}  // namespace

uint32_t FlashControllerImage(uint32_t adapterIndex, uint8_t mode, uint8_t* image, uint32_t size,
                              uint32_t eraseConfig, uint32_t reserved) {
  // Any mode other than firmware or BIOS is refused before the card is queried.
  if (mode != kFlashModeFirmware && mode != kFlashModeBios) return 1;
  CardInfo info{};
  if (GetCardInfo(adapterIndex, &info) != 0) return 1;
  // A board type of 0 stops the flash before any handle is taken.
  if (GetBoardType(adapterIndex) == 0) {
    ConsolePrint("\n\n Invalid Board Type \n\n");
    return 1;
  }
  uint32_t vxHandle = 0;
  if (LibZKGetVXHandle(adapterIndex, &vxHandle) != 0) return 1;
  if (mode == kFlashModeFirmware) return FlashFirmware(vxHandle, image, size, eraseConfig, reserved);
  return FlashBios(vxHandle, image, size);
}
