// tessvarc-test-images DIR NAME...: writes the named image files into DIR
// for the end-to-end cases (the "image:" key of a case), from the image
// builders of the unit tests. Each name is a file name below. A package
// named among the built ones is made by the package builder itself, from
// the images and a manifest it writes into DIR first.
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/package/create_pkg_command.h"
#include "app/shell/command_context.h"
#include "tests/app/images/fw_fixtures.h"
#include "tests/app/images/rom_fixtures.h"
#include "tests/app/modules/ssd_fw_fixtures.h"
#include "tests/app/package/package_fixtures.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fw_test::FwCorruption;

// Package 14.02.06.00 (the card's OEM identifier 2).
Bytes FwVersion(uint32_t version, uint32_t nvdata) {
  fw_test::FwFields fields;
  fields.firmwareVersion = version;
  fields.packageVersion = 0x0E020600;
  fields.nvdataVersion = nvdata;
  return fw_test::FwImage(fields);
}

Bytes Rom(bool legacy, bool uefi, bool components, uint16_t deviceId) {
  rom_test::RomFileFields fields;
  fields.legacy = legacy;
  fields.uefi = uefi;
  fields.components = components;
  fields.deviceId = deviceId;
  return rom_test::OptionRomFile(fields);
}

// One image's fields; a UEFI driver's data structure sits right after its
// header, a legacy BIOS's at 0x40.
rom_test::RomFields ImageFields(uint8_t codeType, uint16_t deviceId, uint16_t units, uint16_t codeRevision,
                                uint8_t indicator, uint8_t seed) {
  rom_test::RomFields fields;
  fields.codeType = codeType;
  fields.deviceId = deviceId;
  fields.units = units;
  fields.codeRevision = codeRevision;
  fields.indicator = indicator;
  fields.pcirOffset = codeType == 3 ? 0x1C : 0x40;
  fields.seed = seed;
  return fields;
}

// A UEFI driver for the card's device 0x7E that does not end the chain,
// then a legacy BIOS that does: the region would take the driver alone.
Bytes UefiThenLegacy() {
  return rom_test::Join({rom_test::RomImage(ImageFields(3, 0x7E, 2, 0x2107, 0, 71)),
                         rom_test::RomImage(ImageFields(0, 0x7E, 3, 0x0814, 0x80, 72))});
}

Bytes CompanionRegion() {
  const rom_test::RomFields legacy = ImageFields(0, 0x7D, 4, 0x0700, 0, 61);
  const rom_test::RomFields uefi = ImageFields(3, 0x7D, 3, 0x2005, 0x80, 62);
  std::vector<Bytes> pieces = {rom_test::RomImage(legacy), rom_test::RomImage(uefi)};
  const uint16_t ids10[4] = {0x102, 0x110, 0x112, 0x113};
  const uint16_t ids30[4] = {0x102, 0x112, 0x110, 0x113};
  for (int i = 0; i < 4; ++i) pieces.push_back(rom_test::Component(0x10, ids10[i], 0x200, static_cast<uint8_t>(63 + i)));
  for (int i = 0; i < 4; ++i) pieces.push_back(rom_test::Component(0x30, ids30[i], 0x200, static_cast<uint8_t>(67 + i)));
  return rom_test::Join(pieces);
}

// The pieces of the packages: the firmware of fw-good.bin, the BIOS images
// of rom-legacy.bin and rom-uefi.bin, and a module firmware of revision
// ZK0301AB with the customer IDs 103/7, made for the default card's modules
// ('0' "2519").
pkg_test::PkgEntry PkgFirmware(const fw_test::FwFields& fields = {}) {
  fw_test::FwFields f = fields;
  f.firmwareVersion = 0x0E010000;
  f.packageVersion = 0x0E020600;
  return {1, fw_test::FwImage(f)};
}
pkg_test::PkgEntry PkgModule(uint32_t configId = 0x39313532) {
  app_test::SsdFwImage module;
  module.size = 4096;
  return {5, app_test::BuildSsdFwImage(module), configId, 0x30};
}
pkg_test::PkgEntry PkgRom(uint8_t type, bool legacy, bool uefi, uint16_t deviceId) {
  return {type, Rom(legacy, uefi, !legacy, deviceId)};
}

Bytes Package(std::vector<pkg_test::PkgEntry> entries,
              pkg_test::PkgCorruption corruption = pkg_test::PkgCorruption::kNone, uint8_t packageType = 7) {
  pkg_test::PkgFields fields;
  fields.packageType = packageType;
  fields.entries = std::move(entries);
  return pkg_test::BuildPackage(fields, corruption);
}

// BIOS, module firmware, controller firmware: the order in which a failing
// entry leaves the firmware unflashed.
Bytes PkgFirmwareLast(pkg_test::PkgCorruption corruption = pkg_test::PkgCorruption::kNone, uint8_t packageType = 7) {
  return Package({PkgRom(2, true, false, 0x64), PkgModule(), PkgFirmware()}, corruption, packageType);
}

const std::map<std::string, std::function<Bytes()>>& Images() {
  static const std::map<std::string, std::function<Bytes()>> images = {
      // Firmware 14.01.00.00 with the card's own NVDATA version.
      {"fw-good.bin", [] { return FwVersion(0x0E010000, 0x0E100003); }},
      // An NVDATA one major step older than the card's.
      {"fw-older-nvdata.bin", [] { return FwVersion(0x0E010000, 0x0E0F0000); }},
      {"fw-bad-checksum.bin", [] { return fw_test::Corrupted(FwCorruption::kBadChecksum); }},
      {"fw-wrong-device.bin", [] { return fw_test::Corrupted(FwCorruption::kWrongDeviceId); }},
      {"fw-chain-back.bin", [] { return fw_test::Corrupted(FwCorruption::kChainPointsBack); }},
      // fw-good.bin with its chain out of the images' order: devices, NVDATA,
      // a further image near the file's end, initialization, boot loader.
      {"fw-chain-out-of-order.bin",
       [] {
         fw_test::FwFields fields;
         fields.firmwareVersion = 0x0E010000;
         fields.packageVersion = 0x0E020600;
         fields.chain = {fw_test::kDevicesAt, fw_test::kNvdataAt, 0x1800, fw_test::kInitAt, fw_test::kBootAt};
         return fw_test::FwImage(fields);
       }},
      // Cut short inside its last extended image, the checksum put right.
      {"fw-cut-short.bin", [] { return fw_test::Corrupted(FwCorruption::kLastExtCut); }},
      {"fw-other-vendor.bin", [] { return fw_test::Corrupted(FwCorruption::kVendorDiffers); }},
      {"fw-short.bin", [] { return fw_test::Corrupted(FwCorruption::kShortHeader); }},
      // A legacy BIOS for the card's device, made for device 0x64.
      {"rom-legacy.bin", [] { return Rom(true, false, false, 0x64); }},
      // The same with the components 0x102 and 0x110 of both groups.
      {"rom-legacy-components.bin", [] { return Rom(true, false, true, 0x64); }},
      // A UEFI driver with its group 0x30 components (and group 0x10 ones,
      // which a UEFI flash leaves as the card has them).
      {"rom-uefi.bin", [] { return Rom(false, true, true, 0x7E); }},
      // A UEFI driver alone, without components.
      {"rom-uefi-bare.bin", [] { return Rom(false, true, false, 0x7E); }},
      // A UEFI driver first, a legacy BIOS after it.
      {"rom-uefi-legacy.bin", [] { return UefiThenLegacy(); }},
      // A legacy BIOS and a UEFI driver in one file, made for device 0x64.
      {"rom-legacy-uefi.bin", [] { return Rom(true, true, false, 0x64); }},
      // A whole option-ROM region made for the companion device 0x7D, one
      // below the default card's controller: a legacy BIOS, a UEFI driver
      // and both groups' components, as a card's region holds them (a
      // card file names it as its image 2).
      {"rom-region-7d.bin", [] { return CompanionRegion(); }},
      {"rom-bad-checksum.bin", [] { return rom_test::CorruptedRom(rom_test::RomCorruption::kBadChecksum); }},
      {"rom-other-device.bin", [] { return rom_test::CorruptedRom(rom_test::RomCorruption::kDeviceNotAccepted); }},
      // Every entry kind: the firmware first (kept aside, flashed last), a
      // legacy BIOS, the module firmware, a UEFI driver, a BIOS-type image
      // and an ignored entry.
      {"pkg-every-kind.bin",
       [] {
         return Package({PkgFirmware(), PkgRom(2, true, false, 0x64), PkgModule(), PkgRom(3, false, true, 0x7E),
                         PkgRom(4, true, false, 0x7E), {6, Bytes(64, 0xA5)}});
       }},
      {"pkg-fw-last.bin", [] { return PkgFirmwareLast(); }},
      // The same made for board type 9 (eight modules in four cages).
      {"pkg-fw-last-board-9.bin", [] { return PkgFirmwareLast(pkg_test::PkgCorruption::kNone, 9); }},
      {"pkg-fw-first.bin", [] { return Package({PkgFirmware(), PkgRom(2, true, false, 0x64), PkgModule()}); }},
      {"pkg-bad-checksum.bin", [] { return PkgFirmwareLast(pkg_test::PkgCorruption::kBadChecksum); }},
      {"pkg-other-board.bin",
       [] {
         fw_test::FwFields other;
         other.boardName = "Corvexium2";
         return Package({PkgRom(2, true, false, 0x64), PkgModule(), PkgFirmware(other)});
       }},
      // The module firmware entry's offset points at the controller
      // firmware's data (every size and the checksum right): the modules
      // would be given the firmware's first bytes.
      {"pkg-module-at-fw.bin",
       [] {
         return Package({PkgFirmware(), PkgRom(2, true, false, 0x64), PkgModule()},
                        pkg_test::PkgCorruption::kLastAtFirstData);
       }},
      // Made for modules '0' "2516".
      {"pkg-other-module.bin", [] { return Package({PkgRom(2, true, false, 0x64), PkgModule(0x36313532), PkgFirmware()}); }},
      // BIOS-type entries, flashed as they stand, with a UEFI driver for the
      // card (before the legacy images, whose region it would not keep
      // second) and the firmware: an image of code type 1; a legacy BIOS for
      // the companion device 0x7F; one for device 0x64, which stays 0x64.
      {"pkg-type4-code-one.bin",
       [] {
         return Package({{4, rom_test::RomImage(ImageFields(1, 0x7E, 2, 0x0300, 0x80, 81))},
                         PkgRom(3, false, true, 0x7E), PkgFirmware()});
       }},
      {"pkg-type4-companion.bin",
       [] { return Package({PkgRom(3, false, true, 0x7E), PkgRom(4, true, false, 0x7F), PkgFirmware()}); }},
      // A BIOS-type entry the region would take only in part: a legacy BIOS
      // and a UEFI driver for the card's own device.
      {"pkg-type4-pair.bin",
       [] { return Package({PkgRom(3, false, true, 0x7E), PkgRom(4, true, true, 0x7E), PkgFirmware()}); }},
      {"pkg-type4-device-64.bin",
       [] { return Package({PkgRom(3, false, true, 0x7E), PkgRom(4, true, false, 0x64), PkgFirmware()}); }},
  };
  return images;
}

std::string Hex(size_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%zX", value);
  return text;
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

// The manifest <stem>.txt of the entries, each image written beside it as
// <stem>-<n>.bin; the versions and IDs as Package() lays them out.
bool WriteManifest(const std::string& dir, const std::string& stem, const std::vector<pkg_test::PkgEntry>& entries) {
  std::string text = "; " + stem + ": written by tessvarc-test-images\n"
                     "PACKAGE_TYPE = 0x07\nPACKAGE_VERSION = 0x0E020500\nPACKAGE_FLAGS = 0x0\n"
                     "PACKAGE_IMAGES = " + Hex(entries.size()) + "\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    const pkg_test::PkgEntry& entry = entries[i];
    std::string path = dir + "/" + stem + "-" + std::to_string(i + 1) + ".bin";
    if (!WriteFile(path, entry.data)) return false;
    char numbers[160];
    std::snprintf(numbers, sizeof numbers,
                  "IMAGE_START_TAG = 0xFFFFFFFF\nIMAGE_TYPE = 0x%X\nIMAGE_UNIQUEID = 0x%08X%08X\nIMAGE_VERSION = 0x%zX\n",
                  entry.type, entry.configIdHigh, entry.configIdLow, i + 1);
    text += numbers;
    text += "IMAGE_FILEPATH = \"" + path + "\"\nIMAGE_END_TAG = 0xFFFFFFFF\n";
  }
  return WriteFile(dir + "/" + stem + ".txt", Bytes(text.begin(), text.end()));
}

// Writes the manifest of the entries and runs the package builder's command
// on it: the package <name> of DIR.
bool CreatePackage(const std::string& dir, const std::string& name,
                   const std::vector<pkg_test::PkgEntry>& entries) {
  const std::string stem = name.substr(0, name.rfind('.'));
  if (!WriteManifest(dir, stem, entries)) return false;
  std::string words[] = {"-createpkg", dir + "/" + stem + ".txt", "-output", dir + "/" + name};
  char* argv[] = {words[0].data(), words[1].data(), words[2].data(), words[3].data()};
  CommandContext context;
  if (CreatePkgCommandParse(4, argv, &context) != kParseGoOn) return false;
  return CreatePkgCommandExec(&context) == 0;
}

// Packages made by the package builder.
const std::map<std::string, std::function<bool(const std::string& dir, const std::string& name)>>& Built() {
  static const std::map<std::string, std::function<bool(const std::string&, const std::string&)>> built = {
      // Every entry kind of pkg-every-kind.bin, the controller firmware last.
      {"pkg-built.bin",
       [](const std::string& dir, const std::string& name) {
         return CreatePackage(dir, name,
                              {PkgRom(2, true, false, 0x64), PkgModule(), PkgRom(3, false, true, 0x7E),
                               PkgRom(4, true, false, 0x7E), {6, Bytes(64, 0xA5)}, PkgFirmware()});
       }},
      // A legacy BIOS and a UEFI driver in one file for the card's own
      // device, between the module and the controller firmware, and with
      // the controller firmware first.
      {"pkg-built-bios-pair-fw-last.bin",
       [](const std::string& dir, const std::string& name) {
         return CreatePackage(dir, name, {PkgModule(), PkgRom(2, true, true, 0x7E), PkgFirmware()});
       }},
      {"pkg-built-bios-pair-fw-first.bin",
       [](const std::string& dir, const std::string& name) {
         return CreatePackage(dir, name, {PkgFirmware(), PkgRom(2, true, true, 0x7E), PkgModule()});
       }},
  };
  return built;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: tessvarc-test-images DIR NAME...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    auto package = Built().find(argv[i]);
    if (package != Built().end()) {
      if (!package->second(argv[1], argv[i])) return 1;
      continue;
    }
    auto image = Images().find(argv[i]);
    if (image == Images().end()) {
      std::fprintf(stderr, "tessvarc-test-images: no image named %s\n", argv[i]);
      return 2;
    }
    if (!WriteFile(std::string(argv[1]) + "/" + argv[i], image->second())) return 1;
  }
  return 0;
}
