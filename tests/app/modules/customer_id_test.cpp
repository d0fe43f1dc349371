// The customer IDs of a module set for a firmware image and put back:
// which images ask for the change, and a refused configuration write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/modules/customer_id.h"
#include "card_fixture.h"
#include "emu/modules/module_images.h"
#include "tests/app/modules/ssd_fw_fixtures.h"

namespace {

// Every test works on the module in this slot: the handle comes from it in SetUp, and ModuleIds,
// SetModuleIds and Writes all reach its model through card() with this number.
constexpr uint8_t kSlot = 4;
// How the command names the module, as its slot was named when it began.
const SlotName kName{kSlot, 1, "Upper"};

// The fixture sets the module's two customer IDs through its configuration image, runs
// ModifyCustomerId or RestoreCustomerId with outputs preset to sentinels, and reads back the image
// and the count of configuration writes to see what each call did.
class CustomerId : public app_test::CardFixture {
 public:
  void SetUp() override {
    CardFixture::SetUp();
    // The base set-up must run first, because it provides adapter_ and the card; without a handle
    // for the slot the test stops here.
    ASSERT_EQ(LibZKGetSSDHandle(adapter_, kSlot, &ssd_), 0u);
  }
  // The main ID is read from bytes 1544 to 1547 of the image the emulator builds from the module,
  // and the sub ID from 1548 to 1551, each as a little-endian 32-bit word.
  std::pair<uint32_t, uint32_t> ModuleIds() {
    std::vector<uint8_t> image = emu::ConfigImage(*card().Module(kSlot));
    return {Le32(image, 1544), Le32(image, 1548)};
  }
  void SetModuleIds(uint32_t mainId, uint32_t subId) {
    emu::ModuleModel& module = *card().Module(kSlot);
    // Starting from the module's current image keeps every other byte of the configuration, so
    // only the two ID fields change.
    module.configImage = emu::ConfigImage(module);
    for (int i = 0; i < 4; ++i) {
      // Byte i is bits 8i to 8i+7, low byte first. For example, 148 = 0x94 gives 94 00 00 00 at
      // 1544 to 1547.
      module.configImage[1544 + i] = static_cast<uint8_t>(mainId >> (8 * i));
      module.configImage[1548 + i] = static_cast<uint8_t>(subId >> (8 * i));
    }
  }
  uint32_t Modify(const std::vector<uint8_t>& image) {
    changed_ = 0;
    // The value 0xEEEE is never an ID in these tests, so a previous ID still at 0xEEEE shows that
    // the call did not report it.
    previousMain_ = previousSub_ = 0xEEEE;
    return ModifyCustomerId(adapter_, ssd_, image.data(), static_cast<uint32_t>(image.size()), &changed_,
                            &previousMain_, &previousSub_, kName);
  }
  uint32_t Restore(uint32_t mainId, uint32_t subId) {
    // The entry is preset to an uncertain pair of sentinels, so the tests can see whether
    // RestoreCustomerId recorded what it read or wrote.
    held_ = {0xEEEE, 0xEEEE, false};
    return RestoreCustomerId(adapter_, ssd_, mainId, subId, &held_);
  }
  uint32_t Writes() { return card().ModuleActivity(kSlot).configWrites; }
  uint32_t ssd_ = 0;
  uint32_t changed_ = 0, previousMain_ = 0, previousSub_ = 0;
  KnownCustomerIds held_{};
};

using Ids = std::pair<uint32_t, uint32_t>;

TEST_F(CustomerId, OnlyTheTriggerIdsChangeAModuleThatDiffers) {
  struct Case {
    uint32_t imageMain, imageSub, moduleMain, moduleSub;
    bool changes;
  };
  // Images with main ID 103 or 148 change a module whose IDs differ from theirs. Main IDs 5 and
  // 104 leave the module as it was, even when its IDs differ.
  const Case cases[] = {
      {103, 7, 148, 2, true},    // the module takes the image's IDs
      {148, 9, 148, 2, true},    // the sub ID alone differs
      {103, 7, 103, 7, false},   // already the image's
      {5, 7, 148, 2, false},     // an image that asks for nothing
      {104, 7, 148, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.imageMain << "/" << c.imageSub << " on " << c.moduleMain);
    SetModuleIds(c.moduleMain, c.moduleSub);
    // Each case resets the count, so Writes counts only this case's Modify.
    card().ModuleActivity(kSlot).configWrites = 0;
    app_test::SsdFwImage spec;
    spec.mainId = c.imageMain;
    spec.subId = c.imageSub;
    EXPECT_EQ(Modify(app_test::BuildSsdFwImage(spec)), 0u);
    EXPECT_EQ(changed_, c.changes ? 1u : 0u);
    // The previous IDs are what the module held before the call, and they are reported whether or
    // not it changed.
    EXPECT_EQ(Ids(previousMain_, previousSub_), Ids(c.moduleMain, c.moduleSub));
    EXPECT_EQ(Writes(), c.changes ? 1u : 0u);
    EXPECT_EQ(ModuleIds(), c.changes ? Ids(c.imageMain, c.imageSub) : Ids(c.moduleMain, c.moduleSub));
    EXPECT_EQ(card().TakeOutput(), "");
  }
  // And back.
  EXPECT_EQ(Restore(148, 2), 0u);
  // The last case left the module at 148/2. Restore still writes those IDs and records them in
  // held_ as certain.
  EXPECT_EQ(ModuleIds(), Ids(148, 2));
  EXPECT_EQ(Ids(held_.mainId, held_.subId), Ids(148, 2));
  EXPECT_TRUE(held_.certain);
}

TEST_F(CustomerId, ARefusedWriteIsFailureEvenWhenTheIdsCameBack) {
  // The three tries of the change are refused; the restore's write goes in.
  card().Module(kSlot)->configWriteRefusals = 3;
  // The call fails even though the restore put 148/2 back: a refused change is reported as
  // failure, and changed_ stays 0.
  EXPECT_NE(Modify(app_test::BuildSsdFwImage()), 0u);
  EXPECT_EQ(changed_, 0u);
  EXPECT_EQ(ModuleIds(), Ids(148, 2));
  EXPECT_EQ(card().TakeOutput(),
            "\nERROR : Error in SSD write configuration. Trying to restore original main & sub customer ID... \n"
            "\nUlvane Corvexium Management Utility: Restored original main and sub customer ID successfully. \n");

  // With -1, the restore's write is refused too, as the output shows, and both failure lines are
  // printed.
  card().Module(kSlot)->configWriteRefusals = -1;
  EXPECT_NE(Modify(app_test::BuildSsdFwImage()), 0u);
  EXPECT_EQ(ModuleIds(), Ids(148, 2));
  EXPECT_EQ(card().TakeOutput(),
            "\nERROR : Error in SSD write configuration. Trying to restore original main & sub customer ID... \n"
            "\nERROR : Failed to restore Main and Sub Customer Id.\n"
            "\nERROR : Failed to restore original main and sub customer ID.\n");
  // A restore on its own prints only its own failure line.
  EXPECT_NE(Restore(1, 2), 0u);
  EXPECT_EQ(card().TakeOutput(), "\nERROR : Failed to restore Main and Sub Customer Id.\n");
  // The refused write may have gone in: the module holds what was read or
  // the IDs it was given.
  EXPECT_EQ(Ids(held_.mainId, held_.subId), Ids(148, 2));
  // Because the refused write may have gone in, held_ is marked uncertain, and the report below
  // says "may be left" rather than "is left".
  EXPECT_FALSE(held_.certain);
  // The report gives the held IDs against the IDs to be restored, along with the slot, cage and
  // location from kName.
  ReportCustomerIdsNotRestored(held_, 1, 2, kName);
  EXPECT_EQ(card().TakeOutput(),
            "\nERROR : Failed to restore original main and sub customer ID.\n"
            "\nERROR : The module in SSD slot 4 (Cage: 1, Location: Upper) may be left with main customer ID 148 "
            "and sub customer ID 2 instead of its original 1 and 2.\n");
}

TEST_F(CustomerId, ALockedModuleOrAShortImageIsNotTouched) {
  // An image cut inside its revision is refused before any SCT action reaches the module, and
  // nothing is printed.
  EXPECT_NE(Modify(app_test::BuildSsdFwImage({}, app_test::SsdFwCorruption::kCutInRevision)), 0u);
  EXPECT_EQ(card().TakeOutput(), "");
  EXPECT_TRUE(card().ModuleActivity(kSlot).sctActions.empty());

  // With the module locked, Modify fails at the unlock step, before it reads or writes anything.
  card().LockModule(kSlot, true, "vexlock");
  EXPECT_NE(Modify(app_test::BuildSsdFwImage()), 0u);
  EXPECT_EQ(card().TakeOutput(), "\nERROR : Error in LibZKSSDUnlock.\n");
  // The entry is preset to IDs known for certain. The restore fails at unlock, so it must leave
  // them as they are.
  held_ = {103, 7, true};
  EXPECT_NE(RestoreCustomerId(adapter_, ssd_, 148, 2, &held_), 0u);
  EXPECT_EQ(card().TakeOutput(), "\nERROR : Error in LibZKSSDUnlock.\n");
  // Nothing was read or written: what the module was known to hold stands.
  EXPECT_EQ(Ids(held_.mainId, held_.subId), Ids(103, 7));
  EXPECT_TRUE(held_.certain);
  ReportCustomerIdsNotRestored(held_, 148, 2, kName);
  EXPECT_EQ(card().TakeOutput(),
            "\nERROR : Failed to restore original main and sub customer ID.\n"
            "\nERROR : The module in SSD slot 4 (Cage: 1, Location: Upper) is left with main customer ID 103 and "
            "sub customer ID 7 instead of its original 148 and 2.\n");
  // Across the whole test, not one configuration write reached the module.
  EXPECT_EQ(Writes(), 0u);
}

}  // namespace
