// The VPD keywords and their descriptions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/vpd/vpd_keywords.h"

namespace {

// Checks the table row by row against a fixed list: each two-character keyword and its
// description, so any reordering, added row or changed padding fails here.
TEST(VpdKeywords, SixteenRowsInOrderWithPaddedDescriptions) {
  // The array is sized by kVpdKeywordRows, so a list with fewer rows would leave null pointers
  // that EXPECT_STREQ reports as mismatches, and a longer one would not compile.
  const char* expected[kVpdKeywordRows][2] = {
      {"  ", "Product Name           "}, {"SN", "Serial Number          "}, {"MN", "Manufacturing ID       "},
      {"EC", "Engineering Date Code  "}, {"PN", "Board Part Number      "}, {"CP", "Extended Capability    "},
      {"YA", "Asset Tag              "}, {"RW", "Remaining              "}, {"V0", "Miscellaneous Info     "},
      {"V1", "EFI Driver Version     "}, {"V2", "Manufacturing Date Code"}, {"V3", "Board Firmware Version "},
      {"RV", "Checksum               "}, {"FC", "Feature Code           "}, {"FN", "FRU Part Number        "},
      {"CC", "Field Service CCIN     "},
  };
  for (size_t i = 0; i < kVpdKeywordRows; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(VpdKeywordTable[i].keyword, expected[i][0]);
    EXPECT_STREQ(VpdKeywordTable[i].description, expected[i][1]);
    // Every description is exactly 23 characters; the longest, "Manufacturing Date Code", needs no
    // padding and the rest are padded with spaces to match it.
    EXPECT_EQ(std::strlen(VpdKeywordTable[i].description), 23u);
  }
}

// The cases show that only the first two characters are compared, without regard to case, and that
// anything unmatched, including a null keyword, gives a null pointer.
TEST(VpdKeywords, LookupIgnoresCase) {
  struct Case {
    const char* keyword;
    const char* description;  // null: not in the table
  } cases[] = {
      {"SN", "Serial Number          "},
      {"sn", "Serial Number          "},
      {"v2", "Manufacturing Date Code"},
      {"Rv", "Checksum               "},
      {"cC", "Field Service CCIN     "},  // the last row is searched too
      {"  ", "Product Name           "},
      {"PN=0001", "Board Part Number      "},  // two characters count, as they stand in a resource
      {"ZZ", nullptr},
      {"S", nullptr},  // one character is no keyword
      {"", nullptr},
      {"v4", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    const char* found = GetVpdKeywordDescription(c.keyword);
    if (c.description == nullptr) {
      EXPECT_EQ(found, nullptr);
    } else {
      // ASSERT_NE ends the whole test on the first missed lookup, not just this case.
      ASSERT_NE(found, nullptr);
      EXPECT_STREQ(found, c.description);
    }
  }
  EXPECT_EQ(GetVpdKeywordDescription(nullptr), nullptr);
}

}  // namespace
