#include "card_entry_stand_in.h"

#include "cardlib/libzk.h"

namespace entry_test {

CardEntryCalls& Calls() {
  static CardEntryCalls calls;
  return calls;
}

}  // namespace entry_test

uint32_t LibZKOpen() {
  ++entry_test::Calls().opens;
  return 0;
}

// Never reached after a failed open; should it be, it finds nothing.
uint32_t LibZKDiscoverAdapters(uint32_t* count) {
  ++entry_test::Calls().discoveries;
  if (count != nullptr) *count = 0;
  return 1;
}

void LibZKClose() { ++entry_test::Calls().closes; }
