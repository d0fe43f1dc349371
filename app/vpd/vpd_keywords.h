// The VPD keywords the card's resources may carry and what each one holds,
// with the descriptions padded to one width so that they line up.
#pragma once

#include <cstddef>

inline constexpr size_t kVpdKeywordDescriptionWidth = 23;
inline constexpr size_t kVpdKeywordRows = 16;

struct VpdKeywordRow {
  char keyword[3];  // two characters (the identifier string's row: two blanks)
  char description[kVpdKeywordDescriptionWidth + 1];
};

extern const VpdKeywordRow VpdKeywordTable[kVpdKeywordRows];

// The description of the two keyword characters (their case ignored), or
// null when the table has no such keyword.
const char* GetVpdKeywordDescription(const char* keyword);
