/*
 * Validates a controller firmware image file before it is written. ValidateFwImage runs the checks
 * in order: signature, checksum, supported devices against the identity from GetControllerPciIds,
 * and presence of NVDATA. It then uploads the flash copy for the NVDATA and identifier-word
 * comparisons, and finally checks for the initialization and boot-loader images. FindFwExtImage
 * bounds-checks the whole extended-image chain before answering any lookup. Inside takes 64-bit
 * offsets, so an offset plus a length cannot wrap. Each failing step prints its reason, and
 * ValidateFwImage ends every failure with Failed's common line.
 */
#include "app/images/fw_image_checks.h"

#include "app/images/fw_image_layout.h"
#include "app/images/image_transfer.h"
#include "app/images/image_upload.h"
#include "app/shell/console.h"
#include "app/shell/keyboard_input.h"
#include "app/shell/memory_strings.h"
#include "app/shell/program_state.h"
#include "ctl/base/byte_order.h"
#include "ctl/facade/qmx.h"

namespace {

using namespace fw_image;

// True when `bytes` bytes from `offset` lie inside the image.
bool Inside(uint32_t size, uint64_t offset, uint64_t bytes) { return offset <= size && bytes <= size - offset; }

// What the checks read of one side's NVDATA image.
struct NvdataSide {
  bool signatureValid = false;
  bool prodIdValid = false;
  // Stays 0 under a wrong NVDATA signature, so a flash copy without valid NVDATA never refuses a
  // file as a downgrade.
  uint32_t version = 0;
  uint16_t deviceId = 0;
  uint16_t subsystemId = 0;
  // Compared with the other side's only when that side's prodIdValid is true.
  uint8_t vendor[NvdataProdId::kVendorBytes] = {};
  uint8_t product[NvdataProdId::kProductBytes] = {};
};

// Reads the NVDATA image whose header is at `at`; every field read must lie
// inside the image, or it counts as a wrong signature. The version counts
// as 0 under a wrong NVDATA signature.
NvdataSide ReadNvdata(const uint8_t* image, uint32_t size, uint32_t at) {
  NvdataSide side;
  // kNvdataFieldBytes covers the signature, the version and the PROD_ID position; a header too
  // short for them leaves both signatures false.
  if (!Inside(size, at, kNvdataFieldBytes)) return side;
  if (GetLe32(image, at + kNvdataSignature) == kNvdataSignatureValue) {
    side.signatureValid = true;
    side.version = GetLe32(image, at + kNvdataVersion);
  }
  // The block's offset counts 32-bit words from kNvdataBase past the header: e.g. a header at
  // 0x1000 with position 0x10 gives 0x1000 + 0x40 + 0x40 = 0x1080. 64-bit arithmetic keeps 4 ×
  // 0xFFFF added to a large offset from wrapping.
  uint64_t prodId = static_cast<uint64_t>(at) + kNvdataBase + 4ull * GetLe16(image, at + kNvdataProdIdPosition);
  if (!Inside(size, prodId, NvdataProdId::kBytes)) return side;
  // The narrowing keeps the value, since Inside has shown prodId is at most size.
  auto p = static_cast<uint32_t>(prodId);
  // The PROD_ID block is read even under a wrong NVDATA signature; a wrong PROD_ID signature
  // leaves the identification fields zero.
  if (GetLe32(image, p + NvdataProdId::kSignature) != NvdataProdId::kSignatureValue) return side;
  side.prodIdValid = true;
  MemCopy(side.vendor, image + p + NvdataProdId::kVendor, NvdataProdId::kVendorBytes);
  MemCopy(side.product, image + p + NvdataProdId::kProduct, NvdataProdId::kProductBytes);
  side.deviceId = GetLe16(image, p + NvdataProdId::kDeviceId);
  side.subsystemId = GetLe16(image, p + NvdataProdId::kSubsystemId);
  return side;
}

// Prints the side's signature errors, as the check goes on after them.
void ReportNvdata(const NvdataSide& side, const char* where) {
  // Both lines can print for one side.
  if (!side.signatureValid) {
    ConsolePrint("\t\tERROR: Invalid NVDATA Signature in Firmware image from %s \n\n", where);
  }
  if (!side.prodIdValid) {
    ConsolePrint("\t\tERROR: Invalid NVDATA PROD_ID Signature in Firmware image from %s \n\n", where);
  }
}

// Returns 0 so callers can return its value directly.
uint32_t Failed() {
  ConsolePrint("\t\tFirmware Image Validation Failed! \n\n");
  return 0;
}

}  // namespace

uint32_t GetControllerPciIds(uint32_t adapter, uint16_t* deviceId, uint8_t* revision, uint16_t* subsystemId) {
  *deviceId = 0;
  *revision = 0;
  *subsystemId = 0;
  LibHandle handle = adapter;
  AdapterInfoBlock info{};
  uint32_t size = sizeof info;
  // The outputs were zeroed above, so this failure and a zero device ID both leave all three 0.
  if (QmxGetAdapterInfo(0, &handle, &info, &size) != kLibOk) return 0;
  // A device ID of 0 counts as no identity at all.
  if (static_cast<uint16_t>(info.pciDeviceId) == 0) return 0;
  *deviceId = static_cast<uint16_t>(info.pciDeviceId);
  *revision = static_cast<uint8_t>(info.hardwareRevision);
  *subsystemId = static_cast<uint16_t>(info.subsystemDeviceId);
  return 1;
}

uint32_t FwImageChecksum(const uint8_t* image, uint32_t size) {
  uint32_t sum = 0;
  uint32_t whole = size / 4;
  for (uint32_t i = 0; i < whole; ++i) sum += GetLe32(image, 4u * i);
  uint32_t last = 0;
  // The trailing partial word fills its low bytes in order: e.g. size 6 adds bytes 4 and 5 as b4 |
  // b5 << 8. The sum wraps modulo 2^32.
  for (uint32_t i = 4 * whole; i < size; ++i) last |= static_cast<uint32_t>(image[i]) << (8 * (i - 4 * whole));
  return sum + last;
}

bool HasFwSignature(const uint8_t* image, uint32_t size) {
  // Requiring the whole header lets callers read header fields such as kFirstExtImage with no
  // further bounds check.
  if (image == nullptr || size < FwImageHeader::kHeaderBytes) return false;
  for (uint32_t i = 0; i < 4; ++i) {
    if (GetLe32(image, FwImageHeader::kSignatureWords + 4 * i) != FwImageHeader::kSignatureValues[i]) return false;
  }
  return true;
}

uint32_t FindFwExtImage(const uint8_t* image, uint32_t size, uint8_t type, uint32_t* header, uint32_t* extSize) {
  if (!HasFwSignature(image, size)) return 0;
  // The whole chain is walked first: a lookup never trusts a chain with an
  // extended image (its header or the size it declares) outside the file,
  // or one that loops, whichever image it looks for. The images may come in
  // any order; a chain with more links than the file has room for headers
  // has gone round.
  const uint32_t mostLinks = size / FwExtImageHeader::kHeaderBytes;
  uint32_t links = 0;
  uint32_t found = 0;
  bool haveFound = false;
  // The next link is read only after the body has shown this header lies inside the file.
  for (uint32_t at = GetLe32(image, FwImageHeader::kFirstExtImage); at != 0; at = GetLe32(image, at + FwExtImageHeader::kNext)) {
    // links is counted before the checks: a 0x1000-byte file allows 64 links of 0x40 bytes, so a
    // chain pointing back on itself fails rather than looping.
    if (++links > mostLinks || !Inside(size, at, FwExtImageHeader::kHeaderBytes) ||
        !Inside(size, at, GetLe32(image, at + FwExtImageHeader::kSize))) {
      return 0;
    }
    // The first image of the type in chain order wins; later ones are still walked for their
    // bounds.
    if (!haveFound && Get8(image, at + FwExtImageHeader::kType) == type) {
      found = at;
      haveFound = true;
    }
  }
  if (!haveFound) return 0;
  if (header != nullptr) *header = found;
  if (extSize != nullptr) *extSize = GetLe32(image, found + FwExtImageHeader::kSize);
  return 1;
}

uint32_t CheckSupportedDevices(uint32_t adapter, const uint8_t* image, uint32_t size) {
  uint16_t deviceId = 0, subsystemId = 0;
  uint8_t revision = 0;
  // The identity is read before the lookup, so a missing supported-devices image is reported even
  // when the identity cannot be read.
  bool identity = GetControllerPciIds(adapter, &deviceId, &revision, &subsystemId) != 0;
  uint32_t at = 0;
  if (!FindFwExtImage(image, size, kExtSupportedDevices, &at, nullptr)) {
    ConsolePrint("\t\tERROR: Failed to find Supported Devices Extended Image \n\n");
    return 0;
  }
  // Without the controller's identity there is nothing to compare with.
  if (!identity) return 0;
  // A list that runs past the file is as good as none.
  auto unreadable = [] {
    ConsolePrint("\t\tERROR: Failed to find Supported Devices Extended Image \n\n");
    return 0u;
  };
  // The count byte is checked first, then the whole entry table it implies: e.g. count 3 needs
  // 0x48 + 3 × 16 = 0x78 bytes from the header.
  if (!Inside(size, at, kDeviceCount + 1)) return unreadable();
  uint32_t count = Get8(image, at + kDeviceCount);
  if (!Inside(size, at, kDeviceEntries + static_cast<uint64_t>(count) * kDeviceEntryBytes)) return unreadable();
  bool matched = false;
  uint32_t result = 0;
  // Several entries may carry the device ID; one whose range holds the revision sets result,
  // though each out-of-range entry still prints its refusal.
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t e = at + kDeviceEntries + i * kDeviceEntryBytes;
    if (GetLe16(image, e + kEntryDeviceId) != deviceId) continue;
    matched = true;
    uint8_t lowest = Get8(image, e + kEntryLowestRevision);
    uint8_t highest = Get8(image, e + kEntryHighestRevision);
    if (revision < lowest || revision > highest) {
      ConsolePrint("\t\tERROR: Firmware image does not support Target \n\t\tAdapter Chip Revision (%x) \n\n", revision);
      continue;
    }
    result = 1;
  }
  // No entry carried the device ID at all, which is reported differently from a revision out of
  // range.
  if (!matched) {
    ConsolePrint("\t\tERROR: Firmware image does not support Target \n\t\tAdapter Device ID (%x) \n\n", deviceId);
    return 0;
  }
  return result;
}

uint32_t CheckNvdataCompat(uint32_t adapter, const uint8_t* file, uint32_t fileSize, const uint8_t* flash,
                           uint32_t flashSize, uint32_t skipVersionCheck, uint32_t skipIdentityCheck) {
  uint32_t fileAt = 0, flashAt = 0;
  if (!FindFwExtImage(file, fileSize, kExtNvdata, &fileAt, nullptr)) {
    ConsolePrint("\t\tERROR: Failed to get valid NVDATA image from File! \n\n");
    return 0;
  }
  NvdataSide fileSide = ReadNvdata(file, fileSize, fileAt);
  NvdataSide flashSide;  // a flash copy without NVDATA: version 0, no identification
  const bool haveFlash = flash != nullptr;
  // A null flash skips the flash side; a flash copy without NVDATA prints its error and goes on
  // with version 0 and no identification.
  bool flashNvdata = haveFlash && FindFwExtImage(flash, flashSize, kExtNvdata, &flashAt, nullptr);
  if (haveFlash && !flashNvdata) ConsolePrint("\t\tERROR: Failed to get valid NVDATA image from Flash! \n\n");
  ReportNvdata(fileSide, "File");
  if (flashNvdata) {
    flashSide = ReadNvdata(flash, flashSize, flashAt);
    ReportNvdata(flashSide, "Flash");
  }
  // The identity and version tests need the file's own NVDATA: a file
  // without it is never written.
  if (!fileSide.signatureValid || !fileSide.prodIdValid) return 0;

  uint16_t deviceId = 0, subsystemId = 0;
  uint8_t revision = 0;
  // An unreadable identity refuses the file with no line of its own here.
  if (!GetControllerPciIds(adapter, &deviceId, &revision, &subsystemId)) return 0;

  // Skipping identity still requires the identity read above.
  if (!skipIdentityCheck) {
    if (fileSide.deviceId != deviceId) {
      ConsolePrint("\t\tERROR: NVDATA Image does not match Controller Device ID! \n\t\t       Device ID - NVDATA:0x%x "
                   "Controller:0x%x \n\n",
                   fileSide.deviceId, deviceId);
      return 0;
    }
    if (fileSide.subsystemId != subsystemId) {
      ConsolePrint("\t\tERROR: NVDATA Image does not match Controller Sub System ID! \n\t\t       SSID - NVDATA:0x%x "
                   "Controller:0x%x \n\n",
                   fileSide.subsystemId, subsystemId);
      return 0;
    }
  }
  // With no flash copy there is no version test, identification comparison or prompt.
  if (!haveFlash) return 1;

  // PackageModeFlag forces the downgrade test even when skipVersionCheck is set.
  if (PackageModeFlag != 0 || skipVersionCheck == 0) {
    // Only the upper 16 bits count: file 0x00050010 against flash 0x00060000 compares 5 < 6 and
    // refuses, while 0x00050000 against 0x0005FFFF passes.
    if ((fileSide.version & kNvdataVersionMajorMask) < (flashSide.version & kNvdataVersionMajorMask)) {
      ConsolePrint("\t\tERROR: Cannot downgrade NVDATA version 0x%x to 0x%x.\n\n", flashSide.version, fileSide.version);
      return 0;
    }
    ConsolePrint("\t\tNVDATA Versions Compatible.\n\n");
  }

  // A flash side without identification cannot match: the user decides.
  if (flashSide.prodIdValid && MemEqual(fileSide.vendor, flashSide.vendor, NvdataProdId::kVendorBytes) &&
      MemEqual(fileSide.product, flashSide.product, NvdataProdId::kProductBytes)) {
    ConsolePrint("\t\tNVDATA Product ID and Vendor ID match verified.\n\n");
    return 1;
  }
  ConsolePrint("\t\tNVDATA Product ID and Vendor ID do not match.\n\t\tWould you like to flash anyway [y/n]? ");
  // Any character other than y or Y refuses.
  int answer = ReadAnswerChar();
  ConsolePrint("\n");
  return answer == 'y' || answer == 'Y' ? 1 : 0;
}

uint32_t CheckFwProductVendorId(const uint8_t* file, uint32_t fileSize, const uint8_t* flash, uint32_t flashSize) {
  // Both sides have passed their header checks; a flash copy too short to
  // hold the words compares as different.
  bool readable = Inside(fileSize, FwImageHeader::kIdentifierWord1, 2) && flash != nullptr && Inside(flashSize, FwImageHeader::kIdentifierWord1, 2);
  // Room through word 1 covers word 0 as well, which sits two bytes before it; either word
  // matching accepts.
  if (readable && (GetLe16(file, FwImageHeader::kIdentifierWord0) == GetLe16(flash, FwImageHeader::kIdentifierWord0) ||
                   GetLe16(file, FwImageHeader::kIdentifierWord1) == GetLe16(flash, FwImageHeader::kIdentifierWord1))) {
    return 1;
  }
  ConsolePrint("\t\tERROR: Product ID and Vendor ID match FAILED.\n\n");
  return 0;
}

uint32_t ValidateFwImage(const uint8_t* image, uint32_t size, uint32_t adapter, uint16_t* iocStatus,
                         uint32_t* iocLogInfo, uint32_t skipVersionCheck, uint32_t skipIdentityCheck) {
  // The status outputs start cleared, so a failure before the upload reports no controller status.
  ClearTransferStatus(iocStatus, iocLogInfo);
  if (!HasFwSignature(image, size)) {
    ConsolePrint("\t\tERROR: Firmware Image does not have a Valid Signature. \n\n");
    return Failed();
  }
  // The words of a valid image sum to 0, so any other sum is printed as found.
  uint32_t sum = FwImageChecksum(image, size);
  if (sum != 0) {
    ConsolePrint("\t\tERROR: Firmware Image Checksum Failed: %08X\n\n", sum);
    return Failed();
  }
  ConsolePrint("\t\tFirmware Image has a Valid Checksum. \n\n");
  if (!CheckSupportedDevices(adapter, image, size)) return Failed();
  ConsolePrint("\t\tFirmware Image compatible with Controller. \n\n");
  if (!FindFwExtImage(image, size, kExtNvdata, nullptr, nullptr)) {
    ConsolePrint("\t\tERROR: Firmware Image does not have a valid NVDATA image! \n\n");
    return Failed();
  }
  ConsolePrint("\t\tValid NVDATA Image found. \n\n");

  // The flash copy is read only after the file-only checks pass.
  AppBuffer flash;
  uint32_t flashSize = 0;
  // The upload fills the caller's iocStatus and iocLogInfo.
  if (!UploadFlashImage(adapter, kImageTypeFirmware, &flash, &flashSize, 0, iocStatus, iocLogInfo)) {
    return Failed();
  }
  if (!CheckNvdataCompat(adapter, image, size, flash.get(), flashSize, skipVersionCheck, skipIdentityCheck)) {
    return Failed();
  }
  if (!FindFwExtImage(image, size, kExtInitialization, nullptr, nullptr)) {
    ConsolePrint("\t\tERROR: Firmware Image does not have a valid Initialization image.\n");
    return Failed();
  }
  ConsolePrint("\t\tValid Initialization Image verified.\n\n");
  if (!FindFwExtImage(image, size, kExtBootLoader, nullptr, nullptr)) {
    ConsolePrint("\t\tERROR: Firmware Image does not have a valid BootLoader image.\n");
    return Failed();
  }
  ConsolePrint("\t\tValid BootLoader Image verified.\n\n");
  // Compares with the flash copy uploaded above, which lives until return.
  if (!CheckFwProductVendorId(image, size, flash.get(), flashSize)) return Failed();
  return 1;
}

bool ReadFwBoardName(const uint8_t* image, uint32_t size, std::string* name) {
  name->clear();
  // With size at most kBoardName, the field's first byte is outside the file: false with an empty
  // name.
  if (image == nullptr || size <= FwImageHeader::kBoardName) return false;
  // Without a terminator the name runs to the file's end.
  for (uint32_t i = FwImageHeader::kBoardName; i < size && image[i] != 0; ++i) {
    name->push_back(static_cast<char>(image[i]));
  }
  return true;
}
