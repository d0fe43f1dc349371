/*
 * Reads a version from an image in the controller's flash and compares packed versions.
 * GetFlashBiosVersion uploads the image of the given type, then takes the firmware version from
 * its header or the ROM version through GetRomImageVersion.
 */
#include "app/images/flash_version.h"

#include "app/images/fw_image_layout.h"
#include "app/images/image_transfer.h"
#include "app/images/image_upload.h"
#include "app/images/rom_image_version.h"
#include "ctl/base/byte_order.h"

uint32_t GetFlashBiosVersion(uint32_t adapter, uint32_t* version, uint8_t imageType, uint8_t codeType) {
  AppBuffer image;
  uint32_t size = 0;
  uint16_t iocStatus = 0;
  uint32_t iocLogInfo = 0;
  uint32_t result = UploadFlashImage(adapter, imageType, &image, &size, 0, &iocStatus, &iocLogInfo);
  // Only a result of 1 fills *version; other image types leave it untouched.
  if (result == 1 && version != nullptr) {
    // A copy too short for the 4-byte field gives kNoRomVersion rather than a read past the
    // buffer.
    if (imageType == kImageTypeFirmware) {
      *version = size >= FwImageHeader::kFirmwareVersion + 4 ? GetLe32(image.get(), FwImageHeader::kFirmwareVersion)
                                                              : kNoRomVersion;
    } else if (imageType == kImageTypeBiosRegion) {
      *version = GetRomImageVersion(adapter, image.get(), size, codeType);
    }
  }
  return result;
}

bool IsVersionNotNewer(uint32_t a, uint32_t b) {
  // Byte-by-byte from the top, this equals a <= b on the whole word: e.g. 0x01020300 against
  // 0x01020400 differs at shift 8, and 3 < 4 gives true.
  for (int shift = 24; shift >= 8; shift -= 8) {
    uint32_t byteA = (a >> shift) & 0xFF;
    uint32_t byteB = (b >> shift) & 0xFF;
    if (byteA != byteB) return byteA < byteB;
  }
  return (b & 0xFF) >= (a & 0xFF);
}
