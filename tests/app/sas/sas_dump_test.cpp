// The dump's sections of a module that speaks SAS (slot 7 of the SAS card):
// the INQUIRY, each VPD page the module lists, its mode pages and each log
// page it lists, 512 bytes each under its title, the CDBs that read them,
// and what a refusing module leaves in the file and on the console.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "app/dump/module_dump.h"
#include "app/shell/file_slots.h"
#include "emu/controller/handlers.h"
#include "emu/modules/scsi_target.h"
#include "sas_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class SasDump : public app_test::SasCard {
 protected:
  std::string Dump() {
    const std::string path =
        std::string("sasdump_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    uint32_t size = 0;
    uint32_t file = FileOpen(path.c_str(), "w", &size);
    EXPECT_NE(file, kInvalidFileHandle);
    leftOut_ = false;
    DumpSasModule(ssd_, DumpSink{file, &leftOut_});
    FileClose(file);
    file = FileOpen(path.c_str(), "r", &size);
    std::string text(size, '\0');
    if (file != kInvalidFileHandle) FileReadAll(file, size, text.data());
    FileClose(file);
    FileRemove(path.c_str());
    return text;
  }
  // What the module answers the CDB, cut or filled with zeros to 512 bytes
  // (asked of the module directly, not through the card).
  Bytes Answer(const Bytes& cdb) {
    emu::ScsiTarget target;
    target.adapter = &model();
    target.module = card().Module(kSasSlot);
    emu::ScsiOutcome outcome = emu::ExecuteScsi(target, cdb, {});
    EXPECT_EQ(outcome.status, 0) << Hex(cdb);
    Bytes data = outcome.dataIn;
    data.resize(512, 0);
    return data;
  }
  // A block as the dump writes it: the title line after an empty line, then
  // rows of four bytes, the offset, the group most significant byte first,
  // the four bytes as characters.
  static std::string Block(const std::string& title, const Bytes& data) {
    std::string text = "\n" + title + "\n";
    for (size_t at = 0; at < data.size(); at += 4) {
      char row[40];
      auto c = [&](size_t i) { return std::isprint(data[at + i]) ? static_cast<char>(data[at + i]) : '.'; };
      std::snprintf(row, sizeof row, "%04zx : %02x%02x%02x%02x    %c%c%c%c\n", at, data[at + 3], data[at + 2],
                    data[at + 1], data[at], c(0), c(1), c(2), c(3));
      text += row;
    }
    return text;
  }
  // The standard INQUIRY's allocation is byte 4; the VPD reads put 0xFF in byte 3.
  static Bytes Inquiry(uint8_t page, bool evpd) {
    return evpd ? Bytes{0x12, 0x01, page, 0xFF, 0, 0} : Bytes{0x12, 0, 0, 0, 0xFF, 0};
  }
  static Bytes LogSense(uint8_t page) { return {0x4D, 0, static_cast<uint8_t>(0x40 | page), 0, 0, 0, 0, 0x10, 0x00, 0}; }
  const Bytes kModeSense = {0x5A, 0, 0x3F, 0, 0, 0, 0, 0x10, 0x00, 0};
  bool leftOut_ = false;  // what the last Dump() marked
  std::string Module() {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", ssd_ & 0xFF);
    return text;
  }
};

TEST_F(SasDump, EverySectionInItsOrder) {
  std::string text = Dump();
  EXPECT_EQ(card().TakeOutput(), "");
  const std::string m = Module();
  const uint8_t vpdPages[] = {0x00, 0x80, 0x83, 0xB1};
  const uint8_t logPages[] = {0x00, 0x02, 0x0E, 0x19, 0x2F, 0x36};
  std::vector<Bytes> cdbs = {Inquiry(0, false), Inquiry(0, true)};
  std::string expected = Block("SAS INQUIRY for SSD " + m + " \n", Answer(Inquiry(0, false)));
  for (uint8_t page : vpdPages) {
    char title[64];
    std::snprintf(title, sizeof title, "SAS VPD PAGE 0x%X for SSD %s \n", page, m.c_str());
    expected += Block(title, Answer(Inquiry(page, true)));
    cdbs.push_back(Inquiry(page, true));
  }
  expected += Block("SAS MODE PAGES for SSD " + m + " \n", Answer(kModeSense));
  cdbs.push_back(kModeSense);
  cdbs.push_back(LogSense(0));
  for (uint8_t page : logPages) {
    char title[64];
    std::snprintf(title, sizeof title, "SAS LOG PAGE 0x%X for SSD %s \n", page, m.c_str());
    expected += Block(title, Answer(LogSense(page)));
    cdbs.push_back(LogSense(page));
  }
  EXPECT_EQ(text, expected);
  EXPECT_EQ(Cdbs(), cdbs);
  EXPECT_FALSE(leftOut_);
  // The INQUIRY names the maker, as the module says it.
  EXPECT_NE(text.find("\n0008 : 41564c55    ULVA\n000c : 2020454e    NE  \n"), std::string::npos);
}

TEST_F(SasDump, WhatARefusingModuleLeaves) {
  const std::string m = Module();
  struct Case {
    uint8_t opcode;
    std::string console;
    std::vector<std::string> titlesLeft;  // titles not in the file
    std::vector<std::string> inFile;      // lines the file holds instead
  };
  const std::string failed = "\nUlvane Corvexium Management Utility: Failed to dump ";
  const Case cases[] = {
      // INQUIRY refused: no INQUIRY section, and the VPD list fails too.
      {0x12,
       "",
       {"SAS INQUIRY", "SAS VPD PAGE 0x"},
       {failed + "SAS INQUIRY for SSD " + m + " \n", "\nFAILED TO GET SAS VPD PAGE INFO for SSD " + m + " \n\n"}},
      {0x5A,
       "SAS MODE Pages for SSD " + m + " could not be dumped!\n",
       {"SAS MODE PAGES"},
       {failed + "SAS MODE PAGES for SSD " + m + " \n"}},
      {0x4D,
       "SAS LOG Pages for SSD " + m + " could not be dumped!\n",
       {"SAS LOG PAGE"},
       {failed + "SAS LOG PAGE 0x0 for SSD " + m + " \n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opcode);
    Refuse(c.opcode);
    std::string text = Dump();
    EXPECT_EQ(card().TakeOutput(), c.console);
    for (const std::string& title : c.titlesLeft) {
      EXPECT_EQ(text.find("\n" + title), std::string::npos) << title;
    }
    for (const std::string& line : c.inFile) {
      EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_TRUE(leftOut_);
    // The other sections are all there.
    size_t sections = 0;
    for (size_t at = text.find("\nSAS "); at != std::string::npos; at = text.find("\nSAS ", at + 1)) ++sections;
    size_t expected = 1 + 4 + 1 + 6;
    if (c.opcode == 0x12) expected -= 5;
    if (c.opcode == 0x5A) expected -= 1;
    if (c.opcode == 0x4D) expected -= 6;
    EXPECT_EQ(sections, expected);
  }
}

TEST_F(SasDump, OneListedPageRefused) {
  // The module lists a VPD page and a log page it then refuses: each is
  // named on the console, the rest is dumped.
  const std::string m = Module();
  emu::TargetSense& sense = card().Module(kSasSlot)->sense;
  sense.checkCondition = {0x05, 0x24, 0x00};
  sense.checkConditionOpcode = 0x12;
  sense.checkConditionTimes = 0;
  // The fourth INQUIRY (VPD 0x80) is refused three times in a row.
  std::string text;
  {
    emu::FunctionHandler original = emu::RaidScsiPassthroughHandler();
    int inquiries = 0;
    card().RegisterFunction(0x16, {original.minimumFrameBytes, [&](emu::CommandRequest& request, emu::CommandAnswer& answer) {
                                     if (request.frame.at(64) == 0x12 && request.frame.at(66) == 0x80 && inquiries++ < 3) {
                                       sense.checkConditionTimes = 1;
                                     }
                                     original.handle(request, answer);
                                   }});
    text = Dump();
  }
  EXPECT_EQ(card().TakeOutput(), "SAS VPD Pages for SSD " + m + " could not be dumped!\n");
  EXPECT_EQ(text.find("\nSAS VPD PAGE 0x80"), std::string::npos);
  EXPECT_NE(text.find("\nUlvane Corvexium Management Utility: Failed to dump SAS VPD PAGE 0x80 for SSD " + m + " \n"),
            std::string::npos);
  EXPECT_TRUE(leftOut_);
  EXPECT_NE(text.find("SAS VPD PAGE 0x83"), std::string::npos);
  EXPECT_NE(text.find("SAS LOG PAGE 0x36"), std::string::npos);
}

}  // namespace
