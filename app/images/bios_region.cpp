#include "app/images/bios_region.h"

#include <utility>

#include "app/shell/memory_strings.h"
#include "app/images/option_rom_layout.h"
#include "app/images/rom_image_lookup.h"
#include "ctl/base/byte_order.h"

namespace {

// Bytes taken out of one source; absent while data is null.
struct Piece {
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  bool present() const { return data != nullptr; }
};

Piece ImageOf(const uint8_t* source, uint32_t length, uint8_t codeType) {
  uint32_t offset = 0, bytes = 0;
  if (!FindRomImage(source, length, &offset, &bytes, codeType)) return {};
  return {source + offset, bytes};
}

Piece ComponentOf(const uint8_t* source, uint32_t length, uint8_t group, uint16_t componentId) {
  uint32_t offset = 0, bytes = 0;
  if (!FindRomComponent(source, length, &offset, &bytes, group, componentId)) return {};
  return {source + offset, bytes};
}

// Sets the indicator of the image copied to `image` (its data structure
// lies inside it: the lookups take only such images): cleared on an image
// that another follows; on the last image a non-zero indicator of its own is
// kept and a zero one becomes the last-image bit, so that the chain ends
// there and the components behind it are not read as images.
void SetIndicator(uint8_t* image, uint32_t length, bool last) {
  uint64_t at = static_cast<uint64_t>(GetLe16(image, option_rom::kPcirPointer)) + option_rom::kPcirIndicator;
  if (!option_rom::InRegion(length, at, 1)) return;
  auto where = static_cast<size_t>(at);
  if (!last) {
    Put8(image, where, 0);
  } else if (Get8(image, where) == 0) {
    Put8(image, where, option_rom::kIndicatorLastImage);
  }
}

}  // namespace

uint32_t AssembleBiosRegion(const uint8_t* current, uint32_t currentSize, const uint8_t* newImage,
                            uint32_t newSize, AppBuffer* region, uint32_t* regionSize, uint32_t* taken) {
  *region = AppBuffer();
  *regionSize = 0;
  *taken = 0;
  RomImageHeader first;
  if (!ReadRomImageHeader(newImage, newSize, 0, &first)) return kRegionNoNewImage;
  const uint8_t k = first.codeType;

  Piece legacy, extra, uefi, typeOne;
  Piece currentLegacy = ImageOf(current, currentSize, option_rom::kCodeTypeLegacy);
  bool legacyComponentsFromNew = false;
  Piece own;  // what the new file gives of its own kind
  if (k == option_rom::kCodeTypeLegacy) {
    legacy = ImageOf(newImage, newSize, option_rom::kCodeTypeLegacy);
    own = legacy;
    if (!currentLegacy.present()) {
      legacyComponentsFromNew = true;
    } else {
      RomImageHeader kept{};
      ReadRomImageHeader(currentLegacy.data, currentLegacy.length, 0, &kept);
      uint32_t newDevice = first.deviceId;
      uint32_t currentDevice = kept.deviceId;
      if (newDevice == currentDevice) {
        // The same device: the new image replaces the first legacy image,
        // a second one of the region stays behind it.
        extra = ImageOf(current, currentSize, option_rom::kCodeTypeSecondLegacy);
        legacyComponentsFromNew = !extra.present();
      } else if (newDevice == currentDevice + 1) {
        // The companion device: the region keeps its image and the new
        // file's chain of images (a legacy BIOS, perhaps a UEFI driver
        // with it) follows it; the region keeps its components.
        legacy = currentLegacy;
        extra = {newImage, RomChainLength(newImage, newSize)};
        if (extra.length == 0) extra = {};
        own = extra;
      } else {
        // Another device: the new image goes first, the region's own one
        // stays behind it.
        extra = currentLegacy;
        legacyComponentsFromNew = true;
      }
    }
  } else {
    legacy = currentLegacy;
  }
  if (k == option_rom::kCodeTypeUefi) {
    uefi = ImageOf(newImage, newSize, option_rom::kCodeTypeUefi);
    own = uefi;
  } else {
    uefi = ImageOf(current, currentSize, option_rom::kCodeTypeUefi);
  }
  if (k == option_rom::kCodeTypeOpenFirmware) {
    typeOne = ImageOf(newImage, newSize, option_rom::kCodeTypeOpenFirmware);
    own = typeOne;
  } else {
    typeOne = ImageOf(current, currentSize, option_rom::kCodeTypeOpenFirmware);
  }
  // A new file that gives nothing of its own would have the region
  // rewritten without the image it was meant to bring.
  if (!own.present()) return kRegionNoNewImage;
  // What the region takes of the file starts at the file's start (its
  // first image, or its chain as the companion device's); an image of the
  // file's chain beyond that would be left out without a word, and the
  // card would keep the old image the user meant to replace.
  const auto ownEnd = static_cast<uint32_t>(own.data - newImage) + own.length;
  if (RomChainLength(newImage, newSize) > ownEnd) {
    *taken = ownEnd;
    return kRegionDropsImages;
  }

  Piece images[4] = {legacy, extra, uefi, typeOne};
  // A group that travels with the new file takes each of its components
  // from the file when the file carries it; one the file lacks stays as the
  // region has it, so a file that brings only an image (or some of the
  // group) never leaves the region without the rest of the group.
  const bool uefiComponentsFromNew = k == option_rom::kCodeTypeUefi;
  auto component = [&](bool fromNew, uint8_t group, uint16_t id) {
    Piece piece = fromNew ? ComponentOf(newImage, newSize, group, id) : Piece{};
    return piece.present() ? piece : ComponentOf(current, currentSize, group, id);
  };
  Piece components[8];
  for (int i = 0; i < 4; ++i) {
    components[i] =
        component(legacyComponentsFromNew, option_rom::kComponentGroupLegacy, option_rom::kLegacyComponentOrder[i]);
    components[4 + i] =
        component(uefiComponentsFromNew, option_rom::kComponentGroupUefi, option_rom::kUefiComponentOrder[i]);
  }

  uint64_t total = 0;
  for (const Piece& piece : images) total += piece.length;
  for (const Piece& piece : components) total += piece.length;
  // A region of no image would leave the card without a BIOS.
  if (total == 0) return kRegionNoNewImage;
  if (total > 0xFFFFFFFFu) return kRegionNoMemory;
  AppBuffer built(static_cast<size_t>(total));
  if (!built) return kRegionNoMemory;
  uint8_t* out = built.get();

  uint32_t at = 0;
  for (int i = 0; i < 4; ++i) {
    const Piece& piece = images[i];
    if (!piece.present()) continue;
    uint8_t* copy = out + at;
    MemCopy(copy, piece.data, piece.length);
    bool followed = false;
    for (int j = i + 1; j < 4; ++j) followed = followed || images[j].present();
    // A piece is one image, or a file's chain of them: each image gets its
    // own indicator and checksum, and only the region's last image ends
    // the chain, so no image or component lies beyond its end.
    uint32_t inner = 0;
    RomImageHeader header;
    while (inner < piece.length && ReadRomImageHeader(copy, piece.length, inner, &header) && header.length != 0 &&
           option_rom::InRegion(piece.length, inner, header.length)) {
      uint8_t* image = copy + inner;
      inner += header.length;
      SetIndicator(image, header.length, inner == piece.length && !followed);
      image[header.length - 1] = RomImageChecksum(image, header.length);
    }
    at += piece.length;
  }
  for (const Piece& piece : components) {
    if (!piece.present()) continue;
    MemCopy(out + at, piece.data, piece.length);
    at += piece.length;
  }
  *region = std::move(built);
  *regionSize = at;
  return kRegionBuilt;
}
