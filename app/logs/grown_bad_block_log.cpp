#include "app/logs/grown_bad_block_log.h"

#include "app/logs/log_file_name.h"
#include "app/logs/smart_log_read.h"
#include "app/shell/app_buffer.h"
#include "app/shell/console.h"
#include "app/shell/staged_file.h"
#include "app/shell/utility_names.h"
#include "cardlib/libzk.h"

namespace {

// Writes the log to the file; false after its message when it cannot.
bool WriteLog(const char* name, const AppBuffer& log, uint32_t sectors) {
  StagedFile file;
  if (!file.Open(name, "w")) {
    ConsolePrint("ERROR: Failed to create file '%s'\n", name);
    return false;
  }
  if (!file.Write(log.get(), sectors * kAtaSectorSize) || !file.Commit()) {
    ConsolePrint("%s: Error writing Grown Bad Block Log data to file '%s'.\n", kUtilityTitle, name);
    return false;
  }
  return true;
}

uint32_t Verdict(bool passed) {
  ConsolePrint("%s\n", passed ? "PASSED" : "FAILED");
  return passed ? 0 : 1;
}

}  // namespace

uint32_t SaveGrownBadBlockLog(uint32_t vxHandle, uint32_t ssdHandle, const char* identifier) {
  if (identifier == nullptr) identifier = "";
  char name[kLogFileNameSize] = {};
  // A name that fills the buffer may have been cut: it is not taken.
  const bool nameFits = FormatString(name, sizeof name, "GBB_Log_%s", identifier) + 1 < sizeof name;
  ConsolePrint("Saving Bad Block List to GBB_Log_%s ..", identifier);
  AppBuffer log;
  uint32_t sectors = 0;
  bool read = nameFits && ReadSmartLog(vxHandle, ssdHandle, kGrownBadBlockLogAddress, &log, &sectors) == 0;
  // What follows stands on lines of its own.
  ConsolePrint("\n");
  if (!read) return Verdict(false);
  if (sectors == 0) return Verdict(true);
  return Verdict(WriteLog(name, log, sectors));
}
