// The log commands' paths for a module that speaks SAS: -getsmartlog's
// error history file (buffer 16) and -paniclog's query, extract (buffer
// 17) and erase, each against the module in slot 7 of the SAS card: what
// the module received, what was printed, what the files hold, and the
// failures (the module refuses: its message, no file).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/card/module_scsi.h"
#include "app/logs/smart_log_collect.h"
#include "app/card/slot_naming.h"
#include "app/paniclog/panic_log.h"
#include "emu/modules/panic_slots.h"
#include "sas_fixture.h"
#include "scratch_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using app_test::ScratchFolder;

class SasLogs : public app_test::SasCard {
 protected:
  void SetUp() override { StartSas(app_test::SasOnlyHost()); }
  SmartLogSlot Slot() {
    if (!names_) names_.emplace();
    return SmartLogSlot{&*names_, adapter_, ssd_, kSasSlot, 2, "Lower"};
  }
  std::optional<SlotNamer> names_;
  // What buffer 17 holds: the dumps of the panic slots that hold one.
  Bytes PanicHistory() {
    Bytes all;
    for (uint32_t slot : {0u, 1u, 3u}) {
      Bytes dump = emu::PanicDump(*card().Module(kSasSlot), slot);
      all.insert(all.end(), dump.begin(), dump.end());
    }
    all.resize(kErrorHistorySize, 0);
    return all;
  }
  const Bytes kReadHistory16 = {0x3C, 0x1C, 0x10, 0, 0, 0, 0x08, 0x00, 0x00, 0};
  const Bytes kReadHistory17 = {0x3C, 0x1C, 0x11, 0, 0, 0, 0x08, 0x00, 0x00, 0};
};

// The virtual clock's start, 2024-06-01 12:00:00, in the name's date stamp.
const std::string kSmartLogName = "SAS_SMARTLog_slot07_cage02_Lower_ZKM2406A0107_01062024_120000.bin";

TEST_F(SasLogs, GetSmartLogWritesTheErrorHistory) {
  ScratchFolder folder;
  GetSmartLogOptions options{};
  options.allSlots = 1;
  bool stop = false;
  EXPECT_TRUE(CollectSasLog(Slot(), options, &stop));
  EXPECT_FALSE(stop);
  EXPECT_EQ(card().TakeOutput(),
            "Successfully extracted Event log for SSD = 0007 Cage = 02 Location = Lower\n");
  ASSERT_EQ(folder.Names(), std::vector<std::string>{kSmartLogName});
  Bytes file = ScratchFolder::Read(kSmartLogName);
  ASSERT_EQ(file.size(), kErrorHistorySize);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 39), "EVENT LOG module 7 serial ZKM2406A0107\n");
  EXPECT_EQ(Bytes(file.begin() + 1024, file.end()), Bytes(kErrorHistorySize - 1024, 0));
  // The name's serial number is the unit serial number page; the history is buffer 16.
  EXPECT_EQ(Cdbs({0x3C}), std::vector<Bytes>{kReadHistory16});
  EXPECT_EQ(Cdbs({0x12}), (std::vector<Bytes>{{0x12, 0x01, 0x80, 0x00, 0x18, 0x00}}));
}

TEST_F(SasLogs, GetSmartLogIntoAFolder) {
  ScratchFolder folder;
  std::filesystem::create_directory("logs");
  GetSmartLogOptions options{};
  std::snprintf(options.path, sizeof options.path, "logs");
  bool stop = false;
  EXPECT_TRUE(CollectSasLog(Slot(), options, &stop));
  EXPECT_EQ(ScratchFolder::Read("logs/" + kSmartLogName).size(), kErrorHistorySize);
}

TEST_F(SasLogs, GetSmartLogRefused) {
  ScratchFolder folder;
  GetSmartLogOptions options{};
  // The history cannot be read: its message, no file, the command goes on.
  Refuse(0x3C);
  bool stop = false;
  EXPECT_FALSE(CollectSasLog(Slot(), options, &stop));
  EXPECT_FALSE(stop);
  EXPECT_EQ(card().TakeOutput(), "Failed to get Event log for Cage 02 Location = Lower\n");
  EXPECT_TRUE(folder.Names().empty());
  // The serial number for the name cannot be read: the command gives up.
  Refuse(0x12);
  Mark();
  EXPECT_FALSE(CollectSasLog(Slot(), options, &stop));
  EXPECT_TRUE(stop);
  EXPECT_EQ(card().TakeOutput(), "Failed to generate file name for SSD at Cage 02 Location = Lower\n");
  EXPECT_TRUE(Cdbs({0x3C}).empty());
  EXPECT_TRUE(folder.Names().empty());
  // The file cannot be created: the command gives up, the module is not asked.
  card().Module(kSasSlot)->sense.checkConditionTimes = 0;
  std::snprintf(options.path, sizeof options.path, "missing");
  Mark();
  stop = false;
  EXPECT_FALSE(CollectSasLog(Slot(), options, &stop));
  EXPECT_TRUE(stop);
  EXPECT_EQ(card().TakeOutput(),
            app_test::Message("Error opening a file. Name: missing/" + kSmartLogName + "."));
  EXPECT_TRUE(Cdbs({0x3C}).empty());
}

TEST_F(SasLogs, GetSmartLogOnAFullDiskLeavesNoFile) {
  ScratchFolder folder;
  app_test::FileSizeLimit limit(4096);
  GetSmartLogOptions options{};
  bool stop = false;
  EXPECT_FALSE(CollectSasLog(Slot(), options, &stop));
  EXPECT_EQ(card().TakeOutput(), "Failed writing Event logs from Cage 02 Location = Lower\n");
  EXPECT_TRUE(folder.Names().empty());
}

TEST_F(SasLogs, PanicQueryPrintsTheDirectory) {
  EXPECT_EQ(QuerySasPanics(adapter_), 0u);
  // The directory of buffers 0x10 (1024 bytes) and 0x11 (5309).
  EXPECT_EQ(card().TakeOutput(),
            "\n\n ______________________________ \n|    ERROR HISTORY (SSD #7)    |\n|"
            "______________________________|\n|   ENTRY ID   |   SIZE(Bytes) |\n|______________________________|\n"
            "|     0x10     |    0x400    |\n|______________________________|\n"
            "|     0x11     |    0x14BD    |\n|______________________________|\n");
  EXPECT_EQ(Cdbs(), (std::vector<Bytes>{{0x3C, 0x1C, 0x01, 0, 0, 0, 0x00, 0x08, 0x28, 0}}));
  Refuse(0x3C);
  EXPECT_EQ(QuerySasPanics(adapter_), 1u);
  EXPECT_EQ(card().TakeOutput(), "Failed querying panic for Cage = 02 Location = Lower\n");
}

TEST_F(SasLogs, PanicExtractWritesBuffer17) {
  ScratchFolder folder;
  EXPECT_EQ(ExtractSasPanics(adapter_), 0u);
  EXPECT_EQ(card().TakeOutput(), "Successfully extracted Panic log for SSD = 07 Cage = 02 Location = Lower\n");
  // Cage, location, the unit serial number and the card's SAS address
  // 0x500605B00C8A4D10, its high and low words in "%x" each.
  const std::string name = "02_Lower_ZKM2406A0107_500605b0c8a4d10.bin";
  ASSERT_EQ(folder.Names(), std::vector<std::string>{name});
  EXPECT_TRUE(ScratchFolder::Read(name) == PanicHistory());
  EXPECT_EQ(Cdbs({0x3C}), std::vector<Bytes>{kReadHistory17});
}

TEST_F(SasLogs, PanicExtractRefused) {
  ScratchFolder folder;
  Refuse(0x3C);
  EXPECT_EQ(ExtractSasPanics(adapter_), 1u);
  char handle[16];
  std::snprintf(handle, sizeof handle, "%04x", ssd_);
  EXPECT_EQ(card().TakeOutput(), "Failed to Extract Panic log from SSD " + std::string(handle) + "\n");
  EXPECT_TRUE(folder.Names().empty());
  Refuse(0x12);
  EXPECT_EQ(ExtractSasPanics(adapter_), 1u);
  EXPECT_EQ(card().TakeOutput(), "Could not get SAS Drive Unique ID\n");
  EXPECT_TRUE(folder.Names().empty());
  card().Module(kSasSlot)->sense.checkConditionTimes = 0;
  app_test::FileSizeLimit limit(4096);
  EXPECT_EQ(ExtractSasPanics(adapter_), 1u);
  EXPECT_EQ(card().TakeOutput(), "Failed writing Panic logs for Cage 02 Location = Lower\n");
  EXPECT_TRUE(folder.Names().empty());
}

TEST_F(SasLogs, PanicEraseReleasesTheHistory) {
  EXPECT_EQ(EraseSasPanics(adapter_), 0u);
  EXPECT_EQ(card().TakeOutput(),
            "Cage = 02 Location = Lower, checking for valid panics...\n"
            "Successfully erased panic for Cage = 02 Location = Lower\n");
  EXPECT_EQ(Cdbs(), (std::vector<Bytes>{{0x3C, 0x1C, 0xFF, 0, 0, 0, 0, 0, 0, 0}}));
  Refuse(0x3C);
  EXPECT_EQ(EraseSasPanics(adapter_), 1u);
  EXPECT_EQ(card().TakeOutput(),
            "Cage = 02 Location = Lower, checking for valid panics...\n"
            "Failed erasing panic for Cage = 02 Location = Lower\n");
}

}  // namespace
