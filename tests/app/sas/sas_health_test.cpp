// The health report of a module that speaks SAS (slot 7 of the SAS card):
// its counters from the five LOG SENSE pages judged for life left and
// temperature, the serial number line, the table and the JSON object
// compared whole, the -raw log pages, the SAS JSON writer on its own, and
// what a refusing module leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/card/page_readers.h"
#include "app/card/slot_naming.h"
#include "app/health/health_json.h"
#include "app/health/health_run.h"
#include "app/health/health_steps.h"
#include "app/shell/json_writer.h"
#include "emu/modules/scsi_target.h"
#include "sas_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Pads the name with spaces to 38 columns before the value, so "Power-On Hours" (14 characters) is
// followed by 24 spaces; a name over 38 characters would be cut to 38.
std::string Row(const std::string& name, const std::string& value) {
  std::string row = name;
  row.resize(38, ' ');
  return row + value + "\n";
}

// The serial number keeps the eight trailing spaces of the module's 20-byte unit serial number
// page.
const std::string kSerialLine = "\n\nSSD Drive SMART Data Slot #: 7: Drive Serial Number ZKM2406A0107        \n";
const std::string kCurrent = "\n-------------- Current (since last Power Cycle)  ----------------------\n";
const std::string kCumulative = "\n-------------- Cumulative  --------------------------------------------\n";
// The new SAS module's table: its counters in the order of the pages
// (0x2F: 1, 2, 3, 5, 14, 13, 6, 8, 9, 10, 20, then 19; 0x0E: 4; 0x19: 15 to
// 18; 0x36: 11; 0x02: 7), each section in that order.
const std::string kTable = kCurrent + Row("Raw Read Error Rate", "0") + Row("ECC Rate", "0.00      ") +
                           Row("Current Temperature", "38         (degree C)") +
                           Row("Uncorrectable Error Count", "0         ") +
                           Row("ERROR Primitive Count", "0         ") + kCumulative +
                           Row("Reallocated Block Count", "2         ") + Row("Power-On Hours", "8760      ") +
                           Row("Write Amplification", "1.20      ") +
                           "SSD Life Left (PE Cycles)             96         (%)\n" +
                           Row("Unused Reserved Block Count", "1998      ") + Row("Erase Fail Count", "0         ") +
                           Row("Gigabytes Erased", "6553600") +
                           Row("Maximum Lifetime Temperature", "52         (degree C)") +
                           Row("Accumulated Start-Stop Cycles", "412       ") +
                           Row("Total Writes From Host", "12500") + Row("Total Reads To Host", "9800") +
                           Row("Total Uncorrected(Write) Errors", "0         ") +
                           Row("Reserved Blocks Remaining", "99         (%)");
// Printed after the table even when the counters cannot be read, as CountersThatCannotBeRead
// expects.
const std::string kTrimLine = "Trim Count                            127000 \n";
// In the JSON the serial number loses its padding, eccRate keeps two decimals, and temp,
// uncorrectableErrCnt, errPrimCnt and maxLifetimeTemp are quoted strings while the other counters
// are bare numbers.
const std::string kObject =
    "{\"slot\":7,\"cage\":2,\"location\":\"Lower\",\"serialNum\":\"ZKM2406A0107\","
    "\"currentData\":{\"rawReadErrRate\":0,\"eccRate\":0.00,\"temp\":\"38\",\"uncorrectableErrCnt\":\"0\","
    "\"errPrimCnt\":\"0\"},"
    "\"cumulativeData\":{\"reallocBlkCnt\":2,\"powerOnHours\":8760,\"accuStartStopCycles\":412,"
    "\"reservedBlockCnt\":1998,\"totalUncorrectedWriteErr\":0,\"eraseFailCnt\":0,\"maxLifetimeTemp\":\"52\","
    "\"lifeLeft\":96,\"peLimited\":true,\"gbErased\":6553600,\"totalHostWrites\":12500,\"totalHostReads\":9800,"
    "\"writeAmplifier\":1.20,\"percentResvBlocksRemaining\":99,\"trimCount\":127000}}";

class SasHealth : public app_test::SasCard {
 protected:
  // GetCardInfo and ReadExtPage221 fill run_ before any check, and names_ must outlive run_.names;
  // the final TakeOutput and Mark drop what setup printed and sent, so each test sees only its own
  // output and CDBs.
  void SetUp() override {
    SasCard::SetUp();
    run_.options = &options_;
    run_.adapterIndex = 0;
    run_.vx = adapter_;
    ASSERT_EQ(GetCardInfo(0, &run_.info), 0u);
    ASSERT_EQ(ReadExtPage221(adapter_, &run_.page221), 0u);
    names_.emplace();
    run_.names = &*names_;
    card().TakeOutput();
    Mark();
  }
  std::string Text() {
    CheckSasModule(&run_, kSasSlot, ssd_);
    return card().TakeOutput();
  }
  // With run_.json set the check prints nothing to the console; it is cleared afterwards so a
  // later Text() prints the table again.
  std::string Json() {
    JsonWriter document;
    run_.json = &document;
    CheckSasModule(&run_, kSasSlot, ssd_);
    run_.json = nullptr;
    EXPECT_EQ(card().TakeOutput(), "");
    return document.Text();
  }
  // What the module answers LOG SENSE of the page (asked of it directly).
  Bytes Page(uint8_t page) {
    emu::ScsiTarget target;
    target.adapter = &model();
    target.module = card().Module(kSasSlot);
    // The page control bits 0x40 ask for the cumulative values, with allocation 0x1000;
    // RawAddsTheLogPages still counts only ten LOG SENSE CDBs after five Page calls, so these
    // reads do not reach Cdbs().
    return emu::ExecuteScsi(target, {0x4D, 0, static_cast<uint8_t>(0x40 | page), 0, 0, 0, 0, 0x10, 0, 0}, {}).dataIn;
  }
  void SetAttribute(uint8_t id, uint8_t normalized, uint64_t raw) {
    // Both normalized fields get the same value, with flags 0x0032 and the raw value last.
    ASSERT_TRUE(card().SetSmartAttribute(kSasSlot, emu::SmartAttribute{id, 0x0032, normalized, normalized, raw, 0}));
  }
  HealthOptions options_{};
  HealthRun run_;
  std::optional<SlotNamer> names_;
};

TEST_F(SasHealth, TheTextReport) {
  EXPECT_EQ(Text(), kSerialLine + kTable + kTrimLine);
  EXPECT_EQ(run_.SlotStatus[kSasSlot], kHealthGood);
  EXPECT_FLOAT_EQ(run_.lifeLeft, 96.0f);
  EXPECT_EQ(run_.temperature, 38);
  EXPECT_EQ(run_.warranty, 95);
  // The warranty is 95 while life left is 96: the two come from different counters.
  EXPECT_EQ(run_.HealthResultCode, kHealthResultOk);
  // The five pages with their allocation lengths, then the unit serial number.
  const std::vector<Bytes> cdbs = {
      {0x4D, 0, 0x6F, 0, 0, 0, 0, 0x01, 0xA8, 0}, {0x4D, 0, 0x4E, 0, 0, 0, 0, 0x00, 0x28, 0},
      {0x4D, 0, 0x59, 0, 0, 0, 0, 0x00, 0xA4, 0}, {0x4D, 0, 0x76, 0, 0, 0, 0, 0x00, 0xDC, 0},
      {0x4D, 0, 0x42, 0, 0, 0, 0, 0x00, 0x1C, 0}, {0x12, 0x01, 0x80, 0, 0x18, 0},
  };
  // Counted from the Mark at the end of SetUp, so only this one check's commands appear.
  EXPECT_EQ(Cdbs(), cdbs);
}

TEST_F(SasHealth, AnUnconfiguredCardCarriesTheModulesWarranty) {
  run_.unconfigured = true;
  // An unconfigured card adds a warranty row and a blank line to the text, and warrantyRemaining
  // after trimCount in the JSON.
  EXPECT_EQ(Text(), kSerialLine + kTable + kTrimLine + "Warranty Remaining                    95         (%)\n\n");
  std::string json = Json();
  EXPECT_NE(json.find("\"trimCount\":127000,\"warrantyRemaining\":95}}"), std::string::npos) << json;
}

TEST_F(SasHealth, TheJsonObject) {
  // Two modules into one document: the array opened before the first, one
  // comma between the objects.
  JsonWriter document;
  // The object is opened here and never closed, so Text() ends right after the second module's
  // object.
  document.BeginObject();
  run_.json = &document;
  CheckSasModule(&run_, kSasSlot, ssd_);
  // The second call adds the comma; moduleCount shows that each call counts one module.
  CheckSasModule(&run_, kSasSlot, ssd_);
  run_.json = nullptr;
  EXPECT_EQ(card().TakeOutput(), "");
  EXPECT_EQ(document.Text(), "{\"device\":[" + kObject + "," + kObject);
  EXPECT_EQ(run_.moduleCount, 2);
  EXPECT_EQ(run_.HealthResultCode, kHealthResultOk);
}

TEST_F(SasHealth, TheWriterOnItsOwn) {
  // Every key in its place and format, the serial number's letters and
  // digits only, eccRate with two decimals.
  SasJsonRecord r{};
  r.slot = 4;
  r.cage = 1;
  r.location = "Upper";
  // Only letters and digits survive, so " AB-12 cd_9" is written as "AB12cd9".
  std::memcpy(r.serial, " AB-12 cd_9         ", kJsonSerialSize);
  r.unconfigured = true;
  r.warranty = 33;
  r.trimCount = 1ull << 40;
  r.trimCountRead = true;
  // 2^32 and the values near 5e9 check that the 64-bit counters are written whole, not cut to 32
  // bits.
  r.rawReadErrRate = 4294967296ull;
  r.eccRate = 0.25f;
  r.temp = 81;
  r.uncorrectableErrCnt = 3;
  r.errPrimCnt = 4;
  r.reallocBlkCnt = 5;
  r.powerOnHours = 6;
  r.accuStartStopCycles = 7;
  r.reservedBlockCnt = 8;
  r.totalUncorrectedWriteErr = 9;
  r.eraseFailCnt = 10;
  r.maxLifetimeTemp = 90;
  r.lifeLeft = 41;
  // Zero is written as false; index 0 makes this the first object, which opens the device array.
  r.peLimited = 0;
  r.gbErased = 5000000000ull;
  r.totalHostWrites = 6000000000ull;
  r.totalHostReads = 7000000000ull;
  r.writeAmplifier = 1.5f;
  r.percentResvBlocksRemaining = 98;
  JsonWriter json;
  json.BeginObject();
  WriteSasSmartJson(&json, 0, r);
  EXPECT_EQ(json.Text(),
            "{\"device\":[{\"slot\":4,\"cage\":1,\"location\":\"Upper\",\"serialNum\":\"AB12cd9\","
            "\"currentData\":{\"rawReadErrRate\":4294967296,\"eccRate\":0.25,\"temp\":\"81\","
            "\"uncorrectableErrCnt\":\"3\",\"errPrimCnt\":\"4\"},"
            "\"cumulativeData\":{\"reallocBlkCnt\":5,\"powerOnHours\":6,\"accuStartStopCycles\":7,"
            "\"reservedBlockCnt\":8,\"totalUncorrectedWriteErr\":9,\"eraseFailCnt\":10,\"maxLifetimeTemp\":\"90\","
            "\"lifeLeft\":41,\"peLimited\":false,\"gbErased\":5000000000,\"totalHostWrites\":6000000000,"
            "\"totalHostReads\":7000000000,\"writeAmplifier\":1.50,\"percentResvBlocksRemaining\":98,"
            "\"trimCount\":1099511627776,\"warrantyRemaining\":33}}");
}

TEST_F(SasHealth, LifeLeftAndTemperatureAgainstTheThresholds) {
  struct Case {
    uint8_t life;
    uint8_t temperature;
    uint32_t status;
    uint32_t reason;
  };
  const Case cases[] = {
      {21, 69, kHealthGood, 0},  {20, 69, kHealthWarning, 0}, {11, 69, kHealthWarning, 0},
      {10, 69, kHealthError, kReasonLifeLeft}, {96, 70, kHealthWarning, 0}, {96, 80, kHealthError, kReasonTemperature},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.life) + " " + std::to_string(c.temperature));
    // Attribute 231 carries the case's life value and 194 its temperature, both as normalized
    // value and 194 also as raw.
    SetAttribute(231, c.life, 0);
    SetAttribute(194, c.temperature, c.temperature);
    // run_ keeps status, reason, life left and temperature from one check to the next, so each
    // case starts them afresh.
    run_.SlotStatus[kSasSlot] = kHealthGood;
    run_.reason = 0;
    run_.lifeLeft = kLifeLeftStart;
    run_.temperature = 0;
    Text();
    EXPECT_EQ(run_.SlotStatus[kSasSlot], c.status);
    EXPECT_EQ(run_.reason, c.reason);
    // Life left is expected to be held at 10 at the least; every case here has 10 or more, so it
    // equals the life value.
    EXPECT_FLOAT_EQ(run_.lifeLeft, c.life < 10 ? 10.0f : static_cast<float>(c.life));
    EXPECT_EQ(run_.temperature, c.temperature);
  }
}

TEST_F(SasHealth, RawAddsTheLogPages) {
  options_.raw = 1;
  std::string raw;
  const struct {
    uint8_t page;
    const char* title;
  } pages[] = {
      {0x2F, "\nInformational Exceptions Log Page Raw Data\n"}, {0x0E, "\nStartStopCycleCounter Log Page Raw Data\n"},
      {0x19, "\nStatistics Performance Log Page Raw Data\n"},  {0x36, "\nError Statistics Log Page Raw Data\n"},
      {0x02, "\nWrite Error Counter Log Page Raw Data\n"},
  };
  // The expected raw text: each title, then rows of 16 bytes as hex after a "0x%04zx" offset; a
  // 40-byte page would give rows 0x0000, 0x0010 and 0x0020, the last with 8 bytes.
  for (const auto& p : pages) {
    raw += p.title;
    Bytes page = Page(p.page);
    // Bytes 2 and 3 hold the page length after the 4-byte header, which must match what the module
    // sent.
    size_t length = (page.at(2) << 8 | page.at(3)) + 4;
    ASSERT_EQ(length, page.size());
    for (size_t row = 0; row < length; row += 16) {
      char text[16];
      std::snprintf(text, sizeof text, "\n0x%04zx : ", row);
      raw += text;
      for (size_t at = row; at < row + 16 && at < length; ++at) {
        std::snprintf(text, sizeof text, "%02x", page[at]);
        raw += text;
      }
    }
    raw += "\n";
  }
  raw += "\n";
  EXPECT_EQ(Text(), kSerialLine + kTable + kTrimLine + raw);
  // Each page asked again with the allocation 0x1000.
  std::vector<Bytes> asked = Cdbs({0x4D});
  // Five reads for the report, then the same five pages in the same order again for -raw: asked[5]
  // is page 0x2F and asked[9] page 0x02, both with allocation 0x1000.
  ASSERT_EQ(asked.size(), 10u);
  EXPECT_EQ(asked[5], (Bytes{0x4D, 0, 0x6F, 0, 0, 0, 0, 0x10, 0x00, 0}));
  EXPECT_EQ(asked[9], (Bytes{0x4D, 0, 0x42, 0, 0, 0, 0, 0x10, 0x00, 0}));
  // A page the module refuses is named; the others are still shown.
  Refuse(0x4D);
  std::string refused = Text();
  EXPECT_NE(refused.find("\nInformational Exceptions Log Page Raw Data\n\nFailed to fetch the page\n"
                         "\nStartStopCycleCounter Log Page Raw Data\n\nFailed to fetch the page\n"),
            std::string::npos)
      << refused;
}

TEST_F(SasHealth, CountersThatCannotBeRead) {
  // Any page refused: the module is reported from cleared counters, named,
  // at least WARNING, and takes no part in life left or temperature.
  Refuse(0x4D);
  // The error comes before the serial number line and both sections come out empty; the trim line
  // is still printed.
  EXPECT_EQ(Text(), "ERROR: Failed to get SMART Data at SSD slot number 7\n" + kSerialLine + kCurrent + kCumulative +
                        kTrimLine);
  EXPECT_EQ(run_.SlotStatus[kSasSlot], kHealthWarning);
  // Life left stays at its start value and temperature at 0, so the refused module does not enter
  // them.
  EXPECT_FLOAT_EQ(run_.lifeLeft, kLifeLeftStart);
  EXPECT_EQ(run_.temperature, 0);
  EXPECT_EQ(run_.HealthResultCode, kHealthResultIdentity);
  std::string json = Json();
  // The serial number is still read, since only LOG SENSE is refused.
  EXPECT_NE(json.find("\"lifeLeft\":0,\"peLimited\":false,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"serialNum\":\"ZKM2406A0107\""), std::string::npos) << json;
}

TEST_F(SasHealth, ASerialNumberThatCannotBeRead) {
  Refuse(0x12);
  // The serial number line is replaced by the error, and the table still follows; the text path
  // leaves the result code OK.
  EXPECT_EQ(Text(), "ERROR: Failed to get Device Serial Number\n" + kTable + kTrimLine);
  EXPECT_EQ(run_.HealthResultCode, kHealthResultOk);
  std::string json = Json();
  EXPECT_NE(json.find("\"serialNum\":\"\","), std::string::npos) << json;
  // Only the JSON path sets kHealthResultSerialNumber and writes an empty serialNum.
  EXPECT_EQ(run_.HealthResultCode, kHealthResultSerialNumber);
}

}  // namespace
