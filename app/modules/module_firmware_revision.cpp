/*
 * Compares the firmware revision a module reports in IDENTIFY DEVICE with the one a firmware image
 * carries. Any failure to find the module or to read IDENTIFY answers false, the same as a match.
 */
#include "app/modules/module_firmware_revision.h"

#include "app/card/module_ata.h"
#include "app/modules/module_image_layouts.h"
#include "app/shell/memory_strings.h"
#include "cardlib/libzk.h"

bool SsdFwRevisionDiffers(uint32_t vxHandle, uint32_t slot, const uint8_t* image, uint32_t imageSize) {
  // The two fields must have the same length, because a single length bounds both the copy and the
  // compare.
  static_assert(ata_identify::kFirmwareSize == ssd_fw_image::kRevisionSize);
  if (image == nullptr || imageSize < ssd_fw_image::kHeaderSize) return false;
  uint32_t ssd = kNoModuleHandle;
  if (LibZKGetSSDHandle(vxHandle, slot, &ssd) != 0) return false;
  uint8_t identify[kIdentifySize] = {};
  if (AtaIdentifyDevice(vxHandle, ssd, identify) != 0) return false;
  uint8_t revision[ata_identify::kFirmwareSize];
  // The word number times two gives the byte offset of the revision in the IDENTIFY buffer.
  const uint8_t* words = identify + 2 * ata_identify::kFirmwareWord;
  for (uint32_t i = 0; i < ata_identify::kFirmwareSize; i += 2) {
    revision[i] = words[i + 1];
    revision[i + 1] = words[i];
  }
  return !MemEqual(revision, image + ssd_fw_image::kRevision, ata_identify::kFirmwareSize);
}
