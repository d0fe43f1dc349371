// The flash package checks on arbitrary files: the checks of the file alone,
// the checksum, then the whole validation against the emulated default card
// (the entries' images checked as -f, -b and -flashssd check them, the
// modules' configuration, the required images and the size). The input is
// the package file, copied to a buffer of its exact size so that the
// sanitizer sees any read past its end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/package/flash_package.h"
#include "app/shell/program_state.h"
#include "fuzz/fuzz_card.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  fuzz_card::Adapter();
  SelectedController = 1;
  std::vector<uint8_t> file(input, input + size);
  uint8_t* package = file.empty() ? nullptr : file.data();
  const auto length = static_cast<uint32_t>(file.size());
  if (package != nullptr) ComputeFlashPkgChecksum(package, length);
  uint32_t alone = CheckFlashPkgFile(package, length);
  fuzz_card::Input("n\n");
  uint32_t whole = ValidateFlashPkg(package, length);
  // A file the checks of the file alone refuse is never valid.
  if (alone != 0 && whole == 0) __builtin_trap();
  // A valid package is its header, its table and the entries' data one
  // after the other in entry order, and nothing else.
  if (whole == 0) {
    auto le32 = [&](size_t at) {
      return static_cast<uint32_t>(file[at]) | static_cast<uint32_t>(file[at + 1]) << 8 |
             static_cast<uint32_t>(file[at + 2]) << 16 | static_cast<uint32_t>(file[at + 3]) << 24;
    };
    const uint32_t count = file[52];
    uint64_t place = 56 + 32ull * count;
    for (uint32_t i = 0; i < count; ++i) {
      if (le32(56 + 32 * i + 4) != place) __builtin_trap();
      place += le32(56 + 32 * i + 8);
    }
    if (place != length) __builtin_trap();
  }
  fuzz_card::Drain();
  return 0;
}
