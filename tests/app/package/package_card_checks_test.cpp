// A package against the default card: the whole validation with the image
// checks of its entries, the module configuration check, the required
// images and the size, the board type and the board name and OEM checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/package/flash_package.h"
#include "app/shell/program_state.h"
#include "card_fixture.h"
#include "tests/app/images/fw_fixtures.h"
#include "tests/app/package/package_fixtures.h"

namespace {

using pkg_test::PkgCorruption;

// Each test runs against the fixture's default card; SetUp calls the base SetUp first and then
// sets SelectedController to 1, so every test starts with that controller selected.
class PackageCard : public app_test::CardFixture {
 public:
  void SetUp() override {
    CardFixture::SetUp();
    SelectedController = 1;
  }
  // ValidateFlashPkg's result is 0 for a package that passes and nonzero for one that fails; the
  // size is narrowed to 32 bits as the reader takes it.
  uint32_t Validate(std::vector<uint8_t>* file) {
    return ValidateFlashPkg(file->data(), static_cast<uint32_t>(file->size()));
  }
  // A substring check, for outputs too long or too varied to compare whole.
  bool OutputHas(const std::string& output, const std::string& text) {
    return output.find(text) != std::string::npos;
  }
};

// TakeOutput hands back the captured text and empties it, so the second TakeOutput below sees only
// what CheckPkgOemAndBoardName printed.
TEST_F(PackageCard, TheDefaultPackageIsValidForTheDefaultCard) {
  std::vector<uint8_t> file = pkg_test::BuildPackage(pkg_test::DefaultCardPackage());
  EXPECT_EQ(Validate(&file), 0u);
  std::string output = card().TakeOutput();
  EXPECT_TRUE(OutputHas(output, "\t\tValid BootLoader Image verified.\n\n"));
  EXPECT_TRUE(OutputHas(output, "\t\tBIOS Image Compatible with the Controller.\n\n"));
  EXPECT_FALSE(OutputHas(output, "ERROR"));
  // Nothing was written: no download, no clean, no configuration write.
  EXPECT_TRUE(Commands(0x09).empty());
  for (uint8_t slot = 4; slot < 8; ++slot) EXPECT_EQ(card().ModuleActivity(slot).configWrites, 0u);
  // The two checks read their results the other way round: ValidateFlashPkg passes with 0,
  // CheckPkgOemAndBoardName with 1.
  EXPECT_EQ(CheckPkgOemAndBoardName(file.data(), static_cast<uint32_t>(file.size())), 1u);
  EXPECT_EQ(card().TakeOutput(), "\t\tPackage Type: 0x7, PCI SubSystem ID: 0x500\n\n");
}

// Each row changes one thing in the default package and names the line the output must end with,
// since the checks before the failing one print their own lines first.
TEST_F(PackageCard, EachPackageLevelFaultEndsTheValidation) {
  struct Row {
    const char* name;
    pkg_test::PkgFields fields;
    PkgCorruption corruption;
    std::string expected;  // a line the output ends with
  };
  pkg_test::PkgFields noBios = pkg_test::DefaultCardPackage();
  // Type 4 takes the place of the type-2 BIOS entry, so the package lacks a required image while
  // every entry stays well formed.
  noBios.entries[1].type = 4;
  pkg_test::PkgFields otherModule = pkg_test::DefaultCardPackage();
  // Differs from the default 0x39313532 in its top byte only, so only the module configuration
  // check can refuse it.
  otherModule.entries[2].configIdLow = 0x36313532;  // "2516"
  pkg_test::PkgFields shortModuleImage = pkg_test::DefaultCardPackage();
  // Cut from the 4096 bytes the default module image has; the message quotes the new size.
  shortModuleImage.entries[2].data.resize(256);
  pkg_test::PkgFields badFirmware = pkg_test::DefaultCardPackage();
  badFirmware.entries[0].data = fw_test::Corrupted(fw_test::FwCorruption::kBadChecksum);
  const Row rows[] = {
      {"type-4 BIOS only", noBios, PkgCorruption::kNone, "\t\tPackage does not contain required image.\n\n"},
      {"one byte longer", pkg_test::DefaultCardPackage(), PkgCorruption::kOneByteLonger, "\t\tInvalid file size.\n"},
      {"module of another configuration", otherModule, PkgCorruption::kNone, "\n\t\tFlash type mismatch on SSD\n"},
      {"module image too short", shortModuleImage, PkgCorruption::kNone,
       "\t\tInvalid SSD firmware image (256 bytes) in package entry 2.\n"},
      {"firmware checksum", badFirmware, PkgCorruption::kNone, "\t\tFirmware Image Validation Failed! \n\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<uint8_t> file = pkg_test::BuildPackage(row.fields, row.corruption);
    EXPECT_NE(Validate(&file), 0u);
    std::string output = card().TakeOutput();
    // Without this, a short output would make the subtraction below wrap and substr throw instead
    // of the row failing.
    ASSERT_GE(output.size(), row.expected.size());
    EXPECT_EQ(output.substr(output.size() - row.expected.size()), row.expected);
  }
}

// CheckPkgBoardType returns 0 when the package type fits the subsystem ID and 1 when it does not:
// type 7 fits 0x500, type 5 fits 0x72 but not 0x500, types 6 and 12 fit neither shown here. The
// board-type line always comes first, and the incompatibility line only with result 1.
TEST_F(PackageCard, ThePackageTypeMustFitTheBoard) {
  struct Row {
    uint8_t packageType;
    uint32_t subsystemId;
    uint32_t result;
  };
  const Row rows[] = {{7, 0x0500, 0}, {6, 0x0500, 1}, {5, 0x72, 0}, {5, 0x0500, 1}, {12, 0x0500, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.packageType);
    pkg_test::PkgFields fields = pkg_test::DefaultCardPackage();
    fields.packageType = row.packageType;
    std::vector<uint8_t> file = pkg_test::BuildPackage(fields);
    EXPECT_EQ(CheckPkgBoardType(file.data(), row.subsystemId, 0), row.result);
    std::string output = card().TakeOutput();
    EXPECT_EQ(output.find("\t\tPackage Type: 0x"), 0u);
    EXPECT_EQ(output.find("\t\tPackage and Corvexium are not compatible.\n\n") != std::string::npos, row.result == 1);
  }
}

// Only the firmware entry is rebuilt; the card's own flash image keeps the default board name
// "Corvexium", which the mismatch message quotes second.
TEST_F(PackageCard, TheFirmwareEntryMustNameTheCardsBoardAndOem) {
  struct Row {
    fw_test::FwFields fields;
    std::string expected;
  };
  fw_test::FwFields otherBoard;
  otherBoard.boardName = "Corvexium2";
  fw_test::FwFields otherOem;
  // Only the second byte from the top differs from the default 0x0E020500, and the message quotes
  // 02 and 03.
  otherOem.packageVersion = 0x0E030500;
  const Row rows[] = {
      {otherBoard,
       "\t\tThe specified package file is not compatible with the selected Corvexium. \n\t\tPackage Board Name   : "
       "Corvexium2 \n\t\tCorvexium Board Name : Corvexium\n\n"},
      {otherOem, "\t\tOEM Identifier 02 does not match to 03.\n\n"},
  };
  for (const Row& row : rows) {
    pkg_test::PkgFields fields = pkg_test::DefaultCardPackage();
    fields.entries[0].data = fw_test::FwImage(row.fields);
    std::vector<uint8_t> file = pkg_test::BuildPackage(fields);
    EXPECT_EQ(CheckPkgOemAndBoardName(file.data(), static_cast<uint32_t>(file.size())), 0u);
    // A mismatch returns 0, after the board-type line that every call prints.
    EXPECT_EQ(card().TakeOutput(), "\t\tPackage Type: 0x7, PCI SubSystem ID: 0x500\n\n" + row.expected);
  }
}

// The board names are compared whole, however long: names that differ
// only past their 16th character, or of which one is the other's start,
// are different boards.
TEST_F(PackageCard, BoardNamesAreComparedWhole) {
  // flash is the board name written into the card's image, package the one in the packaged
  // firmware; "CorvexiumBoard16" is exactly 16 characters long.
  struct Row {
    const char* flash;
    const char* package;
    uint32_t result;
  } rows[] = {
      {"CorvexiumBoard16-A", "CorvexiumBoard16-B", 0},
      {"CorvexiumBoard16", "CorvexiumBoard16-A", 0},
      {"CorvexiumBoard16-A", "CorvexiumBoard16", 0},
      {"CorvexiumBoard16-A", "CorvexiumBoard16-A", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.flash) + " / " + row.package);
    fw_test::FwFields flash;
    flash.boardName = row.flash;
    // Replaces the card's flash image, so both names in the comparison come from this row.
    model().images[1].bytes = fw_test::FwImage(flash);
    fw_test::FwFields packaged;
    packaged.boardName = row.package;
    pkg_test::PkgFields fields = pkg_test::DefaultCardPackage();
    fields.entries[0].data = fw_test::FwImage(packaged);
    std::vector<uint8_t> file = pkg_test::BuildPackage(fields);
    EXPECT_EQ(CheckPkgOemAndBoardName(file.data(), static_cast<uint32_t>(file.size())), row.result);
    std::string expected = "\t\tPackage Type: 0x7, PCI SubSystem ID: 0x500\n\n";
    // A match adds nothing after the board-type line; a mismatch prints the package's name first
    // and then the card's.
    if (row.result == 0) {
      expected += std::string("\t\tThe specified package file is not compatible with the selected Corvexium. \n") +
                  "\t\tPackage Board Name   : " + row.package + " \n\t\tCorvexium Board Name : " + row.flash +
                  "\n\n";
    }
    EXPECT_EQ(card().TakeOutput(), expected);
  }
}

}  // namespace
