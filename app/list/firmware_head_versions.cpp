/*
 * Uploads the head of the firmware image in flash and reads its package and firmware version words
 * into a FirmwareHeadVersions.
 */
#include "app/list/firmware_head_versions.h"

#include "app/images/fw_image_layout.h"
#include "app/images/image_transfer.h"
#include "app/images/image_upload.h"
#include "ctl/base/byte_order.h"

bool ReadFirmwareHeadVersions(uint32_t vx, FirmwareHeadVersions* versions) {
  *versions = FirmwareHeadVersions();
  AppBuffer head;
  uint32_t imageSize = 0;
  uint16_t iocStatus = 0;
  uint32_t iocLogInfo = 0;
  static_assert(FwImageHeader::kPackageVersion + 4 <= kImageHeadSize);
  static_assert(FwImageHeader::kFirmwareVersion < FwImageHeader::kPackageVersion);
  if (UploadImageBuffer(vx, kImageTypeFirmware, &head, &imageSize, 0, &iocStatus, &iocLogInfo) != 1 || !head) {
    return false;
  }
  // A short or absent image is not a failure: held stays false from the reset at the top.
  if (imageSize < FwImageHeader::kPackageVersion + 4) return true;
  versions->held = true;
  versions->package = GetLe32(head.get(), FwImageHeader::kPackageVersion);
  versions->firmware = GetLe32(head.get(), FwImageHeader::kFirmwareVersion);
  return true;
}
