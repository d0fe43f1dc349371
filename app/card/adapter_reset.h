// The controller's hard reset as the application does it, followed by the
// rebuild of the library's records of the adapter (devices, volumes,
// disks), which describe the controller before the reset.
#pragma once

#include <cstdint>

#include "ctl/base/lib_status.h"

struct AdapterResetResult {
  LibStatus reset;    // QmxResetAdapter's status
  LibStatus rebuild;  // QmxRefreshAdapter's status; kLibOk when not tried
};

// The rebuild follows every reset attempt, failed or not: for the commands
// that go on working with the modules after the reset (-format, -dlc),
// where nothing may read the records of before.
AdapterResetResult ResetAndRebuildAdapter(uint32_t adapter);

// The rebuild follows only a reset that went through: a reset the driver
// refused left the controller, and so its records, as they were. For the
// commands that read no module or volume record after their reset (-reset,
// -f, -power -set, a package's controller firmware).
AdapterResetResult ResetAdapterThenRebuild(uint32_t adapter);
