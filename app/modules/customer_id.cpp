/*
 * Sets and restores the main and sub customer IDs in a module's configuration image. Each
 * operation unlocks the module, reads the image into a buffer of its own, patches the two 32-bit
 * IDs, writes the image and reads it back to check. ModifyCustomerId is the step before a
 * download, and RestoreCustomerId puts given IDs back. A KnownCustomerIds value follows each
 * write, so that ReportCustomerIdsNotRestored can tell IDs that were read back from IDs that may
 * or may not have gone in.
 */
#include "app/modules/customer_id.h"

#include "app/modules/module_image_layouts.h"
#include "app/shell/console.h"
#include "app/shell/app_buffer.h"
#include "app/shell/memory_strings.h"
#include "app/shell/utility_names.h"
#include "cardlib/libzk.h"
#include "ctl/base/byte_order.h"
#include "module_unlock_constants.h"

namespace {

constexpr uint8_t kUnlockLevel = 1;

// The module's configuration image in a buffer of its own.
struct HeldConfigImage {
  AppBuffer buffer{sizeof(SsdConfigImage)};
  // The image is null when the buffer could not be allocated; UnlockAndRead checks this before it
  // makes any call to the module.
  SsdConfigImage* image = buffer.As<SsdConfigImage>();
};

// Unlocks the module and reads its configuration image; each failure
// prints its line and answers its status.
uint32_t UnlockAndRead(uint32_t vx, uint32_t ssd, HeldConfigImage* held) {
  if (held->image == nullptr) {
    ConsolePrint("\n%s: Insufficient memory.\n", kUtilityTitle);
    return 1;
  }
  // A non-zero unlock status is passed back to the caller unchanged, and the image is then not
  // read.
  uint32_t status = LibZKSSDUnlock(vx, ssd, kUnlockLevel, kModuleUnlockCredential);
  if (status != 0) {
    ConsolePrint("\nERROR : Error in LibZKSSDUnlock.\n");
    return status;
  }
  status = ReadSsdConfigImage(vx, ssd, held->image);
  if (status != 0) ConsolePrint("\nERROR : Error in SSD read configuration.\n");
  return status;
}

// These offsets are those of the configuration image; ImageCustomerIds reads the firmware image at
// offsets of its own layout.
uint32_t MainId(const SsdConfigImage* image) { return GetLe32(image->bytes, ssd_config_image::kMainCustomerId); }
uint32_t SubId(const SsdConfigImage* image) { return GetLe32(image->bytes, ssd_config_image::kSubCustomerId); }

void PutIds(SsdConfigImage* image, uint32_t mainId, uint32_t subId) {
  PutLe32(image->bytes, ssd_config_image::kMainCustomerId, mainId);
  PutLe32(image->bytes, ssd_config_image::kSubCustomerId, subId);
}

// The IDs come from a read, so they are certain.
KnownCustomerIds ReadIds(const SsdConfigImage* image) { return {MainId(image), SubId(image), true}; }

// Only a main ID listed in kCustomerIdTriggers leads to a change; any other image leaves the
// module's IDs as they are.
bool AsksForCustomerIds(uint32_t mainId) {
  for (uint32_t trigger : kCustomerIdTriggers) {
    if (mainId == trigger) return true;
  }
  return false;
}

// A change that did not verify: the previous IDs go back. Non-zero in
// every case, as the module must not take the image.
uint32_t PutPreviousIdsBack(uint32_t vx, uint32_t ssd, uint32_t previousMain, uint32_t previousSub,
                            KnownCustomerIds held, const SlotName& name) {
  // On entry `held` is what may have been written (not certain); RestoreCustomerId brings it up to
  // date for the report.
  uint32_t restored = RestoreCustomerId(vx, ssd, previousMain, previousSub, &held);
  if (restored != 0) {
    ReportCustomerIdsNotRestored(held, previousMain, previousSub, name);
    return restored;
  }
  ConsolePrint("\n%s: Restored original main and sub customer ID successfully. \n", kUtilityTitle);
  // The answer is 1 even after a good restore: the change failed, so the caller must not download.
  return 1;
}

}  // namespace

KnownCustomerIds ImageCustomerIds(const uint8_t* image) {
  return {GetLe32(image, ssd_fw_image::kMainCustomerId), GetLe32(image, ssd_fw_image::kSubCustomerId), true};
}

uint32_t ModifyCustomerId(uint32_t vxHandle, uint32_t ssdHandle, const uint8_t* image, uint32_t imageSize,
                          uint32_t* changed, uint32_t* previousMain, uint32_t* previousSub, const SlotName& name) {
  if (image == nullptr || !SsdFwImageHoldsHeader(imageSize)) return 1;
  HeldConfigImage held;
  uint32_t status = UnlockAndRead(vxHandle, ssdHandle, &held);
  if (status != 0) return status;
  *previousMain = MainId(held.image);
  *previousSub = SubId(held.image);

  KnownCustomerIds wanted = ImageCustomerIds(image);
  // For example, an image whose main ID is not a trigger, or whose IDs the module already holds,
  // returns 0 without a write, and *changed stays 0.
  if (!AsksForCustomerIds(wanted.mainId) || (*previousMain == wanted.mainId && *previousSub == wanted.subId)) {
    return 0;
  }

  PutIds(held.image, wanted.mainId, wanted.subId);
  // From here the write may have gone in: a change that does not verify
  // puts the previous IDs back.
  KnownCustomerIds mayHold = wanted;
  mayHold.certain = false;
  if (WriteSsdConfigImage(vxHandle, ssdHandle, held.image) != 0) {
    ConsolePrint(
        "\nERROR : Error in SSD write configuration. Trying to restore original main & sub customer ID... \n");
    return PutPreviousIdsBack(vxHandle, ssdHandle, *previousMain, *previousSub, mayHold, name);
  }
  // The write returned success but nothing was read back, so the module holds either the wanted
  // IDs or the previous ones.
  if (ReadSsdConfigImage(vxHandle, ssdHandle, held.image) != 0) {
    ConsolePrint("\nERROR : Error in SSD write configuration.\n");
    return PutPreviousIdsBack(vxHandle, ssdHandle, *previousMain, *previousSub, mayHold, name);
  }
  if (MainId(held.image) != wanted.mainId || SubId(held.image) != wanted.subId) {
    ConsolePrint("\nERROR : Failed to modify the Main & Sub Customer ID \n");
    // Here the read-back succeeded, so the report can use the IDs that were actually read
    // (certain).
    return PutPreviousIdsBack(vxHandle, ssdHandle, *previousMain, *previousSub, ReadIds(held.image), name);
  }
  *changed = 1;
  return 0;
}

uint32_t RestoreCustomerId(uint32_t vxHandle, uint32_t ssdHandle, uint32_t mainId, uint32_t subId,
                           KnownCustomerIds* held) {
  HeldConfigImage image;
  uint32_t status = UnlockAndRead(vxHandle, ssdHandle, &image);
  if (status != 0) return status;
  *held = ReadIds(image.image);
  PutIds(image.image, mainId, subId);
  status = WriteSsdConfigImage(vxHandle, ssdHandle, image.image);
  // The read-back happens only after a successful write; a failure of either gives the same
  // message.
  if (status == 0) status = ReadSsdConfigImage(vxHandle, ssdHandle, image.image);
  if (status != 0) {
    ConsolePrint("\nERROR : Failed to restore Main and Sub Customer Id.\n");
    // The write may have gone in; one of the same IDs changes none.
    if (held->mainId != mainId || held->subId != subId) held->certain = false;
    return status;
  }
  *held = ReadIds(image.image);
  if (held->mainId != mainId || held->subId != subId) {
    ConsolePrint("\nERROR : Failed to restore Main and Sub Customer Id. \n");
    // A mismatch answers 1, since both calls succeeded with status 0.
    return 1;
  }
  return 0;
}

void ReportCustomerIdsNotRestored(const KnownCustomerIds& held, uint32_t originalMain, uint32_t originalSub,
                                  const SlotName& name) {
  ConsolePrint("\nERROR : Failed to restore original main and sub customer ID.\n");
  // For example, when the read showed the originals already in place and only the write then
  // failed, `held` is certain and equal, so the first line is all that needs to be said.
  if (held.certain && held.mainId == originalMain && held.subId == originalSub) return;
  // Certain IDs were read from the module; the others were sent by a write that may not have gone
  // in.
  if (held.certain) {
    ConsolePrint(
        "\nERROR : The module in SSD slot %u (Cage: %u, Location: %s) is left with main customer ID %u and sub"
        " customer ID %u instead of its original %u and %u.\n",
        name.slot, name.cage, name.location, held.mainId, held.subId, originalMain, originalSub);
  } else {
    ConsolePrint(
        "\nERROR : The module in SSD slot %u (Cage: %u, Location: %s) may be left with main customer ID %u and"
        " sub customer ID %u instead of its original %u and %u.\n",
        name.slot, name.cage, name.location, held.mainId, held.subId, originalMain, originalSub);
  }
}
