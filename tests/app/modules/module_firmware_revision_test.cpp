// Whether a module already runs an image's firmware revision: IDENTIFY's
// revision (each word's characters high byte first) against the image's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/modules/module_firmware_revision.h"
#include "card_fixture.h"
#include "ssd_fw_fixtures.h"

namespace {

class FirmwareRevision : public app_test::CardFixture {
 protected:
  std::vector<uint8_t> Image(const std::string& revision) {
    app_test::SsdFwImage spec;
    spec.revision = revision;
    return app_test::BuildSsdFwImage(spec);
  }
};

TEST_F(FirmwareRevision, ComparesTheRevisionInReadingOrder) {
  card().Module(5)->firmware = "ZK0301AB";
  struct Case {
    const char* imageRevision;
    bool differs;
  } cases[] = {
      {"ZK0301AB", false},
      {"ZK0301AC", true},  // the last character counts
      {"YK0301AB", true},  // and the first
      {"KZ3010BA", true},  // the characters as IDENTIFY carries them, unswapped, are another revision
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.imageRevision);
    card().ClearLog();
    std::vector<uint8_t> image = Image(c.imageRevision);
    EXPECT_EQ(SsdFwRevisionDiffers(adapter_, 5, image.data(), static_cast<uint32_t>(image.size())), c.differs);
    EXPECT_EQ(card().ModuleActivity(5).commands.back().command, 0xEC);
  }
}

// What cannot be told is no difference: no module, IDENTIFY refused, an
// image too short to hold a revision (which is then not read past its end).
TEST_F(FirmwareRevision, WhatCannotBeToldIsNoDifference) {
  card().Module(5)->firmware = "ZK0301AB";
  std::vector<uint8_t> other = Image("ZK0399ZZ");
  const uint32_t size = static_cast<uint32_t>(other.size());
  ASSERT_TRUE(SsdFwRevisionDiffers(adapter_, 5, other.data(), size));
  EXPECT_FALSE(SsdFwRevisionDiffers(adapter_, 0, other.data(), size));  // no module in slot 0 of this board
  EXPECT_FALSE(SsdFwRevisionDiffers(adapter_, 9, other.data(), size));
  for (auto cut : {app_test::SsdFwCorruption::kEmpty, app_test::SsdFwCorruption::kCutBeforeRevision,
                   app_test::SsdFwCorruption::kCutInRevision}) {
    app_test::SsdFwImage spec;
    spec.revision = "ZK0399ZZ";
    std::vector<uint8_t> shortImage = app_test::BuildSsdFwImage(spec, cut);
    EXPECT_FALSE(SsdFwRevisionDiffers(adapter_, 5, shortImage.data(), static_cast<uint32_t>(shortImage.size())))
        << shortImage.size();
  }
  EXPECT_FALSE(SsdFwRevisionDiffers(adapter_, 5, nullptr, size));
  card().SetModuleRefusing(5, true);
  EXPECT_FALSE(SsdFwRevisionDiffers(adapter_, 5, other.data(), size));
}

}  // namespace
