// Board types, the cage and location of a slot, and the card state, from
// the table and from the card's own pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/card/board_type.h"
#include "app/card/card_state.h"
#include "app/shell/program_state.h"
#include "app/card/slot_naming.h"
#include "app_test_support.h"
#include "card_fixture.h"

namespace {

// The cage and location name one slot is expected to report.
struct Place {
  uint32_t cage;
  const char* location;
};

// U and L give upper and lower places in a cage; N is cage 0 with "Unknown", which every slot
// outside a layout reports.
constexpr Place U(uint32_t cage) { return {cage, "Upper"}; }
constexpr Place L(uint32_t cage) { return {cage, "Lower"}; }
constexpr Place N = {0, "Unknown"};

// Expected cage and location for slots 0 to 8 of each board type and subsystem ID. Type 0, types 5
// and 13 at subsystem 0x0500, and any slot marked N name no cage.
TEST(SlotTable, EveryBoardTypeAndSlot) {
  struct Row {
    uint32_t boardType;
    uint32_t subsystem;
    Place slots[9];  // slots 0 to 8
  };
  const Row rows[] = {
      {1, 0x0000, {L(1), U(1), L(2), N, U(2), L(3), U(3), N, N}},
      {2, 0x017E, {L(1), U(1), L(2), N, U(2), L(3), U(3), N, N}},
      {3, 0x0200, {U(1), L(1), U(2), L(2), U(3), L(3), U(4), L(4), N}},
      {4, 0x0300, {L(1), U(1), L(2), U(2), N, N, N, N, N}},
      {5, 0x0500, {N, N, N, N, N, N, N, N, N}},
      {6, 0x1000, {U(1), L(1), U(2), L(2), U(3), L(3), N, N, N}},
      {7, 0x0500, {N, N, N, N, U(1), L(1), U(2), L(2), N}},
      {8, 0x0500, {N, N, N, N, U(1), L(1), U(2), L(2), N}},
      {9, 0x0500, {L(1), U(1), U(2), L(2), L(3), U(3), U(4), L(4), N}},
      {10, 0x0500, {N, N, L(1), L(1), L(2), L(2), L(3), L(3), N}},
      {11, 0x0500, {N, N, N, N, U(1), L(1), U(2), L(2), N}},
      {12, 0x0500, {N, N, N, N, U(1), L(1), U(2), L(2), N}},
      {13, 0x0500, {N, N, N, N, N, N, N, N, N}},
      {0, 0x0500, {N, N, N, N, N, N, N, N, N}},
      // The unconfigured card's subsystem ID gives every board type from 4
      // on the type-4 layout; types 1 to 3 keep their own.
      {1, 0x0072, {L(1), U(1), L(2), N, U(2), L(3), U(3), N, N}},
      {3, 0x0072, {U(1), L(1), U(2), L(2), U(3), L(3), U(4), L(4), N}},
      {5, 0x0072, {L(1), U(1), L(2), U(2), N, N, N, N, N}},
      {6, 0x0072, {L(1), U(1), L(2), U(2), N, N, N, N, N}},
      {9, 0x0072, {L(1), U(1), L(2), U(2), N, N, N, N, N}},
  };
  // All nine slots of every row are checked, and the trace names the board, subsystem and slot of
  // any failure.
  for (const Row& row : rows) {
    for (uint16_t slot = 0; slot < 9; ++slot) {
      SCOPED_TRACE("board " + std::to_string(row.boardType) + " subsystem " + std::to_string(row.subsystem) +
                   " slot " + std::to_string(slot));
      EXPECT_EQ(CageOfSlot(row.boardType, row.subsystem, slot), row.slots[slot].cage);
      EXPECT_STREQ(LocationOfSlot(row.boardType, row.subsystem, slot), row.slots[slot].location);
    }
  }
  // A slot far past the table names no cage.
  EXPECT_EQ(CageOfSlot(9, 0x0500, 0xFFFF), 0u);
}

// As the table shows, the high byte of the subsystem ID picks the type: 0x00 gives 1, 0x01 gives
// 2, 0x02 gives 3, 0x03 gives 4, 0x05 gives 7 and 0x10 gives 6. 0x04, 0x20 and 0xFF give 0.
TEST(SlotTable, BoardTypeFromTheSubsystemId) {
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0x0000, 1}, {0x00FF, 1}, {0x0100, 2}, {0x017E, 2}, {0x0200, 3}, {0x0300, 4}, {0x0400, 0},
      {0x0500, 7}, {0x05A5, 7}, {0x1000, 6}, {0x0072, 1}, {0x2000, 0}, {0xFF00, 0},
  };
  for (const auto& [subsystem, type] : cases) EXPECT_EQ(BoardTypeFromSubsystemId(subsystem), type) << subsystem;
}

// Only board type 1 together with a subsystem ID equal to 0x7E as a whole is true, so 0x017E is
// false even though its low byte is 0x7E.
TEST(SlotTable, BoardType1WithSubsystemId7E) {
  struct Case {
    uint32_t boardType;
    uint32_t subsystem;
    bool both;
  } cases[] = {
      {1, 0x7E, true},   {1, 0x007E, true}, {1, 0x017E, false},  // the whole ID, not its low byte
      {2, 0x7E, false},  {0, 0x7E, false},  {1, 0x72, false},
      {1, 0x0000, false}, {7, 0x0500, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsBoardType1Ssid7E(c.boardType, c.subsystem), c.both) << c.boardType << " " << c.subsystem;
  }
}

// SetUp is empty, so no card exists until StartWith builds one; each test chooses its own
// settings.
class BoardOfTheCard : public app_test::CardFixture {
 protected:
  void SetUp() override {}
  // The default card with these settings, its pages made from them.
  void StartWith(uint8_t boardType, uint16_t subsystem, uint32_t boardFlags = 0) {
    emu::HostModel host = emu::DefaultHost();
    emu::AdapterModel& a = *host.FirstAdapter();
    a.boardType = boardType;
    a.subsystemDeviceId = subsystem;
    a.boardFlags = boardFlags;
    // The pages are rebuilt after the settings change so that page 10 reflects the new board type
    // and flags.
    a.pages = emu::DefaultPages(a);
    Start(std::move(host));
    SelectedController = 1;
  }
  // All three copies of page 10 are changed, so the edit is seen whichever copy a read asks for.
  void EditPage10(size_t offset, uint8_t value) {
    emu::ConfigPage* page = model().FindPage(9, 10);
    ASSERT_NE(page, nullptr);
    for (std::vector<uint8_t>* copy : {&page->current, &page->defaults, &page->nvram}) copy->at(offset) = value;
  }
};

// Board type 9 comes from the page, and slot 3 is in cage 2, lower, as in the table's type 9 row.
TEST_F(BoardOfTheCard, FromTheManufacturingPageOrTheSubsystemId) {
  StartWith(9, 0x0500);
  EXPECT_EQ(GetBoardType(0), 9u);
  EXPECT_EQ(SlotToCage(3), 2u);
  EXPECT_STREQ(SlotToLocation(3), "Lower");

  // A page type of 0 falls back to the subsystem ID: 0x017E gives type 2, where slot 3 names no
  // cage and slot 6 is cage 3, upper.
  StartWith(0, 0x017E);
  EXPECT_EQ(GetBoardType(0), 2u);
  EXPECT_EQ(SlotToCage(3), 0u);
  EXPECT_STREQ(SlotToLocation(3), "Unknown");
  EXPECT_EQ(SlotToCage(6), 3u);
  EXPECT_STREQ(SlotToLocation(6), "Upper");

  // With subsystem 0x0072, type 6 takes the type-4 layout, so slot 4 names no cage and slot 3 is
  // cage 2.
  StartWith(6, 0x0072);
  EXPECT_EQ(SlotToCage(4), 0u);
  EXPECT_EQ(SlotToCage(3), 2u);
  EXPECT_EQ(card().TakeOutput(), "");
}

// Without the signature at byte 4 the board type is 0. SlotToCage and SlotToLocation then each
// print their own message.
TEST_F(BoardOfTheCard, AnUnknownBoardNamesNoCageAndSaysSo) {
  StartWith(7, 0x0500);
  // A page without its signature gives no board type.
  EditPage10(4, 0x00);
  EXPECT_EQ(GetBoardType(0), 0u);
  EXPECT_EQ(SlotToCage(4), 0u);
  EXPECT_EQ(card().TakeOutput(), "\n\n Invalid Board Type \n\n");
  EXPECT_STREQ(SlotToLocation(4), "Unknown");
  EXPECT_EQ(card().TakeOutput(), "\n Invalid Board Type PE\n\n");

  // A page too short for byte 5 gives none either.
  StartWith(7, 0x0500);
  // A page of 4 bytes ends before byte 5, so it gives no board type either.
  card().CutPage(9, 10, 0, 4);
  EXPECT_EQ(GetBoardType(0), 0u);

  // A card that is not there: cage 0 and "Unknown" without a word.
  StartWith(7, 0x0500);
  // Controller 2 is not on the card, so both calls return their defaults and print nothing.
  SelectedController = 2;
  EXPECT_EQ(SlotToCage(4), 0u);
  EXPECT_STREQ(SlotToLocation(4), "Unknown");
  EXPECT_EQ(card().TakeOutput(), "");
}

// Among the flags tried, only values with bit 0x01 set and bit 0x02 clear (0x01 and 0x21) mean
// unconfigured. Subsystem 0x0072 means unconfigured even with flags 0.
TEST_F(BoardOfTheCard, CardStateFromTheBoardFlags) {
  struct Case {
    uint16_t subsystem;
    uint32_t flags;
    bool unconfigured;
  };
  const Case cases[] = {
      {0x0500, 0x00, false}, {0x0500, 0x01, true}, {0x0500, 0x21, true}, {0x0500, 0x03, false},
      {0x0500, 0x02, false}, {0x0072, 0x00, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    StartWith(7, c.subsystem, c.flags);
    // The flag starts as the opposite of the expected result, so each case proves that
    // CheckCardState writes it.
    bool flag = !c.unconfigured;
    EXPECT_EQ(CheckCardState(&flag), 0u);
    EXPECT_EQ(flag, c.unconfigured);
  }
  EXPECT_EQ(card().TakeOutput(), "");

  // The subsystem ID alone decides: page 10 is not read.
  StartWith(7, 0x0072);
  card().RemovePage(9, 10);
  bool flag = false;
  EXPECT_EQ(CheckCardState(&flag), 0u);
  EXPECT_TRUE(flag);

  const std::string notProper = app_test::kTitle + ": Corvexium is not in a proper state.\n";
  // A card that needs page 10 and lacks it returns 1, leaves the flag false and prints the state
  // message.
  StartWith(7, 0x0500, 1);
  card().RemovePage(9, 10);
  EXPECT_EQ(CheckCardState(&flag), 1u);
  EXPECT_FALSE(flag);
  EXPECT_EQ(card().TakeOutput(), notProper);
  // A page that ends before the flags word is no answer.
  card().ClearFaults();
  card().CutPage(9, 10, 0, 24);
  EXPECT_EQ(CheckCardState(&flag), 1u);
  EXPECT_EQ(card().TakeOutput(), notProper);

  // An absent controller returns a nonzero result and prints the controller-information message.
  SelectedController = 2;
  EXPECT_NE(CheckCardState(&flag), 0u);
  EXPECT_EQ(card().TakeOutput(), app_test::Message("Failed getting controller information."));
}

// When given a SlotNames, CheckCardState fills in each slot's number, cage and location from the
// page 10 it read.
TEST_F(BoardOfTheCard, CardStateNamesTheSlotsFromThePageItRead) {
  struct Case {
    uint8_t boardType;
    uint16_t subsystem;
    uint32_t slot;
    uint32_t cage;
    const char* location;
  };
  const Case cases[] = {
      {9, 0x0500, 3, 2, "Lower"},    {0, 0x017E, 6, 3, "Upper"}, {0, 0x017E, 3, 0, "Unknown"},
      {6, 0x0072, 1, 1, "Upper"},    {6, 0x0072, 4, 0, "Unknown"}, {7, 0x0500, 7, 2, "Lower"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.boardType) + " " + std::to_string(c.subsystem) + " " + std::to_string(c.slot));
    StartWith(c.boardType, c.subsystem);
    bool flag = false;
    SlotNames names{};
    EXPECT_EQ(CheckCardState(&flag, &names), 0u);
    // What the card answered then names the slot, whatever it answers later.
    card().RemovePage(9, 10);
    EXPECT_EQ(names.slot[c.slot].slot, c.slot);
    EXPECT_EQ(names.slot[c.slot].cage, c.cage);
    EXPECT_STREQ(names.slot[c.slot].location, c.location);
  }
  EXPECT_EQ(card().TakeOutput(), "");
}

}  // namespace
