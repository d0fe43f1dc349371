// The module image kinds: the one -flashssd takes, its menu, and the
// further kinds the program knows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/modules/flash_ssd.h"
#include "emu/host/emulator.h"

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// RowsOf turns a table of ImageKind into option and text pairs, so that a whole table, including
// its order and length, can be compared in one expectation. N is deduced from the array's size.
template <size_t N>
Rows RowsOf(const ImageKind (&table)[N]) {
  Rows rows;
  for (const ImageKind& kind : table) rows.emplace_back(kind.option, kind.text);
  return rows;
}

TEST(ImageKinds, TablesHoldEachKindWithItsText) {
  // Every text ends in a newline. "-fw" is found in two tables, each with its own text.
  EXPECT_EQ(RowsOf(kImageKinds), (Rows{{"-fw", "SSD Flashware\n"}}));
  EXPECT_EQ(RowsOf(kModuleFileImageKinds), (Rows{{"-format", "SSD Low Level Format Command File\n"},
                                                 {"-id", "Identify Device Info File\n"},
                                                 {"-cdu", "SSD Configuration Info File\n"}}));
  EXPECT_EQ(RowsOf(kManufacturingImageKinds), (Rows{{"-mfb", "Manufacturing Image File\n"},
                                                    {"-fw", "Flashware Image File\n"},
                                                    {"-dcf", "Drive Configuration File\n"},
                                                    {"-mn", "Device Model Number\n"},
                                                    {"-sn", "Device Serial Number\n"},
                                                    {"-wwn", "Device World Wide Number\n"}}));
}

// The menu offers only the kind the command takes.
TEST(ImageKinds, MenuOffersTheCommandsKindOnly) {
  // Installing the default host gives the emulator whose output the menu writes to.
  emu::Emulator& card = emu::Install(emu::DefaultHost());
  // The call returns 1 for this menu of one row; the prompt's range "[1-1" follows from that
  // single kind.
  EXPECT_EQ(ShowImageKindMenu(), 1u);
  EXPECT_EQ(card.TakeOutput(), "\n1.  SSD Flashware\n\nSelect Operation [1-1 or 0:Quit]: ");
}

}  // namespace
