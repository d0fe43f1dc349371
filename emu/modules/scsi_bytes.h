// What the emulated SCSI targets share to build their answers: big-endian
// fields in a byte vector (a write or read past its end is dropped or
// reads zero, so a short buffer never overflows) and the CHECK CONDITION
// outcome with its sense.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "emu/modules/scsi_target.h"

namespace emu::scsi_bytes {

inline void PutBe(std::vector<uint8_t>* v, size_t at, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) {
    if (at + i < v->size()) (*v)[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
  }
}

inline uint32_t GetBe(const std::vector<uint8_t>& v, size_t at, int width) {
  uint32_t value = 0;
  for (int i = 0; i < width; ++i) value = (value << 8) | (at + i < v.size() ? v[at + i] : 0);
  return value;
}

inline ScsiOutcome Check(const SenseCode& code) {
  ScsiOutcome outcome;
  outcome.status = kScsiCheckCondition;
  outcome.sense = code;
  return outcome;
}

}  // namespace emu::scsi_bytes
