/*
 * Checks, before anything is written, whether the controller's BIOS region would take a new
 * option-ROM file whole, by running the region assembly and using only its result code.
 * CurrentRegionTakesFile reads the region from the controller and hands it to RegionTakesFile.
 * RegionTakesFile maps each assembly result either to true or to printed lines that say why not.
 * On a dropped-images result, it passes the length taken to ReportImagesNotFlashed, which walks
 * the file's chain from that offset and names each image.
 */
#include "app/images/bios_region_check.h"

#include "app/images/bios_region.h"
#include "app/images/image_transfer.h"
#include "app/images/image_upload.h"
#include "app/images/option_rom_layout.h"
#include "app/images/rom_image_lookup.h"
#include "app/shell/console.h"
#include "app/shell/utility_names.h"

void ReportImagesNotFlashed(const uint8_t* file, uint32_t size, uint32_t from) {
  const uint32_t end = RomChainLength(file, size);
  RomImageHeader header;
  // The walk also stops at an unreadable header or at one of length 0, which would otherwise leave
  // at unchanged and loop forever.
  for (uint32_t at = from; at < end && ReadRomImageHeader(file, size, at, &header) && header.length != 0;
       at += header.length) {
    if (header.codeType == option_rom::kCodeTypeLegacy) {
      ConsolePrint("\t\tERROR: The file's Legacy BIOS image at offset 0x%X would not be flashed.\n\n", at);
    } else if (header.codeType == option_rom::kCodeTypeUefi) {
      ConsolePrint("\t\tERROR: The file's UEFI BSD image at offset 0x%X would not be flashed.\n\n", at);
    } else {
      ConsolePrint("\t\tERROR: The file's image of code type 0x%02X at offset 0x%X would not be flashed.\n\n",
                   header.codeType, at);
    }
  }
  // A from of 0 means the walk began at the file's first image, so every image of its chain was
  // named.
  if (from == 0) {
    ConsolePrint("\t\tThe BIOS region takes a Legacy BIOS or UEFI BSD image only as the file's first image: "
                 "nothing was flashed.\n\n");
  } else {
    ConsolePrint("\t\tThe BIOS region takes only the file's first image: nothing was flashed.\n\n");
  }
  ConsolePrint("\t\tEach Legacy BIOS or UEFI BSD image can be flashed from a file of its own.\n\n");
}

bool RegionTakesFile(const uint8_t* current, uint32_t currentSize, const uint8_t* file, uint32_t size) {
  AppBuffer region;
  uint32_t regionSize = 0;
  uint32_t taken = 0;
  // The assembled region is not used past this call; only the result code matters here.
  switch (AssembleBiosRegion(current, currentSize, file, size, &region, &regionSize, &taken)) {
    case kRegionBuilt:
      return true;
    case kRegionDropsImages:
      ReportImagesNotFlashed(file, size, taken);
      return false;
    case kRegionNoMemory:
      ConsolePrint("\n%s: Insufficient memory.\n", kUtilityTitle);
      return false;
    // Covers kRegionNoNewImage and any other code.
    default:
      ConsolePrint("\t\tERROR: The BIOS region takes no image of the file: nothing was flashed.\n\n");
      return false;
  }
}

bool CurrentRegionTakesFile(uint32_t adapter, const uint8_t* file, uint32_t size) {
  AppBuffer current;
  uint32_t currentSize = 0;
  // An empty region is refused like a failed read, as DownloadBiosImage also builds nothing from
  // an empty region.
  if (!UploadFlashImage(adapter, kImageTypeBiosRegion, &current, &currentSize, 0, nullptr, nullptr) ||
      currentSize == 0) {
    ConsolePrint("\t\tERROR: Failed to get current BIOS version !\n\n");
    return false;
  }
  return RegionTakesFile(current.get(), currentSize, file, size);
}
