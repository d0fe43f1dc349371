// A module log read whole, saved as it came to a file of its own.
#pragma once

#include <cstdint>

#include "app/shell/app_buffer.h"

// Writes the log's sectors (512 bytes each) to the file at `path`, which is
// left as it was when a write fails. True when saved; false after
// "ERROR: Failed to create file '%s'\n" or "%s: Error writing <what> data
// to file '%s'.\n", `what` naming the log ("System Event Log"), or after
// the message that the file could not be put at its name (StagedFile).
bool SaveSmartLogFile(const char* path, const AppBuffer& log, uint32_t sectors, const char* what);
