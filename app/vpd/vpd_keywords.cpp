/*
 * Looks up a two-character VPD keyword's padded description by scanning the sixteen-row table in
 * order, comparing the caller's characters upper-cased against each row as stored.
 */
#include "app/vpd/vpd_keywords.h"

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

const VpdKeywordRow VpdKeywordTable[kVpdKeywordRows] = {
    {"  ", "Product Name           "}, {"SN", "Serial Number          "}, {"MN", "Manufacturing ID       "},
    {"EC", "Engineering Date Code  "}, {"PN", "Board Part Number      "}, {"CP", "Extended Capability    "},
    {"YA", "Asset Tag              "}, {"RW", "Remaining              "}, {"V0", "Miscellaneous Info     "},
    {"V1", "EFI Driver Version     "}, {"V2", "Manufacturing Date Code"}, {"V3", "Board Firmware Version "},
    {"RV", "Checksum               "}, {"FC", "Feature Code           "}, {"FN", "FRU Part Number        "},
    {"CC", "Field Service CCIN     "},
};

const char* GetVpdKeywordDescription(const char* keyword) {
  if (keyword == nullptr || keyword[0] == '\0') return nullptr;
  for (const VpdKeywordRow& row : VpdKeywordTable) {
    // Only the caller's characters are upper-cased, so a row matches only as it is stored; a
    // one-character keyword meets its NUL at index 1 and matches no row, since no row's second
    // character is NUL.
    if (UpperAscii(keyword[0]) == row.keyword[0] && UpperAscii(keyword[1]) == row.keyword[1]) {
      return row.description;
    }
  }
  return nullptr;
}
