/*
 * Unit tests for the shell's string and memory helpers: stripping blanks, hex digit values,
 * decimal parsing with an overflow flag, case-insensitive comparison, printable checks and turning
 * card texts into displayable strings, then the owned buffer, counted allocations, record sorting
 * and bounded copies. Each helper is called directly, mostly with tables of inputs. Destinations
 * are pre-filled with a marker byte, so a missing terminator or a write past the expected length
 * shows up in the comparison. The allocation tests read the global AllocationCount before and
 * after and check only the difference, so they do not depend on its starting value.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "app/shell/app_buffer.h"
#include "app/shell/memory_strings.h"

namespace {

TEST(StripBlanksTest, DropsSpacesAndTabsOnly) {
  struct Case {
    const char* source;
    const char* stripped;
  };
  for (const Case& c : {Case{"", ""}, Case{" \t \t  ", ""}, Case{" A1 B2\tC3 .bin ", "A1B2C3.bin"},
                        Case{"abc", "abc"}, Case{"a\nb\rc", "a\nb\rc"}}) {
    char destination[64];
    std::memset(destination, '#', sizeof destination);
    // Only spaces and tabs are dropped; newline and carriage return stay, as the last row shows.
    // The return value is the stripped length, 10 for "A1B2C3.bin".
    size_t length = StripBlanks(c.source, destination);
    EXPECT_STREQ(destination, c.stripped) << '"' << c.source << '"';
    EXPECT_EQ(length, std::strlen(c.stripped));
  }
}

TEST(HexDigitValueTest, OnlyTheThreeRangesAreDigits) {
  struct Case {
    unsigned char character;
    uint8_t value;
  };
  // 0xFF means "not a digit". The characters just outside each range ("/", ":", "@", "G", "`",
  // "g") and every byte above 127 must give it. Both the unsigned and the char form are checked,
  // so the result holds also where char is signed.
  for (const Case& c : {Case{'0', 0}, Case{'9', 9}, Case{'a', 10}, Case{'f', 15}, Case{'A', 10},
                        Case{'F', 15}, Case{'/', 0xFF}, Case{':', 0xFF}, Case{'@', 0xFF},
                        Case{'G', 0xFF}, Case{'`', 0xFF}, Case{'g', 0xFF}, Case{' ', 0xFF},
                        Case{'-', 0xFF}, Case{'x', 0xFF}, Case{0, 0xFF}, Case{0x80, 0xFF},
                        Case{0xE1, 0xFF}, Case{0xFF, 0xFF}}) {
    EXPECT_EQ(HexDigitValue(c.character), c.value) << int(c.character);
    EXPECT_EQ(HexCharValue(static_cast<char>(c.character)), c.value) << int(c.character);
  }
}

TEST(ParseDecimalTest, LeadingDigitsAndNoWrapAround) {
  struct Case {
    const char* text;
    uint32_t value;
    bool fits;
  };
  // Leading blanks and "+" are skipped and parsing stops at the first non-digit; text with no
  // digits gives 0 and still fits. Anything above 4294967295, and every negative except "-0",
  // gives 0xFFFFFFFF with fits false instead of wrapping, so "4294967297" does not become 1.
  for (const Case& c : {Case{"12", 12, true}, Case{"1x", 1, true}, Case{"  +7 apples", 7, true},
                        Case{"abc", 0, true}, Case{"", 0, true}, Case{"-0", 0, true},
                        Case{"0004", 4, true}, Case{"4294967295", 4294967295u, true},
                        Case{"4294967296", 0xFFFFFFFF, false}, Case{"4294967297", 0xFFFFFFFF, false},
                        Case{"99999999999999999999999", 0xFFFFFFFF, false},
                        Case{"-1", 0xFFFFFFFF, false}, Case{"-4294967295", 0xFFFFFFFF, false}}) {
    // fits starts as the opposite of the expected value, so the test proves the function writes it
    // in every case.
    bool fits = !c.fits;
    EXPECT_EQ(ParseDecimal(c.text, &fits), c.value) << '"' << c.text << '"';
    EXPECT_EQ(fits, c.fits) << '"' << c.text << '"';
  }
  // The fits flag may be left out.
  EXPECT_EQ(ParseDecimal("256"), 256u);
}

TEST(StringCompareTest, NoCaseFoldsAsciiLettersOnly) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // "@" and "`", like "[" and "{", differ by the same bit as an upper and a lower case letter, yet
  // they must compare unequal, because only letters are folded. Each pair is also checked in both
  // orders.
  for (const Case& c : {Case{"-HeLp", "-help", true}, Case{"yes", "YES", true}, Case{"", "", true},
                        Case{"-help", "-helpx", false}, Case{"YES ", "YES", false},
                        Case{"-lis", "-list", false}, Case{"@", "`", false}, Case{"[", "{", false},
                        Case{"-getpowerval", "-getPowerVal", true}}) {
    EXPECT_EQ(StrEqualNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(StrEqualNoCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
  // StrEqual keeps case.
  EXPECT_TRUE(StrEqual("NULL", "NULL"));
  EXPECT_FALSE(StrEqual("null", "NULL"));
}

TEST(PrintableTest, CodesFrom32To126) {
  EXPECT_TRUE(IsPrintableString(""));
  EXPECT_TRUE(IsPrintableString(" ~/tmp/image.bin"));
  EXPECT_FALSE(IsPrintableString("a\tb"));
  EXPECT_FALSE(IsPrintableString("\x1f"));
  EXPECT_FALSE(IsPrintableString("\x7f"));
  EXPECT_FALSE(IsPrintableString("caf\xc3\xa9"));  // bytes above 127, however the text is read
  // The last character counts as much as the first.
  std::string longText(600, 'a');
  EXPECT_TRUE(IsPrintableString(longText.c_str()));
  longText.back() = '\n';
  EXPECT_FALSE(IsPrintableString(longText.c_str()));
  EXPECT_FALSE(IsPrintChar(31));
  EXPECT_TRUE(IsPrintChar(32));
  EXPECT_TRUE(IsPrintChar(126));
  EXPECT_FALSE(IsPrintChar(127));
}

TEST(PrintableTest, TextsFromTheCardShowEveryNonPrintingByteAsABlank) {
  struct Case {
    const char* name;
    std::string field;
    const char* shown;
  } cases[] = {
      {"printable text unchanged", "ZKM128-SATA6G ~", "ZKM128-SATA6G ~"},
      {"escape sequence", "AB\x1b[2J", "AB [2J"},
      {"line break, tab and carriage return", "a\nb\tc\rd", "a b c d"},
      {"DEL and bytes above 127", std::string("x\x7f\x80\xff", 4), "x   "},
      {"zero inside a fixed field", std::string("AB\0C", 4), "AB C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char out[32];
    std::memset(out, 'z', sizeof out);
    PrintableText(out, c.field.data(), c.field.size());
    EXPECT_STREQ(out, c.shown);
  }
  // A zero-terminated text ends at its terminator, or after its size.
  char out[8];
  PrintableString(out, "Cor\avx", 7);
  EXPECT_STREQ(out, "Cor vx");
  // With size 4, "ABCDEFGHIJ" gives "ABCD", so the output needs room for the size plus a
  // terminator.
  PrintableString(out, "ABCDEFGHIJ", 4);
  EXPECT_STREQ(out, "ABCD");
}

// A buffer is zero-filled, and handed on whole: the one it left is empty,
// so that it is freed once (the sanitizer build sees a double free).
TEST(MemoryTest, AnOwnedBufferIsZeroFilledAndHandedOnWhole) {
  AppBuffer bytes(300);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes.size(), 300u);
  for (size_t i = 0; i < 300; ++i) ASSERT_EQ(bytes.get()[i], 0);
  const uint8_t* held = bytes.get();
  AppBuffer taken = std::move(bytes);
  EXPECT_EQ(taken.get(), held);
  // After the move the source is empty and has size 0, so only taken frees the block.
  EXPECT_FALSE(bytes);
  EXPECT_EQ(bytes.size(), 0u);
  // Assigning a new buffer replaces the block taken held with a new 16-byte one.
  taken = AppBuffer(16);
  EXPECT_EQ(taken.size(), 16u);
  AppBuffer none(0);  // no bytes is no failure
  EXPECT_TRUE(none);
  EXPECT_EQ(none.size(), 0u);
  // FreeMem accepts null.
  FreeMem(nullptr);
}

// Every successful AllocMem is counted, the buffers' own included; the
// uncounted allocation gives the same zero-filled block without counting.
TEST(MemoryTest, AllocationsAreCountedExceptTheUncountedOnes) {
  uint32_t before = AllocationCount;
  auto* bytes = static_cast<uint8_t*>(AllocMem(300));
  ASSERT_NE(bytes, nullptr);
  for (size_t i = 0; i < 300; ++i) ASSERT_EQ(bytes[i], 0);
  EXPECT_EQ(AllocationCount, before + 1);
  FreeMem(bytes);
  { AppBuffer held(64); }
  // The AppBuffer adds one count, as its block comes through AllocMem, which gives before + 2.
  EXPECT_EQ(AllocationCount, before + 2);
  auto* uncounted = static_cast<uint8_t*>(AllocZeroedN(300));
  ASSERT_NE(uncounted, nullptr);
  for (size_t i = 0; i < 300; ++i) ASSERT_EQ(uncounted[i], 0);
  FreeMem(uncounted);
  void* none = AllocZeroedN(0);  // no bytes is no failure
  EXPECT_NE(none, nullptr);
  FreeMem(none);
  // AllocZeroedN adds no count, for 300 bytes or for none.
  EXPECT_EQ(AllocationCount, before + 2);
}

// The name moves with the keys, so a sort that moved only part of each record would show up as
// wrong names.
struct SortedRecord {
  uint16_t enclosure;
  uint16_t slot;
  char name[12];
};

// Compares instead of subtracting and returns only -1, 0 or 1; slot 65535 checks that the top of
// the range sorts last within its enclosure.
int BySlot(const void* a, const void* b) {
  const auto* x = static_cast<const SortedRecord*>(a);
  const auto* y = static_cast<const SortedRecord*>(b);
  if (x->enclosure != y->enclosure) return x->enclosure < y->enclosure ? -1 : 1;
  return x->slot < y->slot ? -1 : (x->slot > y->slot ? 1 : 0);
}

TEST(MemoryTest, SortRecordsOrdersWholeRecords) {
  SortedRecord records[] = {{2, 0, "e2s0"}, {1, 7, "e1s7"}, {1, 0, "e1s0"}, {1, 65535, "e1top"}, {1, 4, "e1s4"}};
  SortRecords(records, 5, sizeof(SortedRecord), BySlot);
  const char* order[] = {"e1s0", "e1s4", "e1s7", "e1top", "e2s0"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(records[i].name, order[i]) << i;
  // None or one record: nothing is touched (nor is the ordering asked).
  SortedRecord one[] = {{9, 9, "only"}};
  SortRecords(one, 1, sizeof(SortedRecord), nullptr);
  EXPECT_STREQ(one[0].name, "only");
  // A null array with a count of 0 is also accepted.
  SortRecords(nullptr, 0, sizeof(SortedRecord), nullptr);
}

TEST(MemoryTest, CopiesAndComparisons) {
  // A length of 0 compares equal whatever the bytes.
  EXPECT_TRUE(MemEqual("abc", "xyz", 0));
  EXPECT_TRUE(MemEqual("abcd", "abce", 3));
  EXPECT_FALSE(MemEqual("abcd", "abce", 4));

  char area[8];
  std::memset(area, '#', sizeof area);
  // Five characters are copied and a terminator is written at index 5; index 6 keeps its marker.
  CopyStringN(area, "0123456789", 5);
  EXPECT_STREQ(area, "01234");
  EXPECT_EQ(area[6], '#');

  std::memset(area, '#', sizeof area);
  StrCopyN(area, "toolong", 4);  // no terminator when the source is longer
  EXPECT_EQ(std::string(area, 5), "tool#");
}

}  // namespace
