// The card library reaches the runtime library and the platform only
// through these wrappers. Sizes and counts are 32-bit.
#pragma once

#include <cstdint>

// n bytes, zero-filled; null when memory is exhausted.
void* ZkAllocZeroed(uint32_t size);
// n bytes, zero-filled after they were had (the same block as ZkAllocZeroed
// gives, by another road); null when memory is exhausted.
void* ZkAlloc(uint32_t size);
void ZkFill(void* buffer, uint8_t value, uint32_t size);
void ZkCopy(void* destination, const void* source, uint32_t size);
// Frees a block unless it is null.
void ZkRelease(void* block);
// Sleeps the milliseconds through the platform's microsecond sleep.
void ZkSleepMs(uint32_t milliseconds);
// Copies at most size characters, stopping at the first NUL, and fills the
// rest of the size with zeros (a source of size characters or more leaves no
// terminator).
void ZkStrnCopy(char* destination, const char* source, uint32_t size);
// The length of a terminated text; a null text has none.
uint32_t ZkStrLen(const char* text);
// Whether the size bytes of a and b are equal (size 0: they are).
bool ZkMemEqual(const void* a, const void* b, uint32_t size);
// Whether two terminated texts are equal, exactly or ignoring the case of
// ASCII letters; a null text equals nothing.
bool ZkStrEqual(const char* a, const char* b);
bool ZkStrEqualNoCase(const char* a, const char* b);
// Copies a terminated text; the destination must hold it.
void ZkStrCopy(char* destination, const char* source);
// The runtime's tokenizer: the first token of text (or, with text null, the
// next one of the text given before), its end terminated in place; null when
// no token is left.
char* ZkStrTok(char* text, const char* delimiters);
// One character from standard input; -1 at its end.
int ZkReadChar();
// Formatted text to standard output, flushed; the length printed, or -1.
int ZkPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into buffer (at most size bytes with the terminator) when the
// buffer is not null; the length the whole text needs, or -1.
int ZkFormat(char* buffer, uint32_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
