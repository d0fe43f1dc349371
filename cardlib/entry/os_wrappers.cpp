/*
 * Wraps the C runtime and the active platform port so the card library's calls take 32-bit sizes
 * and tolerate the null pointers checked below. Allocations ask for at least one byte, so a size
 * of 0 still gives a block ZkRelease can free. Sleeping, reading a character and printing all go
 * through os::ActivePort(); ZkPrint formats into a heap buffer first and hands the whole text to
 * the port in one write.
 */
#include "cardlib/entry/os_wrappers.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "os/port.h"

void* ZkAllocZeroed(uint32_t size) { return std::calloc(1, size == 0 ? 1 : size); }

void* ZkAlloc(uint32_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block != nullptr) std::memset(block, 0, size);
  return block;
}

void ZkFill(void* buffer, uint8_t value, uint32_t size) {
  if (buffer != nullptr) std::memset(buffer, value, size);
}

void ZkCopy(void* destination, const void* source, uint32_t size) {
  if (destination != nullptr && source != nullptr && size != 0) std::memcpy(destination, source, size);
}

void ZkRelease(void* block) {
  if (block != nullptr) std::free(block);
}

void ZkSleepMs(uint32_t milliseconds) {
  // A long wait in pieces so that the microsecond count cannot overflow.
  constexpr uint32_t kPieceMs = 1000;
  os::Port& port = os::ActivePort();
  // Example: 2500 ms sleeps 1000, then 1000, then the remaining 500; each piece is at most
  // 1,000,000 microseconds.
  while (milliseconds > kPieceMs) {
    port.Usleep(kPieceMs * 1000);
    milliseconds -= kPieceMs;
  }
  if (milliseconds != 0) port.Usleep(milliseconds * 1000);
}

void ZkStrnCopy(char* destination, const char* source, uint32_t size) {
  uint32_t i = 0;
  // A null source copies nothing, so the whole size is zero-filled.
  for (; i < size && source != nullptr && source[i] != '\0'; ++i) destination[i] = source[i];
  for (; i < size; ++i) destination[i] = '\0';
}

uint32_t ZkStrLen(const char* text) { return text == nullptr ? 0 : static_cast<uint32_t>(std::strlen(text)); }

bool ZkMemEqual(const void* a, const void* b, uint32_t size) {
  if (size == 0) return true;
  if (a == nullptr || b == nullptr) return false;
  return std::memcmp(a, b, size) == 0;
}

bool ZkStrEqual(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return false;
  return std::strcmp(a, b) == 0;
}

namespace {

// Only ASCII A to Z are folded; every other byte compares as it is.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool ZkStrEqualNoCase(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return false;
  for (;; ++a, ++b) {
    if (LowerAscii(*a) != LowerAscii(*b)) return false;
    // Reached only when both characters matched, so both texts end here together.
    if (*a == '\0') return true;
  }
}

void ZkStrCopy(char* destination, const char* source) { std::strcpy(destination, source); }

char* ZkStrTok(char* text, const char* delimiters) { return std::strtok(text, delimiters); }

int ZkReadChar() { return os::ActivePort().ReadChar(); }

int ZkPrint(const char* format, ...) {
  if (format == nullptr) return -1;
  va_list arguments;
  va_start(arguments, format);
  va_list measure;
  va_copy(measure, arguments);
  // With a null buffer and size 0, vsnprintf only measures; measuring uses the copy so that
  // arguments can still be read for the real pass.
  int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length < 0) {
    va_end(arguments);
    return -1;
  }
  auto* text = static_cast<char*>(ZkAllocZeroed(static_cast<uint32_t>(length) + 1));
  if (text == nullptr) {
    va_end(arguments);
    return -1;
  }
  std::vsnprintf(text, static_cast<size_t>(length) + 1, format, arguments);
  va_end(arguments);
  os::ActivePort().WriteOut(text, static_cast<size_t>(length));
  ZkRelease(text);
  return length;
}

int ZkFormat(char* buffer, uint32_t size, const char* format, ...) {
  if (buffer == nullptr || format == nullptr) return -1;
  va_list arguments;
  va_start(arguments, format);
  // vsnprintf returns the full length even when it truncates, so a result of size or more means
  // the text did not fit.
  int length = std::vsnprintf(buffer, size, format, arguments);
  va_end(arguments);
  return length;
}
