// The guard before a format builds the volume again: every listed slot a
// place on the board, listed once, holding a module the run set out to
// change and left whole; the first slot that is not is named.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/format/format_outcome.h"
#include "card_fixture.h"

namespace {

constexpr uint32_t kBoardType7 = 7;
constexpr uint32_t kSubsystem = 0x0500;

// Modules 4 to 7 erased; with `op`, due their new size and given it.
ModuleOutcome Whole(bool op) {
  ModuleOutcome module;
  module.wanted = true;
  module.reached = true;
  module.eraseDue = true;
  module.erased = true;
  module.sizeDue = op;
  module.sized = op;
  return module;
}

struct SlotsCase {
  const char* what;
  std::vector<uint32_t> slots;
  void (*spoil)(ModuleOutcomes&);
  bool built;
  std::string said;
};

const std::string kUnread = "\nERROR: The SSD slot of a component could not be read: no volume was built.\n";
const std::string kSlot6NotFormatted =
    "\nERROR: The component in SSD slot 6 (\"Cage=2 Location=Upper\") was not formatted by this run: no volume was "
    "built over it.\n";

class VolumeSlots : public app_test::CardFixture {};

TEST_F(VolumeSlots, OnlyPlacesTheRunLeftWholeAreBuiltOn) {
  const std::vector<SlotsCase> cases = {
      {"every member whole", {4, 5, 6, 7}, [](ModuleOutcomes&) {}, true, ""},
      {"a module the run never set out to change", {4, 5, 6, 7},
       [](ModuleOutcomes& m) { m[6] = ModuleOutcome{}; }, false, kSlot6NotFormatted},
      {"a module reached but not erased", {4, 5, 6, 7}, [](ModuleOutcomes& m) { m[6].erased = false; }, false,
       kSlot6NotFormatted},
      {"a module erased but without its new size", {4, 5, 6, 7},
       [](ModuleOutcomes& m) {
         m[6].sizeDue = true;
         m[6].sized = false;
       },
       false, kSlot6NotFormatted},
      {"a device read without its slot", {4, 5, kSlotUnread, 7}, [](ModuleOutcomes&) {}, false, kUnread},
      {"slot 0, which board type 7 does not have", {4, 5, 0, 7}, [](ModuleOutcomes&) {}, false, kUnread},
      {"a slot listed twice", {4, 5, 5, 7}, [](ModuleOutcomes&) {}, false,
       "\nERROR: SSD slot 5 (\"Cage=1 Location=Lower\") is listed for the volume twice: no volume was built.\n"},
  };
  const SlotNames names = NamesOfSlots(kBoardType7, kSubsystem);
  for (bool op : {false, true}) {
    for (const SlotsCase& c : cases) {
      ModuleOutcomes modules;
      for (uint32_t slot = 4; slot < kCardModuleSlots; ++slot) modules[slot] = Whole(op);
      c.spoil(modules);
      EXPECT_EQ(VolumeSlotsFormatted(c.slots.data(), static_cast<uint32_t>(c.slots.size()), modules, names), c.built)
          << c.what << (op ? " (with -op)" : "");
      EXPECT_EQ(card().TakeOutput(), c.said) << c.what;
    }
  }
}

}  // namespace
