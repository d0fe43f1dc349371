// A stand-in for the card library's entry points whose open always fails,
// as it does when the library's context cannot be allocated. It counts the
// calls the program makes.
#pragma once

namespace entry_test {

struct CardEntryCalls {
  int opens = 0;
  int discoveries = 0;
  int closes = 0;
};

// The calls since the last reset.
CardEntryCalls& Calls();

}  // namespace entry_test
