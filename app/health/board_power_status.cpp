/*
 * Prints the power-protection part of the health report for one card handle: the SuperCap
 * readings, the auxiliary power input and the backup rail monitor. Each printer first checks a
 * manufacturing page to see whether the board has the part, and prints nothing when it does not.
 * PrintSuperCapStatus uses page 10, passed in by its caller; the other two read page 6 themselves
 * through ReadMfgPage6. Findings go into the caller's *overall through RaiseStatus, and the rail
 * monitor also sets the caller's reason and result code.
 */
#include "app/health/board_power_status.h"

#include "app/card/config_page_layouts.h"
#include "app/card/whole_page.h"
#include "app/shell/console.h"
#include "app/health/health_run.h"
#include "app/shell/json_writer.h"
#include "app/shell/memory_strings.h"
#include "app/shell/utility_names.h"
#include "cardlib/libzk.h"
#include "ctl/base/byte_order.h"
#include "ctl/facade/qmx.h"
#include "ctl/frames/config_frame.h"

namespace {

// Manufacturing page 6, current values; a page that cannot be read (also
// for want of memory) is passed over without a word.
bool ReadMfgPage6(uint32_t vxHandle, PageCopy* page) {
  // Only ok() is kept, so a caller cannot tell a page that is absent from a read that failed; both
  // count as unreadable.
  return ReadWholePage(vxHandle, {kPageTypeManufacturing, manufacturing_page6::kNumber}, kReadCurrent, PageUse::kFields,
                       page, NoMemoryMessage::kQuiet)
      .ok();
}

}  // namespace

uint32_t PrintSuperCapStatus(uint32_t vxHandle, const uint8_t* page10, uint32_t size, uint32_t* overall) {
  // The no-SuperCap flag counts only when page10 is given and is long enough for the 4-byte flags
  // word; a null or short page falls through to the queries.
  if (page10 != nullptr && PageHolds(size, manufacturing_page10::kBoardFlags, 4) &&
      (GetLe32(page10, manufacturing_page10::kBoardFlags) & manufacturing_page10::kFlagNoSuperCap) != 0) {
    return 0;
  }
  // Starts at GOOD; the two queries may overwrite it through the pointer.
  uint32_t status = kBoardStatusGood;
  uint16_t voltage = 0;
  uint16_t hours = 0;
  uint16_t expected = 0;
  uint16_t current = 0;
  bool read = GetSuperCapVoltage(vxHandle, &voltage, &status) == 0;
  if (read) {
    ConsoleDiagnostic("SuperCap Current Voltage : %u\n", voltage);
    // The health query runs only after the voltage query succeeds, so either failure ends at NOT
    // AVAILABLE.
    read = GetSuperCapHealth(vxHandle, &hours, &expected, &current, &status) == 0;
  }
  if (!read) {
    ConsoleDiagnostic("SuperCap Status          : NOT AVAILABLE\n");
    RaiseStatus(overall, kHealthError);
    return 0;
  }
  ConsoleDiagnostic("Current POH              : %u\n", hours);
  ConsoleDiagnostic("SuperCap Current Health  : %u\n", current);
  ConsoleDiagnostic("SuperCap Expected Health : %u\n", expected);
  // A status other than the three known ones prints an empty word and leaves *overall unchanged.
  const char* word = status == kBoardStatusGood      ? "GOOD\n"
                     : status == kBoardStatusWarning ? "WARNING\n"
                     : status == kBoardStatusError   ? "ERROR\n"
                                                     : "";
  ConsoleDiagnostic("SuperCap Status          : %s", word);
  if (status == kBoardStatusWarning) RaiseStatus(overall, kHealthWarning);
  if (status == kBoardStatusError) RaiseStatus(overall, kHealthError);
  // Failures show only through *overall and the console, never through the return value.
  return 0;
}

uint32_t PrintAuxPowerStatus(uint32_t vxHandle, JsonWriter* json) {
  using namespace manufacturing_page6;
  PageCopy page;
  // A return of 1 means page 6 is unreadable or too short for its entry-count byte; the caller
  // reports this as a failure.
  if (!ReadMfgPage6(vxHandle, &page) || !page.Holds(kEntryCount, 1)) return 1;
  // A board whose page lists fewer entries, or ends before the marker, has
  // no such input: no line, and no failure (the entries need not reach it).
  if (Get8(page.data(), kEntryCount) < kAuxPowerMinEntries || !page.Holds(kAuxPowerId, 1)) return 0;
  // Even when the entry is present, any other id byte means the input is not fitted.
  if (Get8(page.data(), kAuxPowerId) != kAuxPowerIdValue) return 0;
  uint32_t connected = 0;
  // A failed query prints UNKNOWN but still returns 0.
  const char* word = GetAuxPowerStatus(vxHandle, &connected) != 0 ? "UNKNOWN"
                     : connected != 0                             ? "CONNECTED"
                                                                  : "NOT CONNECTED";
  if (json != nullptr) {
    json->String("auxilaryPower", word);
  } else {
    ConsolePrint("Auxiliary Power          : %s\n", word);
  }
  return 0;
}

uint32_t PrintBackupRailMonitor(uint32_t vxHandle, uint32_t* overall, JsonWriter* json, uint32_t* reason,
                                uint32_t* HealthResultCode) {
  using namespace manufacturing_page6;
  PageCopy page;
  if (!ReadMfgPage6(vxHandle, &page) || !page.Holds(kEntryCount, 1)) return 1;
  // As for the auxiliary power: fitted only when counted and both markers
  // are on the page.
  if (Get8(page.data(), kEntryCount) < kBackupRailMinEntries || !page.Holds(kBackupRailKind, 1)) return 0;
  bool fitted = Get8(page.data(), kBackupRailId) == kBackupRailIdValue &&
                Get8(page.data(), kBackupRailKind) == kBackupRailKindValue;
  if (!fitted) return 0;
  // In text the label goes out before the query, so the word lands on the same line.
  if (json == nullptr) ConsolePrint("Backup Rail Monitor          : ");
  uint32_t state = 0;
  uint32_t result = 0;
  const char* word = "GOOD";
  bool failed = false;
  // A failed query gives UNKNOWN and result 1 but leaves *overall alone here; the caller raises
  // it.
  if (GetBackupRailStatus(vxHandle, &state) != 0) {
    word = "UNKNOWN";
    result = 1;
  } else if (state != 0) {
    word = "ERROR";
    failed = true;
    *reason = kReasonBackupRailFailure;
    RaiseStatus(overall, kHealthError);
    *HealthResultCode = kHealthResultBackupRailFailure;
  }
  if (json != nullptr) {
    json->String("backupRailMon", word);
  } else {
    ConsolePrint("%s\n", word);
    // The support line is printed in text only; in JSON the failure is carried by the result code.
    if (failed) ConsolePrint("%s: Failure detected with Backup Rail Monitor. Please contact support.\n", kUtilityTitle);
  }
  return result;
}
