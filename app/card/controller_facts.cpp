/*
 * Asks the library whether it holds the selected controller's IOC FACTS; a failed handle lookup or
 * a failed query counts as not held and prints the diagnostic once.
 */
#include "app/card/controller_facts.h"

#include "app/shell/console.h"
#include "app/shell/program_state.h"
#include "app/shell/utility_names.h"
#include "cardlib/modules/module_handles.h"
#include "ctl/facade/qmx.h"

bool RequireControllerFacts() {
  uint32_t vx = 0;
  bool held = false;
  if (LibZKGetVXHandle(SelectedController - 1, &vx) == 0) {
    LibHandle adapter = vx;
    if (QmxAdapterHoldsFacts(&adapter, &held) != kLibOk) held = false;
  }
  if (!held) ConsoleDiagnostic("\n%s: Failed getting controller information.\n", kUtilityTitle);
  return held;
}
