#include <cstring>

#include "ctl/discovery/discovery.h"
#include "ctl/ioc/ioc_facts_held.h"
#include "ctl/ioc/ioc_requests.h"

bool AdapterHasFacts(const AdapterRecord* adapter) {
  return IocFactsHeld(adapter->iocFacts, sizeof(adapter->iocFacts));
}

bool TakeAdapterFacts(LibContext* context, AdapterRecord* adapter) {
  uint32_t size = sizeof(adapter->iocFacts);
  LibHandle handle = adapter->header.handle;
  LibStatus status = SendIocFactsRequest(context, &handle, adapter->iocFacts, &size, nullptr);
  if (status == kLibOk && AdapterHasFacts(adapter)) return true;
  // What a refused request left (its status, the facts zero) is no facts.
  std::memset(adapter->iocFacts, 0, sizeof(adapter->iocFacts));
  return false;
}
