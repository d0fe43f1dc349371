// The versions the head of the controller firmware image in flash carries:
// the controller table and -list read them by one rule.
#pragma once

#include <cstdint>

struct FirmwareHeadVersions {
  bool held = false;  // the image is long enough to carry its versions
  uint32_t package = 0;
  uint32_t firmware = 0;
};

// Uploads the head of the firmware image. False when the upload failed; true
// otherwise, with `held` false when the flash holds no image (or one shorter
// than its version words), which has no versions to show.
bool ReadFirmwareHeadVersions(uint32_t vx, FirmwareHeadVersions* versions);
