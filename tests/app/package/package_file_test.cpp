// The checks of a package file alone: one row per way a file can be broken,
// each refused before anything else is read, with its message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/package/flash_package.h"
#include "card_fixture.h"
#include "tests/app/package/package_fixtures.h"

namespace {

using pkg_test::PkgCorruption;

const std::string kTitle = "Ulvane Corvexium Management Utility";

pkg_test::PkgFields SmallPackage() {
  pkg_test::PkgFields fields;
  fields.entries = {{1, std::vector<uint8_t>(300, 0x11)}, {2, std::vector<uint8_t>(200, 0x22)},
                    {1 + 4, std::vector<uint8_t>(264, 0x55)}};
  return fields;
}

class PackageFile : public app_test::CardFixture {};

TEST_F(PackageFile, EachCorruptionIsRefusedWithItsMessage) {
  struct Row {
    PkgCorruption corruption;
    std::string output;  // "" for a valid file
  };
  const Row rows[] = {
      {PkgCorruption::kNone, ""},
      {PkgCorruption::kOneByteLonger, ""},  // the size is a check against the entries' total, later
      {PkgCorruption::kBadSignature, kTitle + ": Invalid package signature.\n"},
      {PkgCorruption::kNewerHeader,
       kTitle + ": Flash package header version 01.00.00.01 is newer than 01.00.00.00.\n"},
      {PkgCorruption::kBadChecksum, kTitle + ": Checksum error.\n"},
      {PkgCorruption::kPackageTypeZero, kTitle + ": Package type not supported. Type: 0x0\n"},
      {PkgCorruption::kPackageType13, kTitle + ": Package type not supported. Type: 0xd\n"},
      {PkgCorruption::kCutInHeader, "\t\tInvalid file size.\n"},
      {PkgCorruption::kCutInTable, "\t\tInvalid file size.\n"},
      {PkgCorruption::kEntryOutside, "\t\tPackage entry 2 lies outside the package file.\n"},
      {PkgCorruption::kEntryInTable, "\t\tInvalid image offset in package entry 0.\n"},
      {PkgCorruption::kOffsetWraps, "\t\tInvalid image offset in package entry 2.\n"},
      {PkgCorruption::kLastAtFirstData, "\t\tInvalid image offset in package entry 2.\n"},
      {PkgCorruption::kUnknownType, "\t\tPackage entry 2 has an unknown image type 0x9.\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.corruption));
    std::vector<uint8_t> file = pkg_test::BuildPackage(SmallPackage(), row.corruption);
    EXPECT_EQ(CheckFlashPkgFile(file.data(), static_cast<uint32_t>(file.size())), row.output.empty() ? 0u : 1u);
    EXPECT_EQ(card().TakeOutput(), row.output);
  }
  EXPECT_TRUE(card().log().empty());  // the file alone: the card is not asked
}

// Each entry's data starts where the one before it ends (the first right
// after the table): an offset anywhere else is refused, even with every
// size, the file size and the checksum right, so no image is read from the
// header, the table, another entry's data or beyond the file.
TEST_F(PackageFile, EachEntryMustStartAtItsPlace) {
  // Entries of 300, 200 and 264 bytes after a table of three: their data at
  // 152, 452 and 652; the file ends at 916.
  struct Row {
    const char* name;
    uint32_t entry;
    uint32_t offset;
  };
  const Row rows[] = {
      {"one byte short", 1, 451},
      {"one byte long", 1, 453},
      {"first entry one byte short", 0, 151},
      {"at the file's start", 0, 0},
      {"into the header", 0, 20},
      {"into the table", 2, 100},
      {"at the first entry's data", 2, 152},
      {"at the next entry's data", 1, 652},
      {"into another entry's data", 2, 500},
      {"at the file's end", 2, 916},
      {"past the end", 2, 0x10000},
      {"near 2^32", 2, 0xFFFFFFF0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<uint8_t> file = pkg_test::BuildPackage(SmallPackage());
    ASSERT_EQ(file.size(), 916u);
    pkg_test::SetEntryOffset(&file, row.entry, row.offset);
    EXPECT_EQ(CheckFlashPkgFile(file.data(), static_cast<uint32_t>(file.size())), 1u);
    EXPECT_EQ(card().TakeOutput(),
              "\t\tInvalid image offset in package entry " + std::to_string(row.entry) + ".\n");
  }
  // At their places, an empty entry included, the entries pass.
  pkg_test::PkgFields fields = SmallPackage();
  fields.entries.insert(fields.entries.begin() + 1, {6, {}});
  std::vector<uint8_t> file = pkg_test::BuildPackage(fields);
  EXPECT_EQ(CheckFlashPkgFile(file.data(), static_cast<uint32_t>(file.size())), 0u);
  EXPECT_EQ(card().TakeOutput(), "");
  EXPECT_TRUE(card().log().empty());
}

TEST_F(PackageFile, TwoControllerFirmwareEntriesAreRefused) {
  pkg_test::PkgFields fields = SmallPackage();
  fields.entries.push_back({1, std::vector<uint8_t>(16, 0x33)});
  std::vector<uint8_t> file = pkg_test::BuildPackage(fields);
  EXPECT_EQ(CheckFlashPkgFile(file.data(), static_cast<uint32_t>(file.size())), 1u);
  EXPECT_EQ(card().TakeOutput(), "\t\tPackage contains more than one controller firmware image.\n\n");
}

TEST_F(PackageFile, TheChecksumLeavesItsOwnFieldOut) {
  std::vector<uint8_t> file = pkg_test::BuildPackage(SmallPackage());
  uint32_t stored = Le32(file, 24);
  EXPECT_EQ(ComputeFlashPkgChecksum(file.data(), static_cast<uint32_t>(file.size())), stored);
  std::vector<uint8_t> before = file;
  file[24] ^= 0xFF;  // whatever the field holds
  EXPECT_EQ(ComputeFlashPkgChecksum(file.data(), static_cast<uint32_t>(file.size())), stored);
  std::vector<uint8_t> image(4, 0xFF);
  EXPECT_EQ(ComputeFlashPkgChecksum(image.data(), 4), 0x3FCu);
}

}  // namespace
