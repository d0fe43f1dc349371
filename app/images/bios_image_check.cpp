#include "app/images/bios_image_check.h"

#include "app/images/bios_region_check.h"
#include "app/images/fw_image_checks.h"
#include "app/images/image_transfer.h"
#include "app/images/image_upload.h"
#include "app/images/option_rom_layout.h"
#include "app/images/rom_image_lookup.h"
#include "app/images/rom_image_version.h"
#include "app/shell/console.h"
#include "ctl/base/byte_order.h"

namespace {

// The accepted device IDs, as bits from kFirstAcceptedDevice: 0x64, 0x65,
// 0x70, 0x72, 0x74, 0x76, 0x77, 0x7E and 0x80 to 0x85.
constexpr uint16_t kFirstAcceptedDevice = 0x64;
constexpr uint32_t kAcceptedDeviceSpan = 34;
constexpr uint64_t kAcceptedDeviceMask = 0x3F40D5003ull;

// True when the file's chain of images holds, behind its first image, a
// Legacy BIOS or UEFI BSD image.
bool ChainHoldsKnownImage(const uint8_t* image, uint32_t size) {
  const uint32_t end = RomChainLength(image, size);
  RomImageHeader header;
  if (!ReadRomImageHeader(image, size, 0, &header) || header.length == 0) return false;
  for (uint32_t at = header.length; at < end && ReadRomImageHeader(image, size, at, &header) && header.length != 0;
       at += header.length) {
    if (header.codeType == option_rom::kCodeTypeLegacy || header.codeType == option_rom::kCodeTypeUefi) return true;
  }
  return false;
}

}  // namespace

uint8_t BiosChecksum(const uint8_t* image, uint32_t size) {
  uint8_t sum = 0;
  for (uint32_t i = 0; i < size; ++i) sum = static_cast<uint8_t>(sum + image[i]);
  if (sum == 0) {
    ConsolePrint("\t\tBIOS Image has a Valid Checksum. \n\n");
  } else {
    ConsolePrint("\t\tERROR: BIOS Image Checksum Failed: %08X\n\n", sum);
  }
  return sum;
}

bool IsBiosDeviceAccepted(uint16_t deviceId) {
  if (deviceId < kFirstAcceptedDevice) return false;
  uint32_t bit = deviceId - kFirstAcceptedDevice;
  return bit < kAcceptedDeviceSpan && ((kAcceptedDeviceMask >> bit) & 1) != 0;
}

bool BiosFileKind(uint32_t adapter, const uint8_t* image, uint32_t size, uint8_t* codeType) {
  RomImageHeader first;
  if (!ReadRomImageHeader(image, size, 0, &first)) return false;
  if (first.codeType != option_rom::kCodeTypeLegacy && first.codeType != option_rom::kCodeTypeUefi) return false;
  // The lookup finds the first image only when it lies whole in the file:
  // one that runs past the file's end could not be flashed.
  if (GetRomImageVersion(adapter, image, size, first.codeType) == kNoRomVersion ||
      FindRomImage(image, size, nullptr, nullptr, first.codeType) == 0) {
    return false;
  }
  *codeType = first.codeType;
  return true;
}

uint32_t ValidateBiosImage(uint8_t* image, uint32_t size, uint32_t adapter, uint16_t* iocStatus,
                           uint32_t* iocLogInfo) {
  ClearTransferStatus(iocStatus, iocLogInfo);
  ConsolePrint("\n\t\tValidating BIOS Image...\n\n");
  if (image == nullptr || !option_rom::InRegion(size, option_rom::kSignature, 2) ||
      GetLe16(image, option_rom::kSignature) != option_rom::kSignatureValue) {
    ConsolePrint("\t\tBIOS Header Signature is Invalid\n\n");
    return 0;
  }
  ConsolePrint("\t\tBIOS Header Signature is Valid\n\n");
  if (BiosChecksum(image, size) != 0) return 0;

  // The data structure, as far as the checks read it, inside the file.
  uint64_t pcir = option_rom::InRegion(size, option_rom::kPcirPointer, 2) ? GetLe16(image, option_rom::kPcirPointer)
                                                                            : static_cast<uint64_t>(size) + 1;
  if (!option_rom::InRegion(size, pcir, option_rom::kPcirFieldBytes) ||
      GetLe32(image, static_cast<size_t>(pcir) + option_rom::kPcirSignature) != option_rom::kPcirSignatureValue) {
    ConsolePrint("\t\tBIOS PCI Structure Signature Invalid!\n\n");
    return 0;
  }
  ConsolePrint("\t\tBIOS PCI Structure Signature Valid.\n\n");
  const auto at = static_cast<size_t>(pcir);

  uint8_t codeType = 0;
  if (!BiosFileKind(adapter, image, size, &codeType)) {
    // A file that carries a Legacy BIOS or UEFI BSD image behind a first
    // image of another kind: its images are named, as they can be flashed
    // from files of their own.
    if (ChainHoldsKnownImage(image, size)) {
      ReportImagesNotFlashed(image, size, 0);
    } else {
      ConsolePrint("\t\tCannot get BIOS version from image!\n\n");
    }
    return 0;
  }
  // The region as it stands: the new file is judged against it whole, so
  // that nothing is written when the region would not take all of it.
  AppBuffer current;
  uint32_t currentSize = 0;
  if (!UploadFlashImage(adapter, kImageTypeBiosRegion, &current, &currentSize, 0, nullptr, nullptr) ||
      currentSize == 0) {
    ConsolePrint("\t\tERROR: Failed to get current BIOS version !\n\n");
    return 0;
  }
  if (!IsBiosDeviceAccepted(GetLe16(image, at + option_rom::kPcirDeviceId))) {
    ConsolePrint("\t\tERROR: BIOS Image not compatible with the Controller.\n\n");
    return 0;
  }
  uint16_t deviceId = 0, subsystemId = 0;
  uint8_t revision = 0;
  // The image takes the controller's device ID: never a 0 from an
  // unreadable identity.
  if (!GetControllerPciIds(adapter, &deviceId, &revision, &subsystemId)) return 0;
  const uint16_t ownDeviceId = GetLe16(image, at + option_rom::kPcirDeviceId);
  PutLe16(image, at + option_rom::kPcirDeviceId, deviceId);
  ConsolePrint("\t\tBIOS Image Compatible with the Controller.\n\n");
  // The region is built from the image as it now stands, with the
  // controller's device ID.
  if (!RegionTakesFile(current.get(), currentSize, image, size)) {
    PutLe16(image, at + option_rom::kPcirDeviceId, ownDeviceId);
    return 0;
  }
  return 1;
}
