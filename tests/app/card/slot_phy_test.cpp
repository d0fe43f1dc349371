// A module's phy taken off the bus and put back in SAS IO unit page 1's
// current copy, and what a command says when the reset that was to bring
// the phys back failed, against the emulated card.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/card/slot_phy.h"
#include "app/shell/program_state.h"
#include "card_fixture.h"

namespace {

// SAS IO unit page 1: the PhyFlags byte of phy p at 22 + 12 x p, bit 0x08
// takes the phy off the bus.
constexpr size_t PhyFlags(uint32_t phy) { return 22 + 12 * phy; }
constexpr uint8_t kPhyOff = 0x08;

class SlotPhy : public app_test::CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    SelectedController = 1;
  }
  // The phy's disable bit in one copy of page 1; a page the card never
  // changed is a new card's, with every phy on.
  bool Off(uint32_t slot, bool nvram = false) {
    const emu::ConfigPage* page = card_->model().FirstAdapter()->FindPage(15, 1, 0x10);
    if (page == nullptr) return false;
    const std::vector<uint8_t>& copy = nvram ? page->nvram : page->current;
    return (copy.at(PhyFlags(slot)) & kPhyOff) != 0;
  }
};

TEST_F(SlotPhy, TakesOffAndPutsBackTheCurrentCopyOnly) {
  ASSERT_EQ(SetSlotPhyDisabled(adapter_, 5, true), 0u);
  EXPECT_TRUE(Off(5));
  EXPECT_FALSE(Off(4));
  EXPECT_FALSE(Off(5, true));
  ASSERT_EQ(SetSlotPhyDisabled(adapter_, 5, false), 0u);
  EXPECT_FALSE(Off(5));
  EXPECT_EQ(card().TakeOutput(), "");
}

TEST_F(SlotPhy, AFailedResetPutsThePhysBackAndSaysTheCardNeedsItsReset) {
  bool takenOff[kCardModuleSlots] = {};
  for (uint32_t slot : {4u, 6u}) {
    ASSERT_EQ(SetSlotPhyDisabled(adapter_, slot, true), 0u);
    takenOff[slot] = true;
  }
  EXPECT_TRUE(RecoverFromFailedReset(adapter_, takenOff, true));
  EXPECT_FALSE(Off(4));
  EXPECT_FALSE(Off(6));
  EXPECT_EQ(card().TakeOutput(),
            "\nThe change is not in effect: the controller was not reset.\n"
            "The components taken off the bus are back on it.\n"
            "Their volume stays failed until the controller is reset.\n"
            "Reset the card (tessvarc -c 1 -reset), or restart the host.\n");
}

TEST_F(SlotPhy, APhyThatCannotBePutBackIsNamed) {
  bool takenOff[kCardModuleSlots] = {};
  ASSERT_EQ(SetSlotPhyDisabled(adapter_, 4, true), 0u);
  ASSERT_EQ(SetSlotPhyDisabled(adapter_, 7, true), 0u);
  takenOff[4] = takenOff[7] = true;
  card().TakeOutput();
  // The page's writes are refused; its reads still answer.
  emu::Fault refused;
  refused.kind = emu::FaultKind::kAnswer;
  refused.function = 0x04;
  refused.iocStatus = 0x0004;
  refused.pageType = 15;
  refused.pageNumber = 1;
  refused.extType = 0x10;
  refused.action = 2;  // write current
  card().ArmFault(refused);
  EXPECT_FALSE(RecoverFromFailedReset(adapter_, takenOff, false));
  EXPECT_TRUE(Off(4));
  EXPECT_TRUE(Off(7));
  std::string out = card().TakeOutput();
  EXPECT_NE(out.find("\nERROR : SSD slot 4 is left off the bus until the controller is reset.\n"), std::string::npos);
  EXPECT_NE(out.find("\nERROR : SSD slot 7 is left off the bus until the controller is reset.\n"), std::string::npos);
  EXPECT_EQ(out.find("back on it"), std::string::npos);
  EXPECT_EQ(out.find("volume"), std::string::npos);
  EXPECT_NE(out.find("\nThe change is not in effect: the controller was not reset.\n"), std::string::npos);
}

}  // namespace
