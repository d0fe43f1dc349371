/*
 * Builds firmware images for tests and damages them on request. FwImage fills f.size bytes from a
 * seeded generator, clears a 0x100-byte header and writes its fixed words, versions, identifiers
 * and board name. It then writes a chain of extended headers (supported devices, nvdata with its
 * product-ID block, boot, initialization, plus any further f.chain offsets) and relinks them from
 * f.chain. Corrupted takes such an image and alters one field per FwCorruption case. FixFwChecksum
 * has to come after every other write, or the word sum no longer comes to zero.
 */
#include "fw_fixtures.h"

namespace fw_test {

void PutLe16(std::vector<uint8_t>* bytes, size_t offset, uint16_t value) {
  bytes->at(offset) = static_cast<uint8_t>(value);
  bytes->at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

void PutLe32(std::vector<uint8_t>* bytes, size_t offset, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes->at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

// Bytes past the end read as 0, so a tail shorter than 4 bytes sums as if zero-padded; bytes
// {0x01, 0x02} at offset 0 give 0x0201.
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t offset) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) {
    if (offset + i < bytes.size()) value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
  }
  return value;
}

// The field at 0x18 is zeroed before summing so its old value does not count; storing 0 minus the
// sum makes all words add to 0 mod 2^32, e.g. a sum of 0x10 stores 0xFFFFFFF0.
void FixFwChecksum(std::vector<uint8_t>* image) {
  PutLe32(image, 0x18, 0);
  uint32_t sum = 0;
  for (size_t at = 0; at < image->size(); at += 4) sum += Le32(*image, at);
  PutLe32(image, 0x18, 0u - sum);
}

namespace {

// The header takes 0x40 bytes: type at +0, size at +0x08, offset of the next header at +0x0C; at()
// throws std::out_of_range if any of them lies past the end.
void ExtHeader(std::vector<uint8_t>* image, uint32_t at, uint8_t type, uint32_t size, uint32_t next) {
  for (uint32_t i = 0; i < 0x40; ++i) image->at(at + i) = 0;
  image->at(at) = type;
  PutLe32(image, at + 0x08, size);
  PutLe32(image, at + 0x0C, next);
}

// The text is cut or zero-padded to width, so a text at least width long gets no terminator.
void Text(std::vector<uint8_t>* image, size_t at, const std::string& text, size_t width) {
  for (size_t i = 0; i < width; ++i) image->at(at + i) = i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
}

}  // namespace

std::vector<uint8_t> FwImage(const FwFields& f) {
  std::vector<uint8_t> image(f.size);
  // A linear congruential generator whose top byte becomes each image byte, so one seed always
  // yields the same bytes.
  uint32_t state = f.seed * 2654435761u + 5;
  for (uint8_t& byte : image) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<uint8_t>(state >> 24);
  }
  for (uint32_t i = 0; i < 0x100; ++i) image[i] = 0;
  PutLe32(&image, 0x00, 0xEA000000);
  PutLe32(&image, 0x04, 0x5AFAA55A);
  PutLe32(&image, 0x08, 0xA55AFAA5);
  PutLe32(&image, 0x0C, 0x5AA55AFA);
  PutLe32(&image, 0x14, f.firmwareVersion);
  PutLe32(&image, 0x1C, f.packageVersion);
  PutLe16(&image, 0x20, f.identifier0);
  PutLe16(&image, 0x22, f.identifier1);
  // Provisional first-header offset; it is rewritten from f.chain once all headers exist.
  PutLe32(&image, 0x30, kDevicesAt);
  // The name and its terminator; a short one is padded to 16 bytes.
  Text(&image, 0xB0, f.boardName, f.boardName.size() < 16 ? 16 : f.boardName.size() + 1);

  ExtHeader(&image, kDevicesAt, 7, 0x100, kNvdataAt);
  image[kDevicesAt + 0x42] = static_cast<uint8_t>(f.devices.size());
  for (size_t i = 0; i < f.devices.size(); ++i) {
    // Device entries are 16 bytes each from +0x48, with the device ID at +0 and the lowest and
    // highest revision at +8 and +9.
    size_t entry = kDevicesAt + 0x48 + 16 * i;
    for (size_t j = 0; j < 16; ++j) image[entry + j] = 0;
    PutLe16(&image, entry, f.devices[i].deviceId);
    image[entry + 8] = f.devices[i].lowestRevision;
    image[entry + 9] = f.devices[i].highestRevision;
  }

  ExtHeader(&image, kNvdataAt, 3, 0x400, kBootAt);
  PutLe32(&image, kNvdataAt + 0x40, 0x4E69636B);
  PutLe32(&image, kNvdataAt + 0x48, f.nvdataVersion);
  PutLe16(&image, kNvdataAt + 0x5C, 0x10);
  // The product-ID block: a signature word, an 8-byte vendor, a 16-byte product, then device and
  // subsystem IDs at +42 and +46.
  for (uint32_t i = 0; i < 48; ++i) image[kProdIdAt + i] = 0;
  PutLe32(&image, kProdIdAt, 0x4672617A);
  Text(&image, kProdIdAt + 4, f.vendor, 8);
  Text(&image, kProdIdAt + 12, f.product, 16);
  PutLe16(&image, kProdIdAt + 42, f.nvdataDeviceId);
  PutLe16(&image, kProdIdAt + 46, f.nvdataSubsystemId);

  ExtHeader(&image, kBootAt, 4, 0x800, kInitAt);
  ExtHeader(&image, kInitAt, 5, 0x800, 0);
  // Offsets from kFreeAt on get a fresh type-6 header of 0x100 bytes; lower offsets reuse the
  // headers written above.
  for (uint32_t at : f.chain) {
    if (at >= kFreeAt) ExtHeader(&image, at, 6, 0x100, 0);
  }
  PutLe32(&image, 0x30, f.chain.empty() ? 0 : f.chain.front());
  // This relinking overrides the next offsets ExtHeader set: with chain {kDevicesAt, kNvdataAt},
  // nvdata's next becomes 0, so boot and initialization fall out of the chain.
  for (size_t i = 0; i < f.chain.size(); ++i) {
    PutLe32(&image, f.chain[i] + 0x0C, i + 1 < f.chain.size() ? f.chain[i + 1] : 0);
  }
  FixFwChecksum(&image);
  return image;
}

std::vector<uint8_t> Corrupted(FwCorruption corruption, const FwFields& fields) {
  std::vector<uint8_t> image = FwImage(fields);
  switch (corruption) {
    case FwCorruption::kBadSignature:
      PutLe32(&image, 0x08, 0xA55AFAA4);
      // The cases that return skip the closing checksum repair, so their image keeps exactly the
      // fault they made; those that break are resummed so only their named fault remains.
      return image;  // the checksum is not reached
    case FwCorruption::kBadChecksum:
      PutLe32(&image, 0x18, Le32(image, 0x18) + 1);
      return image;
    case FwCorruption::kShortHeader:
      // 0xAF bytes end one byte before the board name at 0xB0.
      image.resize(0xAF);
      return image;
    case FwCorruption::kTruncatedChain:
      image.resize(kNvdataAt + 0x20);
      break;
    case FwCorruption::kNoExtendedImages:
      PutLe32(&image, 0x30, 0);
      break;
    case FwCorruption::kChainOutsideFile:
      PutLe32(&image, kNvdataAt + 0x0C, 0x10000000);
      break;
    case FwCorruption::kChainPointsBack:
      PutLe32(&image, kInitAt + 0x0C, kDevicesAt);
      break;
    case FwCorruption::kChainToItself:
      PutLe32(&image, kBootAt + 0x0C, kBootAt);
      break;
    case FwCorruption::kLastExtCut:
      image.resize(kInitAt + 0x400);
      break;
    case FwCorruption::kLastExtHeaderCut:
      image.resize(kInitAt + 0x20);
      break;
    case FwCorruption::kExtSizePastFile:
      // The size counts from the header, so this reaches one byte past the file's end.
      PutLe32(&image, kBootAt + 0x08, static_cast<uint32_t>(image.size()) - kBootAt + 1);
      break;
    case FwCorruption::kLastExtSizePastFile:
      PutLe32(&image, kInitAt + 0x08, static_cast<uint32_t>(image.size()) - kInitAt + 1);
      break;
    case FwCorruption::kNoSupportedDevices:
      // A type other than 7 leaves the original header unrecognised as the supported-devices
      // image.
      image[kDevicesAt] = 9;
      break;
    case FwCorruption::kDeviceCountPastFile:
      // The supported-devices image moves to the file's end, its count
      // running past it: the first device entries are in, the rest not.
      image[kDevicesAt] = 9;
      // The last 0x60 bytes leave 0x18 after +0x48, room for one whole 16-byte entry of the 0xFF
      // counted.
      PutLe32(&image, kInitAt + 0x0C, static_cast<uint32_t>(image.size()) - 0x60);
      ExtHeader(&image, static_cast<uint32_t>(image.size()) - 0x60, 7, 0x60, 0);
      image[image.size() - 0x60 + 0x42] = 0xFF;
      break;
    case FwCorruption::kWrongDeviceId:
      PutLe16(&image, kDevicesAt + 0x48, 0x72);
      break;
    case FwCorruption::kRevisionOutOfRange:
      image[kDevicesAt + 0x48 + 8] = 3;
      image[kDevicesAt + 0x48 + 9] = 5;
      break;
    case FwCorruption::kNoNvdata:
      image[kNvdataAt] = 9;
      break;
    case FwCorruption::kBadNvdataSignature:
      PutLe32(&image, kNvdataAt + 0x40, 0x4E69636C);
      break;
    case FwCorruption::kBadProdIdSignature:
      PutLe32(&image, kProdIdAt, 0x4672617B);
      break;
    case FwCorruption::kProdIdOutsideFile:
      PutLe16(&image, kNvdataAt + 0x5C, 0xFFFF);
      break;
    case FwCorruption::kNvdataDeviceMismatch:
      PutLe16(&image, kProdIdAt + 42, 0x72);
      break;
    case FwCorruption::kNvdataSubsystemMismatch:
      PutLe16(&image, kProdIdAt + 46, 0x0501);
      break;
    case FwCorruption::kNvdataDowngrade:
      PutLe32(&image, kNvdataAt + 0x48, 0x0E0FFFFF);
      break;
    case FwCorruption::kVendorDiffers:
      image[kProdIdAt + 4 + 7] = 'X';
      break;
    case FwCorruption::kNoInitialization:
      image[kInitAt] = 9;
      break;
    case FwCorruption::kNoBootLoader:
      image[kBootAt] = 9;
      break;
    case FwCorruption::kIdentifiersDiffer:
      PutLe16(&image, 0x20, 0x1001);
      PutLe16(&image, 0x22, 0x2215);
      break;
  }
  FixFwChecksum(&image);
  return image;
}

}  // namespace fw_test
