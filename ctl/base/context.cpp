#include "ctl/base/context.h"

#include <cstdlib>
#include <cstring>

#include "ctl/events/events.h"
#include "ctl/objects/object_tree.h"

LibContext* g_libContext = nullptr;

LibStatus CreateLibContext(LibContext** slot) {
  if (slot == nullptr) return kLibBadParameter;
  if (*slot != nullptr) {
    // Nothing the old context holds can be reached once it is gone: its
    // records are released with it and its notification descriptor closed
    // (the driver would go on signalling through it, and enabling
    // notification again would open a second).
    CloseAsyncEvents(*slot);
    FreeObjectTree(*slot);
    QmxFree(*slot, *slot);
    *slot = nullptr;
  }
  auto* context = static_cast<LibContext*>(QmxAlloc(nullptr, 1, sizeof(LibContext)));
  if (context == nullptr) return kLibNoMemory;
  context->handleCounter = 1;
  *slot = context;
  return kLibOk;
}

LibStatus DestroyLibContext(LibContext*) { return kLibOk; }

void* QmxAlloc(LibContext*, uint32_t zeroFill, size_t size) {
  if (size == 0) size = 1;
  return zeroFill ? std::calloc(1, size) : std::malloc(size);
}

void* QmxRealloc(LibContext*, void* block, uint32_t zeroFill, size_t size) {
  if (size == 0) size = 1;
  void* resized = std::realloc(block, size);
  if (resized != nullptr && zeroFill) std::memset(resized, 0, size);
  return resized;
}

void QmxFree(LibContext*, void* block) {
  if (block != nullptr) std::free(block);
}
