// The customer IDs a module keeps in its configuration image: set to the
// ones a module firmware image carries before that image is downloaded,
// and put back afterwards.
#pragma once

#include <cstdint>

#include "app/card/slot_naming.h"

// The customer IDs a module holds as far as the host knows: the last ones
// read from it, or the last ones sent to it by a write that may have gone
// in without a read after it (certain is false then: the module holds
// these or the ones it had before that write).
struct KnownCustomerIds {
  uint32_t mainId;
  uint32_t subId;
  bool certain;
};

// The IDs a module firmware image carries (the image holds
// ssd_fw_image::kHeaderSize bytes at least), as a module that took them
// and read them back holds them.
KnownCustomerIds ImageCustomerIds(const uint8_t* image);

// Reads the module's IDs into *previousMain and *previousSub (after
// unlocking it). When the image's main ID is one that asks for it and the
// module's IDs differ from the image's, writes the image's IDs, reads them
// back and sets *changed to 1. 0 when the module may take the image (IDs
// already right, or changed and verified); non-zero otherwise: the caller
// must not download then. Whenever the write may have gone in and the
// change did not verify, the previous IDs are put back here; when that
// fails too, the output names the module (`name`), the IDs it is left with
// and its own.
// An image of fewer than ssd_fw_image::kHeaderSize bytes is refused (1)
// before the module is touched.
uint32_t ModifyCustomerId(uint32_t vxHandle, uint32_t ssdHandle, const uint8_t* image, uint32_t imageSize,
                          uint32_t* changed, uint32_t* previousMain, uint32_t* previousSub, const SlotName& name);

// Writes the IDs into the module's configuration image and reads them
// back. 0 when they read back as written, else non-zero. *held (what the
// module was known to hold before) is brought up to what it holds after.
uint32_t RestoreCustomerId(uint32_t vxHandle, uint32_t ssdHandle, uint32_t mainId, uint32_t subId,
                           KnownCustomerIds* held);

// After a restore that failed: says that the original IDs were not put
// back, and which IDs the module (named by `name`) holds (or may hold) and
// which it had.
void ReportCustomerIdsNotRestored(const KnownCustomerIds& held, uint32_t originalMain, uint32_t originalSub,
                                  const SlotName& name);
