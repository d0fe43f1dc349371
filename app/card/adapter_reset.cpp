/*
 * Runs the adapter's hard reset and the rebuild of its library records through one handle, and
 * keeps each step's status apart in the result.
 */
#include "app/card/adapter_reset.h"

#include "ctl/facade/qmx.h"

AdapterResetResult ResetAndRebuildAdapter(uint32_t adapter) {
  LibHandle handle = adapter;
  AdapterResetResult result;
  result.reset = QmxResetAdapter(&handle);
  result.rebuild = QmxRefreshAdapter(&handle);
  return result;
}

AdapterResetResult ResetAdapterThenRebuild(uint32_t adapter) {
  LibHandle handle = adapter;
  AdapterResetResult result;
  result.reset = QmxResetAdapter(&handle);
  result.rebuild = result.reset == kLibOk ? QmxRefreshAdapter(&handle) : kLibOk;
  return result;
}
