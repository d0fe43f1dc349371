/*
 * Writes images to the controller and checks them. DownloadImageChunk sends one buffer through
 * QmxFirmwareDownload and folds the library and IOC status into its result. DownloadAndResetFw
 * writes the firmware whole, compares a read-back through VerifyDownload, and then resets and
 * rebuilds the adapter, reporting which of its three outcomes was reached. DownloadBiosImage reads
 * the current BIOS region, has AssembleBiosRegion rebuild it around the new file, and writes the
 * assembled region in one piece.
 */
#include "app/images/image_download.h"

#include "app/card/adapter_reset.h"
#include "app/images/bios_region.h"
#include "app/images/bios_region_check.h"
#include "app/shell/console.h"
#include "app/images/image_transfer.h"
#include "app/images/image_upload.h"
#include "app/images/option_rom_layout.h"
#include "app/images/rom_image_lookup.h"
#include "app/shell/memory_strings.h"
#include "app/shell/utility_names.h"
#include "ctl/facade/qmx.h"

uint32_t DownloadImageChunk(uint32_t adapter, uint8_t imageType, const void* buffer, uint32_t length,
                            uint32_t offset, uint32_t last, uint16_t* iocStatus, uint32_t* iocLogInfo) {
  ClearTransferStatus(iocStatus, iocLogInfo);
  LibHandle handle = adapter;
  uint8_t reply[kDownloadReplySize] = {};
  uint32_t replySize = sizeof reply;
  IocStatusInfo status{};
  LibStatus result =
      QmxFirmwareDownload(&handle, buffer, length, offset, imageType, last, reply, &replySize, &status);
  return TakeTransferStatus(result, status, iocStatus, iocLogInfo);
}

uint32_t VerifyDownload(const uint8_t* image, uint32_t size, uint32_t adapter, uint16_t* iocStatus,
                        uint32_t* iocLogInfo, uint8_t imageType) {
  AppBuffer readBack;
  uint32_t readSize = 0;
  if (!UploadFlashImage(adapter, imageType, &readBack, &readSize, 0, iocStatus, iocLogInfo)) {
    ConsolePrint("\tERROR: Image Upload Failed.\n");
    return 0;
  }
  // A read-back shorter than the image fails; a longer one only needs its first size bytes to
  // match.
  return readSize >= size && MemEqual(readBack.get(), image, size) ? 1 : 0;
}

FwDownload DownloadAndResetFw(uint32_t adapter, const uint8_t* image, uint32_t size, uint16_t* iocStatus,
                              uint32_t* iocLogInfo) {
  // An offset of 0 and last set to 1 send the whole image in one chunk.
  if (!DownloadImageChunk(adapter, kImageTypeFirmware, image, size, 0, 1, iocStatus, iocLogInfo)) {
    ConsolePrint("\t\tFirmware Download Failed!\n\n");
    return FwDownload::kNotFlashed;
  }
  ConsolePrint("\t\tFirmware Download Successful.\n\n");
  ConsolePrint("\t\tVerifying Download...\n\n");
  // The read-back uses kImageTypeFirmwareReadBack, not the type written.
  if (!VerifyDownload(image, size, adapter, iocStatus, iocLogInfo, kImageTypeFirmwareReadBack)) {
    ConsolePrint("\t\tERROR: Downloaded Image corrupt.\n\t\tFirmware Flash FAILED!\n\n");
    return FwDownload::kNotFlashed;
  }
  ConsolePrint("\t\tFirmware Flash Successful!\n\n");
  ConsolePrint("\t\tResetting Adapter...\n\n");
  // The rebuild's own failure is not this step's: the image is flashed and
  // the controller reset. It is said all the same, as -reset says it: the
  // records of the adapter were not read again.
  AdapterResetResult done = ResetAdapterThenRebuild(adapter);
  // A rebuild failure is printed but does not change the outcome returned.
  if (done.rebuild != kLibOk) ConsolePrint("\t\tERROR: Discovery failed. Status %02X\n", done.rebuild);
  if (done.reset != kLibOk) {
    ConsolePrint("\t\tAdapter Reset Failed!\n\n");
    // The download is verified: the flash holds the new firmware, which the
    // controller runs only once it starts again.
    ConsolePrint("\t\tThe new firmware is in flash: it runs from the controller's next reset (-reset).\n\n");
    return FwDownload::kFlashedNotReset;
  }
  ConsolePrint("\t\tAdapter Successfully Reset.\n\n");
  return FwDownload::kFlashedAndReset;
}

uint32_t DownloadFwImage(uint32_t adapter, const uint8_t* image, uint32_t size, uint16_t* iocStatus,
                         uint32_t* iocLogInfo) {
  // Only a flash followed by a successful reset gives 1; kFlashedNotReset gives 0.
  return DownloadAndResetFw(adapter, image, size, iocStatus, iocLogInfo) == FwDownload::kFlashedAndReset ? 1 : 0;
}

uint32_t DownloadBiosImage(const uint8_t* newImage, uint32_t adapter, uint32_t newSize, uint16_t* iocStatus,
                           uint32_t* iocLogInfo) {
  ClearTransferStatus(iocStatus, iocLogInfo);
  AppBuffer current;
  uint32_t currentSize = 0;
  // Without the current region there is nothing to rebuild around: the
  // region is never overwritten with the new file alone or with nothing.
  if (!UploadFlashImage(adapter, kImageTypeBiosRegion, &current, &currentSize, 0, iocStatus, iocLogInfo)) {
    return 0;
  }
  if (currentSize == 0) return 0;
  AppBuffer region;
  uint32_t regionSize = 0;
  uint32_t taken = 0;
  uint32_t built =
      AssembleBiosRegion(current.get(), currentSize, newImage, newSize, &region, &regionSize, &taken);
  // kRegionNoNewImage, and any other code, returns 0 here without a line of its own.
  if (built != kRegionBuilt) {
    if (built == kRegionNoMemory) ConsolePrint("\n%s: Insufficient memory.\n", kUtilityTitle);
    // taken is the length of the file's first image, the offset from which images are named.
    if (built == kRegionDropsImages) ReportImagesNotFlashed(newImage, newSize, taken);
    return 0;
  }
  // The assembled region, not the file, is written, in one chunk from offset 0.
  return DownloadImageChunk(adapter, kImageTypeBiosRegion, region.get(), regionSize, 0, 1, iocStatus, iocLogInfo);
}
