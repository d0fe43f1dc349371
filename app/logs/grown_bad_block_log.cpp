#include "app/logs/grown_bad_block_log.h"

#include "app/logs/log_file_name.h"
#include "app/logs/smart_log_file.h"
#include "app/logs/smart_log_read.h"
#include "app/shell/app_buffer.h"
#include "app/shell/console.h"
#include "cardlib/libzk.h"

namespace {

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
  return Verdict(SaveSmartLogFile(name, log, sectors, "Grown Bad Block Log"));
}
