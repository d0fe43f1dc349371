// A module read that a check before a write depends on. A module may abort
// one command now and then; such a read is tried again before the module
// is taken as unreadable, and a check that still cannot read it refuses
// rather than pass the module over.
#pragma once

#include <cstdint>

#include "app/shell/console.h"

inline constexpr uint32_t kModuleReadTries = 3;

// Calls readOnce() (true when it succeeded) at most kModuleReadTries
// times, a second apart. True when one call succeeded.
template <typename Read>
bool ReadModuleWithRetries(Read readOnce) {
  for (uint32_t attempt = 0; attempt < kModuleReadTries; ++attempt) {
    if (attempt != 0) SleepSeconds(1);
    if (readOnce()) return true;
  }
  return false;
}
