// The card library's runtime wrappers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cardlib/entry/os_wrappers.h"
#include "emu/host/emulator.h"

namespace {

// Checks the card library's runtime wrappers one by one against the emulated platform: sleeping is
// counted in microseconds by the emulator, reads and prints go through its input and output, and
// the string, formatting and memory helpers are checked on local buffers. Each test states the
// edge cases its wrapper must keep: null pointers, zero sizes, truncation and padding.
TEST(OsWrappers, SleepGoesThroughThePlatformInMicroseconds) {
  emu::Emulator& card = emu::Install(emu::DefaultHost());
  ZkSleepMs(1000);
  EXPECT_EQ(card.WaitedMicroseconds(), 1000000u);
  // 5000000 ms is 5000000000 µs, so the total kept is 1000000 + 5000000000 and needs 64 bits.
  ZkSleepMs(5000000);  // more microseconds than 32 bits hold
  EXPECT_EQ(card.WaitedMicroseconds(), 1000000u + 5000000000ull);
  ZkSleepMs(0);
  EXPECT_EQ(card.WaitedMicroseconds(), 1000000u + 5000000000ull);
}

TEST(OsWrappers, BoundedCopyPadsAndDoesNotTerminateAFullField) {
  char field[8];
  std::memset(field, 'x', sizeof(field));
  // The rest of the field after "abc" is filled with zeros.
  ZkStrnCopy(field, "abc", 8);
  EXPECT_EQ(std::string(field, 8), std::string("abc\0\0\0\0\0", 8));
  ZkStrnCopy(field, "abcdefghij", 8);
  EXPECT_EQ(std::string(field, 8), "abcdefgh");
  char whole[8];
  std::memset(whole, 'x', sizeof(whole));
  ZkStrCopy(whole, "abc");
  // ZkStrCopy writes the terminator after "abc" and nothing more, so byte 4 keeps its 'x'.
  EXPECT_EQ(std::string(whole, 5), std::string("abc\0x", 5));
  EXPECT_EQ(ZkStrLen("abcd"), 4u);
  EXPECT_EQ(ZkStrLen(""), 0u);
  EXPECT_EQ(ZkStrLen(nullptr), 0u);
}

TEST(OsWrappers, TextComparisons) {
  struct Case {
    const char* a;
    const char* b;
    bool exact;
    bool ignoringCase;
  } cases[] = {
      {"abc", "abc", true, true},
      {"ABC", "abc", false, true},
      {"Slot-7", "sLOT-7", false, true},
      {"abc", "abcd", false, false},  // a prefix is not equal
      {"abcd", "abc", false, false},
      {"", "", true, true},
      {"@", "`", false, false},  // the codes beside the letters are no letters
      {"[", "{", false, false},
      {nullptr, "abc", false, false},
      {"abc", nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a ? c.a : "(null)") + " / " + (c.b ? c.b : "(null)"));
    EXPECT_EQ(ZkStrEqual(c.a, c.b), c.exact);
    EXPECT_EQ(ZkStrEqualNoCase(c.a, c.b), c.ignoringCase);
  }
}

TEST(OsWrappers, TokensAreTakenInPlace) {
  char text[] = "  PN=123,,SN =abc ";
  std::vector<std::string> tokens;
  // Passing nullptr continues in the same text; runs of delimiters such as ",," or " =" yield no
  // empty tokens.
  for (char* t = ZkStrTok(text, " ,="); t != nullptr; t = ZkStrTok(nullptr, " ,=")) tokens.push_back(t);
  EXPECT_EQ(tokens, (std::vector<std::string>{"PN", "123", "SN", "abc"}));
  char blanks[] = " , ";
  // Text made only of delimiters gives no token at all.
  EXPECT_EQ(ZkStrTok(blanks, " ,"), nullptr);
}

TEST(OsWrappers, StandardStreamsGoThroughThePlatform) {
  emu::Emulator& card = emu::Install(emu::DefaultHost());
  card.SetInput("y\n");
  EXPECT_EQ(ZkReadChar(), 'y');
  EXPECT_EQ(ZkReadChar(), '\n');
  EXPECT_EQ(ZkReadChar(), -1);  // the end of input, and again
  EXPECT_EQ(ZkReadChar(), -1);
  // The return value is the count of characters printed: "slot 3: ready\n" is 14.
  EXPECT_EQ(ZkPrint("slot %d: %s\n", 3, "ready"), 14);
  // Longer than any fixed line: nothing is cut.
  std::string longText(3000, 'z');
  EXPECT_EQ(ZkPrint("%s|", longText.c_str()), 3001);
  EXPECT_EQ(card.TakeOutput(), "slot 3: ready\n" + longText + "|");
}

TEST(OsWrappers, FormatStaysInTheBuffer) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof(buffer));
  // The return is the full length the text needs (10), while only 4 characters and a terminator
  // fit in the 5 bytes; byte 5 is never touched.
  EXPECT_EQ(ZkFormat(buffer, 5, "%s", "TRIXEL4400"), 10);
  EXPECT_STREQ(buffer, "TRIX");
  EXPECT_EQ(buffer[5], 'x');
  // A null buffer returns -1.
  EXPECT_EQ(ZkFormat(nullptr, 5, "%d", 1), -1);
}

TEST(OsWrappers, Memory) {
  auto* block = static_cast<uint8_t*>(ZkAllocZeroed(16));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], 0);
  ZkFill(block, 0x5A, 16);
  uint8_t copy[16];
  ZkCopy(copy, block, 16);
  EXPECT_TRUE(ZkMemEqual(copy, block, 16));
  copy[15] = 0;
  EXPECT_FALSE(ZkMemEqual(copy, block, 16));
  EXPECT_TRUE(ZkMemEqual(copy, block, 15));
  EXPECT_TRUE(ZkMemEqual(copy, block, 0));
  ZkRelease(block);
  // Releasing nullptr is allowed.
  ZkRelease(nullptr);
  auto* plain = static_cast<uint8_t*>(ZkAlloc(300));
  ASSERT_NE(plain, nullptr);
  // Blocks from ZkAlloc are expected to be zero-filled as well.
  for (int i = 0; i < 300; ++i) EXPECT_EQ(plain[i], 0) << i;
  ZkRelease(plain);
  void* empty = ZkAlloc(0);  // no bytes is no failure
  EXPECT_NE(empty, nullptr);
  ZkRelease(empty);
}

}  // namespace
