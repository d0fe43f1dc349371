/*
 * Flat entry points for opening the library, discovery, adapter refresh and adapter info. Every
 * call but QmxLibOpen and QmxLibTerm fetches the library-wide context through BoundContext and
 * answers kLibFailure when there is none; QmxGetLastStatus answers 0 instead. QmxLibOpen creates
 * that context into g_libContext. QmxDiscoverAdapters stores its flags in the context, where
 * DiscoverAdapters and later refreshes read them.
 */
#include "ctl/discovery/discovery.h"
#include "ctl/facade/facade_context.h"
#include "ctl/objects/object_tree.h"
#include "ctl/facade/qmx.h"

namespace {
constexpr uint8_t kVersionMajor = 16;
constexpr uint8_t kVersionMinor = 8;
constexpr uint8_t kVersionBuild = 6;
}  // namespace

LibStatus QmxLibOpen() { return CreateLibContext(&g_libContext); }

LibStatus QmxLibClose() { return DestroyLibContext(BoundContext()); }

void QmxLibTerm() {}

LibStatus QmxGetLibVersion(QmxLibVersion* version) {
  if (version == nullptr) return kLibFailure;
  // A size word smaller than the record gets nothing written, yet the call still answers 0.
  if (version->size < sizeof(QmxLibVersion)) return kLibOk;
  version->major = kVersionMajor;
  version->minor = kVersionMinor;
  version->build = kVersionBuild;
  return kLibOk;
}

LibStatus QmxDiscoverAdapters(uint32_t* count, uint32_t flags) {
  LibContext* context = BoundContext();
  if (context == nullptr) return kLibFailure;
  context->discoveryFlags = flags;
  LibStatus status = DiscoverAdapters(context);
  // The count is written even when discovery failed, from whatever adapters the context holds.
  if (count != nullptr) *count = context->adapterCount;
  return status;
}

LibStatus QmxRefreshAdapter(const LibHandle* adapter) {
  LibContext* context = BoundContext();
  if (context == nullptr) return kLibFailure;
  return RefreshAdapterObjects(context, adapter);
}

LibStatus QmxGetAdapterInfo(uint32_t index, const LibHandle* adapter, AdapterInfoBlock* info, uint32_t* size) {
  LibContext* context = BoundContext();
  if (context == nullptr) return kLibFailure;
  // A null size pointer is passed on as a size of 0.
  return GetAdapterInfo(context, index, adapter, info, size != nullptr ? *size : 0);
}

LibStatus QmxAdapterHoldsFacts(const LibHandle* adapter, bool* held) {
  // Cleared before any lookup, so every failure path leaves it false.
  if (held != nullptr) *held = false;
  LibContext* context = BoundContext();
  if (context == nullptr) return kLibFailure;
  AdapterRecord* record = nullptr;
  LibStatus status = FindAdapter(context, adapter, &record);
  if (status != kLibOk) return status;
  if (held != nullptr) *held = AdapterHasFacts(record);
  return kLibOk;
}

LibStatus QmxGetLastStatus(IocStatusInfo* status) {
  LibContext* context = BoundContext();
  if (context == nullptr) return kLibOk;
  if (status != nullptr) *status = context->lastStatus;
  return kLibOk;
}
