// -readraw: the words and the page address, the checks of what the module
// hands back (address fields, block tables), and the page read into its
// file against the emulated module's block tables.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/readraw/raw_page_address.h"
#include "app/readraw/read_raw.h"
#include "app/shell/command_operations.h"
#include "app/shell/memory_strings.h"
#include "app/shell/program_state.h"
#include "app_test_support.h"
#include "cardlib/libzk.h"
#include "emu/host/emulator.h"
#include "emu/modules/raw_flash.h"
#include "scratch_folder.h"

namespace {

using app_test::ScratchFolder;

constexpr uint8_t kSlot = 4;
// The SCT action code of a raw read; LastReadBlock looks only at actions that carry it.
constexpr uint16_t kRawRead = 0xC00C;
constexpr size_t kPageBytes = 16384;  // the default module's flash page

// Printed by each refused command-line parse; the tests look for it as a substring of the output.
const std::string kUsage =
    "Usage :\n  tessvarc  <-c controller #>  -readraw  <-p pageAddr(hex)>  <-s slotNum #>  <-f fileName>\n";

TEST(PageAddressTest, DecimalOrHexadecimal) {
  emu::Install(emu::DefaultHost());
  struct Case {
    const char* text;
    bool valid;
    uint32_t low;
    uint32_t high;
  };
  // Accepted addresses are split into 32-bit words. For example, 9999999999999999 is
  // 0x2386F26FC0FFFF, giving high 0x002386F2 and low 0x6FC0FFFF. A bare "0x" gives 0, while empty
  // text, a sign, a letter in a decimal or a 17th hex digit is refused.
  const Case cases[] = {
      {"0x3FFFFFFF", true, 0x3FFFFFFF, 0},
      {"0x100000000", true, 0, 1},
      {"1073741823", true, 0x3FFFFFFF, 0},
      {"9999999999999999", true, 0x6FC0FFFF, 0x002386F2},
      {"18446744073709551615", false, 0, 0},  // 20 digits: more than an address has
      {"18446744073709551616", false, 0, 0},
      {"0x", true, 0, 0},
      {"", false, 0, 0},
      {"12a", false, 0, 0},
      {"-1", false, 0, 0},
      {"0x1G", false, 0, 0},
      {"0x12345678123456789", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    uint32_t low = 0;
    uint32_t high = 0;
    EXPECT_EQ(ParsePageAddress(c.text, &low, &high), c.valid);
    // On a refusal the output words are not checked, so nothing may rely on them.
    if (c.valid) {
      EXPECT_EQ(low, c.low);
      EXPECT_EQ(high, c.high);
    }
  }
}

// Starts from an all-zero address and writes each value little-endian at its offset; for example,
// {kRBlock, 0x7FF} puts 0xFF and then 0x07 there.
RawPageAddress AddressWith(std::vector<std::pair<size_t, uint16_t>> fields) {
  RawPageAddress address{};
  for (auto [offset, value] : fields) {
    address.bytes[offset] = static_cast<uint8_t>(value);
    address.bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
  }
  return address;
}

TEST(BlockTablesTest, FieldsOutsideTheirPlaceAreRefused) {
  struct Case {
    size_t offset;
    uint16_t largest;  // the largest usable value
  };
  // Each field is refused at one past its largest value, so a one-bit field stops at 1 and the
  // R-block stops at 0x7FF.
  const Case cases[] = {{raw_address::kF14, 1}, {raw_address::kF20, 3}, {raw_address::kF8, 1},
                        {raw_address::kF10, 7}, {raw_address::kF12, 1}, {raw_address::kRBlock, 0x7FF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_TRUE(RawAddressFieldsUsable(AddressWith({{c.offset, c.largest}})));
    EXPECT_FALSE(RawAddressFieldsUsable(AddressWith({{c.offset, static_cast<uint16_t>(c.largest + 1)}})));
  }
  // The two other fields are not looked at.
  EXPECT_TRUE(RawAddressFieldsUsable(AddressWith({{18, 0xFFFF}, {0, 0xFFFF}})));
  // The index is a byte offset into a table of two-byte entries; with all five fields at their
  // largest it is 0x1FE.
  EXPECT_EQ(MappingTableIndex(AddressWith({{raw_address::kF12, 1}, {raw_address::kF10, 7}, {raw_address::kF8, 1},
                                           {raw_address::kF20, 3}, {raw_address::kF14, 1}})),
            0x1FEu);
  // F10 at 2 and F14 at 1 give 0x42, the entry that the next test plants.
  EXPECT_EQ(MappingTableIndex(AddressWith({{raw_address::kF10, 2}, {raw_address::kF14, 1}})), 0x42u);
}

TEST(BlockTablesTest, MappingEntriesBeyondTheBlocksAreNotFollowed) {
  emu::Emulator& card = emu::Install(emu::DefaultHost());
  std::vector<uint8_t> table(1024, 0);
  RawPageAddress address = AddressWith({{raw_address::kRBlock, 0x10}, {raw_address::kF10, 2}, {raw_address::kF14, 1}});
  table[0x42] = 0x00;
  // The entry is read little-endian, low byte at 0x42 and high byte at 0x43. That gives 0x800, one
  // past the largest R-block 0x7FF, so the entry is refused and the address stays on 0x10.
  table[0x43] = 0x08;  // 0x800
  EXPECT_FALSE(FollowMappingTable(&address, table.data(), table.size()));
  EXPECT_EQ(RBlockOf(address), 0x10);
  // A table of 0x43 bytes holds the entry's low byte but not its high byte, so the entry is
  // refused.
  EXPECT_FALSE(FollowMappingTable(&address, table.data(), 0x43));  // the entry lies past a short table
  table[0x43] = 0x07;                                               // 0x700
  EXPECT_TRUE(FollowMappingTable(&address, table.data(), table.size()));
  EXPECT_EQ(RBlockOf(address), 0x700);
  // Only the followed entry prints; the refusals print nothing.
  EXPECT_EQ(card.TakeOutput(), "Requested USER Block found Re-Mapped\nOld RBLOCK = 0x10, New RBLOCK = 0x700\n");
}

// The same setup as the panic log tests, but with no adapter handle. TearDown fails the test on
// any descriptor left open.
class ReadRawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    card_ = &emu::Install(emu::DefaultHost());
    app_test::ResetProgramState();
    ASSERT_EQ(LibZKOpen(), 1u);
    ASSERT_EQ(LibZKDiscoverAdapters(&ControllerCount), 0u);
    SelectedController = 1;
    card_->TakeOutput();
  }
  void TearDown() override {
    EXPECT_EQ(card_->OpenDescriptors(), 0);
    LibZKClose();
  }
  // The R-block field of the last raw read the module received (-1: none).
  int LastReadBlock() {
    int block = -1;
    for (const emu::SctActionRecord& a : card_->ModuleActivity(kSlot).sctActions) {
      // The R-block is bytes 16 and 17 of the action's sector, little-endian. A later read
      // overwrites an earlier one, so the last read wins.
      if (a.action == kRawRead) block = a.sector.at(16) | a.sector.at(17) << 8;
    }
    return block;
  }
  emu::Emulator* card_ = nullptr;
};

TEST_F(ReadRawTest, Words) {
  struct Case {
    std::vector<std::string> words;
    int parse;
  };
  // Words and flags match without regard to case, "-SLOT" works like "-s", and 2097152 is
  // 0x200000. Slot 260 is refused because it would wrap to 260 - 256 = 4, and a 512-character file
  // name is refused too.
  const Case cases[] = {
      {{"-readraw", "-p", "0x200000", "-s", "4", "-f", "page.bin"}, 0},
      {{"-READRAW", "-P", "2097152", "-SLOT", "4", "-F", "page.bin"}, 0},
      {{"-readraw", "-p", "0x200000", "-s", "4", "-f"}, 1},
      {{"-readraw", "-p", "0x200000", "-x", "4", "-f", "page.bin"}, 1},
      {{"-readraw", "-p", "0x20000G", "-s", "4", "-f", "page.bin"}, 1},
      {{"-readraw", "-p", "0x200000", "-s", "260", "-f", "page.bin"}, 1},  // would wrap to slot 4
      {{"-readraw", "-p", "0x200000", "-s", "4", "-f", std::string(512, 'a')}, 1},
  };
  for (const Case& c : cases) {
    // Every case has at least five words, so words[2] and words[4], the address and the slot,
    // label it.
    SCOPED_TRACE(c.words[2] + " " + c.words[4]);
    std::vector<std::string> words = c.words;
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    CommandContext context;
    EXPECT_EQ(ReadRawCommandParse(static_cast<int>(argv.size()), argv.data(), &context), c.parse);
    std::string output = card_->TakeOutput();
    if (c.parse == 0) {
      auto* request = context.params.As<ReadRawRequest>();
      EXPECT_EQ(request->addressLow, 0x200000u);
      EXPECT_EQ(request->addressHigh, 0u);
      EXPECT_EQ(request->slot, kSlot);
      EXPECT_STREQ(request->fileName, "page.bin");
    } else {
      EXPECT_NE(output.find(kUsage), std::string::npos) << output;
    }
  }
}

// An address has at most 16 digits, decimal as hexadecimal; the count
// of digits decides, not the value. A refused address stops the command on
// the command line with the usage text and at the prompt with the
// incorrect-entry message, and nothing else is printed.
TEST_F(ReadRawTest, AddressesOfAtMostSixteenDigits) {
  struct Case {
    const char* text;
    bool accepted;
    uint32_t low;
    uint32_t high;
    std::string parserLine;  // what the number's parser prints of its own
  };
  // 0xFFFFFFFFFFFFFFFF has 16 hex digits and fills both words. A leading 0 makes 17 digits, and
  // then the parser itself prints an error line before the usage.
  const Case cases[] = {
      {"9999999999999999", true, 0x6FC0FFFF, 0x002386F2, ""},
      {"0000000000000001", true, 1, 0, ""},
      {"10000000000000000", false, 0, 0, ""},
      {"00000000000000001", false, 0, 0, ""},
      {"18446744073709551615", false, 0, 0, ""},
      {"0xFFFFFFFFFFFFFFFF", true, 0xFFFFFFFF, 0xFFFFFFFF, ""},
      {"0x0FFFFFFFFFFFFFFFF", false, 0, 0, "\tERROR: String 0x0FFFFFFFFFFFFFFFF is not a valid number\n"},
  };
  const std::string prompt = "\nEnter Physical Page Address: ";
  const std::string incorrect = "\nUlvane Corvexium Management Utility: Incorrect number of command line parameters.\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> words = {"-readraw", "-p", c.text, "-s", "4", "-f", "page.bin"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    CommandContext fromWords;
    EXPECT_EQ(ReadRawCommandParse(static_cast<int>(argv.size()), argv.data(), &fromWords), c.accepted ? 0 : 1);
    EXPECT_EQ(card_->TakeOutput(), c.accepted ? "" : c.parserLine + kUsage);

    // Queues the answers to the three prompts: address, slot and file name.
    card_->SetInput(std::string(c.text) + "\n4\npage.bin\n");
    CommandContext asked;
    // Zero words and a null argv make the parser ask at the prompts.
    EXPECT_EQ(ReadRawCommandParse(0, nullptr, &asked), c.accepted ? 0 : 1);
    std::string output = card_->TakeOutput();
    if (!c.accepted) {
      // A refused address ends the prompts, so the slot and file name are never asked for.
      EXPECT_EQ(output, prompt + c.parserLine + incorrect);
      continue;
    }
    EXPECT_EQ(output, prompt + "\nEnter SSD Slot Number: \nEnter Save FileName: ");
    // Both routes must yield the same request.
    for (CommandContext* context : {&fromWords, &asked}) {
      auto* request = context->params.As<ReadRawRequest>();
      ASSERT_NE(request, nullptr);
      EXPECT_EQ(request->addressLow, c.low);
      EXPECT_EQ(request->addressHigh, c.high);
      EXPECT_EQ(request->slot, kSlot);
    }
  }
}

TEST_F(ReadRawTest, BlocksOfEachKind) {
  struct Case {
    const char* what;
    uint32_t low;
    uint32_t high;
    uint32_t result;
    int readBlock;  // the R-block the raw read went to (-1: none)
    std::string output;
  };
  const std::string refused = "System / Invalid Block requested. Choose a different block address\n";
  const std::string user = "\nRequested Block Type: USER\nNo Re-Mapped Blocks found\n";
  // Against the module's default tables, 0x00200000 reads R-block 0x20, and 0x00100000 is
  // re-mapped from 0x10 to 0x7F0. System, invalid and invalid-mapping blocks read nothing, and
  // neither do addresses past 0x3FFFFFFF or with a high word. Every case here expects result 0,
  // the refusals included.
  const Case cases[] = {
      {"user", 0x00200000, 0, 0, 0x20, user + "Reading Physical Page... Done\n"},
      {"system", 0x00020000, 0, 0, -1, "\nSystem Block requested by user: Access Denied\n" + refused},
      {"invalid", 0x00040000, 0, 0, -1, "\nInvalid Block requested by user: Access Denied\n" + refused},
      {"invalid mapping", 0x00050000, 0, 0, -1, "\nRequested Block Type: Invalid\n" + refused},
      {"re-mapped", 0x00100000, 0, 0, 0x7F0,
       "\nRequested Block Type: USER\nRequested USER Block found Re-Mapped\nOld RBLOCK = 0x10, New RBLOCK = "
       "0x7F0\nReading Physical Page... Done\n"},
      {"secure erase", 0x00110000, 0, 0, 0x11, user + "Reading Physical Page... Done\n"},
      {"last address", 0x3FFFFFFF, 0, 0, 0x7FF, user + "Reading Physical Page... Done\n"},
      {"past the range", 0x40000000, 0, 0, -1, "\nSupported address range for SSD <0x00000000 - 0x3FFFFFFF>\n"},
      {"a high word", 0x00200000, 1, 0, -1, "\nSupported address range for SSD <0x00000000 - 0x3FFFFFFF>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    // Clears the earlier cases' actions so that LastReadBlock sees only this case.
    card_->ModuleActivity(kSlot).sctActions.clear();
    EXPECT_EQ(ReadRawPage(c.low, c.high, kSlot, "page.bin"), c.result);
    EXPECT_EQ(card_->TakeOutput(), c.output);
    EXPECT_EQ(LastReadBlock(), c.readBlock);
    if (c.readBlock < 0) {
      EXPECT_TRUE(folder.Names().empty());
      continue;
    }
    // The expected page is the emulator's page for the same address with the R-block that was
    // actually read. A re-mapped case is therefore checked against block 0x7F0, not 0x10.
    std::vector<uint8_t> address = emu::RawPageAddressOf(c.low);
    address[16] = static_cast<uint8_t>(c.readBlock);
    address[17] = static_cast<uint8_t>(c.readBlock >> 8);
    // Only the bytes from 8 on are handed to the emulator's page lookup.
    std::vector<uint8_t> fields(address.begin() + 8, address.end());
    EXPECT_EQ(ScratchFolder::Read("page.bin"), emu::RawPage(*card_->Module(kSlot), fields));
  }
}

TEST_F(ReadRawTest, FailuresExitOneAndLeaveNoFile) {
  struct Case {
    const char* what;
    void (*arm)(emu::Emulator&);
    std::string output;
    rlim_t fileLimit = 0;  // bytes a file may take (0: no limit)
  };
  // The mapping case appends a block whose entry points to 0x900, past 0x7FF. The full-disk case
  // limits files to 4096 bytes, less than the 16384-byte page. The locked case fails at the
  // unlock, before anything else prints.
  const Case cases[] = {
      {"a mapping entry past the blocks",
       [](emu::Emulator& c) { c.Module(kSlot)->rawBlocks.push_back(emu::RawBlockModel{0x20, 4, 2, 0x900}); },
       "\nRequested Block Type: USER\nRead R-BLOCK Mapping Table FAILED\ngetBlockInfo failed!\n"
       "System / Invalid Block requested. Choose a different block address\n"},
      {"a full disk", [](emu::Emulator&) {},
       "\nRequested Block Type: USER\nNo Re-Mapped Blocks found\nReading Physical Page...Write failed for log file!\n",
       4096},
      {"a locked module", [](emu::Emulator& c) { c.LockModule(kSlot, true, "vexlock"); }, "LibZKSSDUnlock FAILED\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rebuilding the fixture for each case drops whatever the previous case armed and checks that
    // the previous case closed every descriptor.
    TearDown();
    SetUp();
    ScratchFolder folder;
    c.arm(*card_);
    // The limit is held in an optional so that it exists only when a case asks for it. It is reset
    // right after the call, so it covers the read alone.
    std::optional<app_test::FileSizeLimit> limit;
    if (c.fileLimit != 0) limit.emplace(c.fileLimit);
    // Any nonzero status counts as failure here.
    EXPECT_NE(ReadRawPage(0x00200000, 0, kSlot, "page.bin"), 0u);
    limit.reset();
    EXPECT_EQ(card_->TakeOutput(), c.output);
    EXPECT_TRUE(folder.Names().empty());
  }
}

// The page goes where the name the user gave points, as any tool writes a
// file: what stands there is written, not replaced (a FIFO stands for any
// file that is no regular one, a device included, which a test run as
// root must not risk), and no other name is touched. The name is the whole
// of it: no longer name is needed.
TEST_F(ReadRawTest, ThePageIsWrittenWhereTheNamePoints) {
  namespace fs = std::filesystem;
  const std::string longName(255, 'p');
  struct Case {
    const char* what;
    std::string name;
    void (*plant)();
    void (*check)();
  };
  const Case cases[] = {
      {"a file of the user's keeps its mode and its other link", "page.bin",
       [] {
         std::ofstream("page.bin") << "an older page";
         // A mode other than the default and a second hard link show whether the page went into
         // this same file.
         fs::permissions("page.bin", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         fs::create_hard_link("page.bin", "other.bin");
       },
       [] {
         EXPECT_EQ(fs::status("page.bin").permissions(),
                   fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         // Two links and the same bytes under both names mean the file was written in place, not
         // replaced by a new file.
         EXPECT_EQ(fs::hard_link_count("page.bin"), 2u);
         EXPECT_EQ(ScratchFolder::Read("other.bin"), ScratchFolder::Read("page.bin"));
       }},
      {"a file the user keeps beside it is left alone", "page.bin", [] { std::ofstream("page.bin.part") << "mine"; },
       [] { EXPECT_EQ(ScratchFolder::Read("page.bin.part"), std::vector<uint8_t>({'m', 'i', 'n', 'e'})); }},
      {"a link is written through", "link.bin",
       [] {
         std::ofstream("target.bin") << "old";
         fs::create_symlink("target.bin", "link.bin");
       },
       [] {
         EXPECT_TRUE(fs::is_symlink("link.bin"));
         // The link still exists, and the whole page went to its target.
         EXPECT_EQ(ScratchFolder::Read("target.bin").size(), kPageBytes);
       }},
      {"a FIFO stays a FIFO", "pipe", [] { ASSERT_EQ(mkfifo("pipe", 0600), 0); },
       [] { EXPECT_TRUE(fs::is_fifo("pipe")); }},
      {"the longest name a folder takes", longName, [] {}, [] {}},
  };
  const std::string done = "\nRequested Block Type: USER\nNo Re-Mapped Blocks found\nReading Physical Page... Done\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    c.plant();
    const std::vector<std::string> before = folder.Names();
    EXPECT_EQ(ReadRawPage(0x00200000, 0, kSlot, c.name.c_str()), 0u);
    EXPECT_EQ(card_->TakeOutput(), done);
    c.check();
    std::vector<std::string> after = before;
    // Only the cases that write a plain file add a name. Sorting and unique cover page.bin when it
    // was already planted before the read.
    if (c.name == "page.bin" || c.name == longName) after.push_back(c.name);
    std::sort(after.begin(), after.end());
    after.erase(std::unique(after.begin(), after.end()), after.end());
    EXPECT_EQ(folder.Names(), after);
    // is_regular_file follows a link, so link.bin's target is checked for its size too, while the
    // FIFO is skipped.
    if (fs::is_regular_file(c.name)) {
      EXPECT_EQ(ScratchFolder::Read(c.name).size(), kPageBytes);
    }
  }
}

TEST_F(ReadRawTest, AFileThatCannotBeCreated) {
  ScratchFolder folder;
  // The missing folder makes the open fail after the block was checked, so the error follows
  // "Reading Physical Page..." on a new line.
  EXPECT_EQ(ReadRawPage(0x00200000, 0, kSlot, "no-such-folder/page.bin"), 1u);
  EXPECT_EQ(card_->TakeOutput(),
            "\nRequested Block Type: USER\nNo Re-Mapped Blocks found\nReading Physical Page...\n"
            "Ulvane Corvexium Management Utility: Error opening a file. Name: no-such-folder/page.bin.\n");
}

}  // namespace
