// A module's grown bad block list (log 0xA8) saved to a file of its own.
#pragma once

#include <cstdint>

// Saves the module's grown bad block log, sectors x 512 bytes as read, to
// the file "GBB_Log_<identifier>" in the current directory: "Saving Bad
// Block List to <name> ..", then, each on a line of its own, the reason of a
// failure and "PASSED" or "FAILED". An empty log passes and leaves no file;
// a log that cannot be read, a file that cannot be created or written (none
// is then left) or a name longer than a file name may be fails. 0 passed, 1
// failed.
uint32_t SaveGrownBadBlockLog(uint32_t vxHandle, uint32_t ssdHandle, const char* identifier);
