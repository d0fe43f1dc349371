/*
 * Reads each module's identity and log data from the card and writes every block as a hex section
 * under a title carrying the module number. When a read fails, a note goes in the block's place
 * through NoteLeftOut, which marks the dump as not whole. The SATA path reads IDENTIFY, the SMART
 * values and thresholds, then the log directory, and sizes each log of the row table from the
 * directory's page count for its address. The SAS path reads the standard INQUIRY and uses VPD
 * page 0 and log page 0 as lists of the pages to fetch one by one, with a single MODE SENSE for
 * all mode pages between them.
 */
#include "app/dump/module_dump.h"

#include <string>

#include "app/card/module_ata.h"
#include "app/card/module_scsi.h"
#include "app/dump/hex_block.h"
#include "app/shell/app_buffer.h"
#include "app/shell/console.h"
#include "app/shell/utility_names.h"
#include "cardlib/libzk.h"
#include "cardlib/layouts/scsi_cdbs.h"
#include "ctl/base/byte_order.h"
#include "ctl/frames/scsi_commands.h"

namespace {

constexpr uint32_t kModuleNumberMask = 0xFF;
constexpr uint8_t kLogDirectory = 0x00;
constexpr char kGenericLogTitle[] = "Smart Log at address %02Xh for SSD %04d\n";

// Rows 0-6 name their logs; the odd rows from 7 hold 0x10-0x17, 0x21,
// 0x22 and 0x80-0x9A; the even rows from 8 the directory (address 0).
struct LogTable {
  DumpLogRow rows[kDumpLogRows];
  LogTable() {
    static const DumpLogRow kNamed[] = {
        {0x01, "Summary SMART error log for SSD %04d\n"},
        {0x02, "Comprehensive SMART Error Log for SSD %04d\n"},
        {0x03, "Extended Comprehensive SMART Error Log for SSD %04d\n"},
        {0x04, "Device Statistics for SSD %04d\n"},
        {0x06, "SMART Self Test Log for SSD %04d\n"},
        {0x07, "Extended SMART Self Test Log for SSD %04d\n"},
        {0x09, "Selective Self Test Log for SSD %04d\n"},
    };
    static const uint8_t kOdd[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x21, 0x22};
    uint32_t row = 0;
    for (const DumpLogRow& named : kNamed) rows[row++] = named;
    uint32_t odd = 0;
    for (; row < kDumpLogRows; ++row) {
      if (row % 2 == 0) {
        rows[row] = {kLogDirectory, ""};
        continue;
      }
      // Once the 10 addresses of kOdd are used, odd rows count up from 0x80: row 7 gets 0x10, row
      // 25 (the tenth odd row) gets 0x22 and row 27 gets 0x80.
      uint8_t address = odd < sizeof kOdd ? kOdd[odd] : static_cast<uint8_t>(0x80 + (odd - sizeof kOdd));
      rows[row] = {address, ""};
      ++odd;
    }
  }
};

// Keeps only the low 8 bits of the handle: 0x0102 gives 2.
uint32_t ModuleNumber(uint32_t ssd) { return ssd & kModuleNumberMask; }

std::string Title(const char* format, uint32_t module) {
  char title[128] = {};
  FormatString(title, sizeof title, format, module);
  return title;
}

std::string Title(const char* format, uint32_t page, uint32_t module) {
  char title[128] = {};
  FormatString(title, sizeof title, format, page, module);
  return title;
}

// A row with an empty title gets the generic format with its address and the module; a named row's
// format takes the module alone. These titles use %04d, so module 0x34 is shown here as 0052 but
// as 0034 in the %04x titles of the other sections.
std::string LogTitle(const DumpLogRow& row, uint32_t module) {
  char title[128] = {};
  if (row.title[0] == '\0') {
    FormatString(title, sizeof title, kGenericLogTitle, row.address, module);
  } else {
    FormatString(title, sizeof title, row.title, module);
  }
  return title;
}

// SCSI commands of the SAS sections.
constexpr uint8_t kOpModeSense10 = 0x5A;
constexpr uint8_t kAllModePages = 0x3F;
constexpr uint8_t kPageCodeMask = 0x3F;
constexpr uint16_t kLongAllocation = 0x1000;
constexpr size_t kPageListCount = 3;
constexpr size_t kPageList = 4;

bool VpdPage(uint32_t ssd, uint8_t page, uint8_t* data) {
  uint8_t cdb[6] = {scsi_cdb::kInquiry, scsi_cdb::kInquiryEvpd, page, scsi_cdb::kInquiryLength, 0, 0};
  return ScsiCdb6In(ssd, cdb, data) == 0;
}

bool LogSensePage(uint32_t ssd, uint8_t page, uint8_t* data) {
  // The page code keeps its low 6 bits and is ORed with the cumulative-values control. The
  // allocation length 0x1000 goes big-endian into bytes 7 and 8, as 0x10 then 0x00.
  auto pageField = static_cast<uint8_t>(log_sense_cdb::kCumulativeValues | (page & kPageCodeMask));
  uint8_t cdb[10] = {log_sense_cdb::kOperation, 0, pageField, 0, 0, 0,
                     0, static_cast<uint8_t>(kLongAllocation >> 8), static_cast<uint8_t>(kLongAllocation & 0xFF), 0};
  return ScsiCdb10In(ssd, cdb, data) == 0;
}

}  // namespace

const DumpLogRow& DumpLogTableRow(uint32_t row) {
  static const LogTable kTable;
  // A row past the table's end falls back to row 0 instead of reading beyond the array. The table
  // is built once, on the first call.
  return kTable.rows[row < kDumpLogRows ? row : 0];
}

// The data under its title when it was read, else the note in its place.
void WriteOrNote(const DumpSink& sink, bool read, const uint8_t* data, uint32_t length, const std::string& title) {
  if (read) {
    DumpHexBlock(sink.file, data, length, title.c_str());
  } else {
    NoteLeftOut(sink, title);
  }
}

void DumpAtaIdentify(uint32_t vxHandle, uint32_t ssdHandle, const DumpSink& sink) {
  uint8_t identify[kIdentifySize] = {};
  bool read = AtaIdentifyDevice(vxHandle, ssdHandle, identify) == 0;
  WriteOrNote(sink, read, identify, sizeof identify,
              Title("ATA IDENTIFY DEVICE for SSD %04x \n", ModuleNumber(ssdHandle)));
}

void DumpSataSmart(uint32_t vxHandle, uint32_t ssdHandle, const DumpSink& sink) {
  uint32_t file = sink.file;
  uint32_t module = ModuleNumber(ssdHandle);
  uint8_t smart[kAtaSectorSize] = {};
  bool read = SmartReadDataAlt(vxHandle, ssdHandle, smart, sizeof smart) == 0;
  WriteOrNote(sink, read, smart, sizeof smart, Title("SMART Values for SSD %04x\n", module));
  // Cleared so that the thresholds block, written at full size, carries none of the values' bytes
  // should the read fill less.
  MemSet(smart, 0, sizeof smart);
  read = SmartReadThresholds(vxHandle, ssdHandle, smart, sizeof smart) == 0;
  WriteOrNote(sink, read, smart, sizeof smart, Title("SMART Threshold for SSD %04x\n", module));

  uint8_t directory[kAtaSectorSize] = {};
  if (ReadAtaLog(vxHandle, ssdHandle, kLogDirectory, 1, directory, sizeof directory, 0) != 0) {
    // Without the directory no log can be sized: every log is left out.
    NoteLeftOut(sink, LogTitle({kLogDirectory, ""}, module));
    return;
  }
  for (uint32_t r = 0; r < kDumpLogRows; ++r) {
    const DumpLogRow& row = DumpLogTableRow(r);
    // Each directory entry is a little-endian 16-bit page count at twice the log address: for
    // address 0x04 the count is bytes 8 and 9, and a count of 0 skips the row.
    uint32_t pages = GetLe16(directory, 2u * row.address);
    if (pages == 0) continue;
    std::string title = LogTitle(row, module);
    // The directory was read above: it is written again, not read again.
    if (row.address == kLogDirectory && pages == 1) {
      DumpHexBlock(file, directory, sizeof directory, title.c_str());
      continue;
    }
    AppBuffer log(static_cast<size_t>(pages) * kAtaSectorSize);
    // A failed allocation ends the whole log section here without a note, so the later rows are
    // neither read nor noted.
    if (!log) return;
    read = ReadAtaLog(vxHandle, ssdHandle, row.address, pages, log.get(), pages * kAtaSectorSize, 0) == 0;
    WriteOrNote(sink, read, log.get(), pages * kAtaSectorSize, title);
  }
}

void DumpSasModule(uint32_t ssdHandle, const DumpSink& sink) {
  uint32_t file = sink.file;
  uint32_t module = ModuleNumber(ssdHandle);
  uint8_t data[kScsiReadSize] = {};
  WriteOrNote(sink, ScsiInquiryStd(ssdHandle, data) == 0, data, sizeof data,
              Title("SAS INQUIRY for SSD %04x \n", module));

  uint8_t list[kScsiReadSize] = {};
  if (!VpdPage(ssdHandle, 0, list)) {
    // This failure is written with its own wording rather than through NoteLeftOut, but it still
    // marks the dump as not whole.
    DumpText(file, "\n" + Title("FAILED TO GET SAS VPD PAGE INFO for SSD %04x \n", module) + "\n");
    if (sink.leftOut != nullptr) *sink.leftOut = true;
  } else {
    uint32_t count = list[kPageListCount];
    // The count comes from byte 3 of page 0 and the codes start at byte 4, with the buffer's size
    // as a second bound. A count of 3 with codes 0x00, 0x80 and 0x83 reads and writes those three
    // pages.
    for (uint32_t i = 0; i < count && kPageList + i < sizeof list; ++i) {
      uint8_t page = list[kPageList + i];
      // Each page is written at the buffer's full size, so clearing it keeps the previous page's
      // bytes out of a shorter answer.
      MemSet(data, 0, sizeof data);
      if (VpdPage(ssdHandle, page, data)) {
        DumpHexBlock(file, data, sizeof data, Title("SAS VPD PAGE 0x%X for SSD %04x \n", page, module).c_str());
      } else {
        ConsolePrint("SAS VPD Pages for SSD %04x could not be dumped!\n", module);
        NoteLeftOut(sink, Title("SAS VPD PAGE 0x%X for SSD %04x", page, module));
      }
    }
  }

  MemSet(data, 0, sizeof data);
  // MODE SENSE(10) with page code 0x3F asks for every mode page in one answer.
  uint8_t modeSense[10] = {kOpModeSense10, 0, kAllModePages, 0, 0, 0, 0,
                           static_cast<uint8_t>(kLongAllocation >> 8), static_cast<uint8_t>(kLongAllocation & 0xFF), 0};
  if (ScsiCdb10In(ssdHandle, modeSense, data) == 0) {
    DumpHexBlock(file, data, sizeof data, Title("SAS MODE PAGES for SSD %04x \n", module).c_str());
  } else {
    ConsolePrint("SAS MODE Pages for SSD %04x could not be dumped!\n", module);
    NoteLeftOut(sink, Title("SAS MODE PAGES for SSD %04x", module));
  }

  MemSet(list, 0, sizeof list);
  if (!LogSensePage(ssdHandle, 0, list)) {
    ConsolePrint("SAS LOG Pages for SSD %04x could not be dumped!\n", module);
    NoteLeftOut(sink, Title("SAS LOG PAGE 0x%X for SSD %04x", 0, module));
    // Without the list of log pages none can be asked for, so the section ends after this one
    // note.
    return;
  }
  uint32_t count = list[kPageListCount];
  for (uint32_t i = 0; i < count && kPageList + i < sizeof list; ++i) {
    uint8_t page = list[kPageList + i] & kPageCodeMask;
    MemSet(data, 0, sizeof data);
    if (LogSensePage(ssdHandle, page, data)) {
      DumpHexBlock(file, data, sizeof data, Title("SAS LOG PAGE 0x%X for SSD %04x \n", page, module).c_str());
    } else {
      ConsolePrint("SAS LOG Pages for SSD %04x could not be dumped!\n", module);
      NoteLeftOut(sink, Title("SAS LOG PAGE 0x%X for SSD %04x", page, module));
    }
  }
}
