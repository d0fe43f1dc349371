/*
 * Saves a module log through a StagedFile, so the bytes reach `path` only at Commit, and each
 * failing step prints its own line before it answers false.
 */
#include "app/logs/smart_log_file.h"

#include "app/shell/console.h"
#include "app/shell/staged_file.h"
#include "app/shell/utility_names.h"
#include "cardlib/libzk.h"

bool SaveSmartLogFile(const char* path, const AppBuffer& log, uint32_t sectors, const char* what) {
  StagedFile file;
  if (!file.Open(path, "w")) {
    ConsolePrint("ERROR: Failed to create file '%s'\n", path);
    return false;
  }
  // The writes and Close are checked together, so a failed flush at Close is reported as a write
  // error; when either fails, Commit is not reached.
  if (!file.Write(log.get(), sectors * kAtaSectorSize) || !file.Close()) {
    ConsolePrint("%s: Error writing %s data to file '%s'.\n", kUtilityTitle, what, path);
    return false;
  }
  return file.Commit();
}
