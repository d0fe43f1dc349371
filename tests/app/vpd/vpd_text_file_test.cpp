// The VPD data file: the bytes each kind of word gives, and the refusal of
// every file that would leave the card with VPD other than the one written.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "app/vpd/vpd_layout.h"
#include "app/vpd/vpd_text_file.h"
#include "emu/host/emulator.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Gives the string's characters without a terminator, for building expected areas piece by piece.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }
// The left operand is taken by value, so each + builds a new vector and leaves its operands
// unchanged; this lets an expected area be written as one chain of pieces.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The identifier string "Cx" as a file writes it and the bytes it gives.
const std::string kId = "LR_ID_STRING_TAG 0x82\nLR_ID_STRING_LENGTH 0x02\nLR_ID_STRING Cx\n";
// The tag, then the length 2 as two bytes with the low byte first, then the two characters: the
// same header layout the parser writes for every large resource.
const Bytes kIdBytes = {0x82, 0x02, 0x00, 'C', 'x'};

// Installs the default emulated host for each test; the parser prints its errors through it, and
// Parse collects them so that each test can compare the exact text.
class VpdTextFileTest : public ::testing::Test {
 protected:
  void SetUp() override { card_ = &emu::Install(emu::DefaultHost()); }
  bool Parse(const std::string& text) {
    // The 0xEE seed shows whether a refused parse empties the vector, because ExpectRefused
    // requires it to be empty afterwards.
    bytes_ = {0xEE};  // a failure must leave nothing behind
    bool parsed = ParseVpdFile(text.data(), text.size(), &bytes_);
    // Output is taken after every parse, including a successful one, so a test can require no
    // message at all and each case sees only its own messages.
    output_ = card_->TakeOutput();
    return parsed;
  }
  emu::Emulator* card_ = nullptr;
  Bytes bytes_;
  std::string output_;
};

// The file uses the looser forms the parser accepts: '=' between a word and its value, lowercase
// words and keyword names, an uppercase 0X, ';' comments at the start of a line or after a value,
// quoted values that keep a tab or trailing space, and SR_END_TAG with no newline after it.
TEST_F(VpdTextFileTest, TurnsAWholeFileIntoTheVpdArea) {
  const std::string file =
      "; Corvexium VPD\n"
      "LR_ID_STRING_TAG = 0x82\n"
      "LR_ID_STRING_LENGTH = 0x0E\n"
      "LR_ID_STRING = \"Ulvane Cx 100\t\"\n"
      "LR_VPD_TAG = 0x90 ; read-only\n"
      "LR_VPD_LENGTH = 0x0F\n"
      "VPD_KEYWORD = PN  VPD_LENGTH = 0x03  VPD_DATA = A1B\n"
      "vpd_keyword = sn  vpd_length = 0X02  vpd_data = \"7 \"\n"
      "VPD_KEYWORD = RV  VPD_LENGTH = 0x01  VPD_DATA = checksum\n"
      "LR_VPD_TAG = 0x91\n"
      "LR_VPD_LENGTH = 0x0006\n"
      "VPD_KEYWORD = RW  VPD_LENGTH = 0x03  VPD_DATA = RESERVED\n"
      "SR_END_TAG";
  ASSERT_TRUE(Parse(file)) << output_;
  EXPECT_EQ(output_, "");
  // head is everything the checksum covers: the identifier header and its 14 characters, the 0x90
  // header whose length 0x0F is written low byte first, and each keyword as its name, one length
  // byte and its data, ending at RV's length byte 1. The 15 is 6 for PN, 5 for sn and 4 for RV.
  Bytes head = Bytes{0x82, 0x0E, 0x00} + Text("Ulvane Cx 100\t") + Bytes{0x90, 0x0F, 0x00} + Text("PN") +
               Bytes{3} + Text("A1B") + Text("sn") + Bytes{2} + Text("7 ") + Text("RV") + Bytes{1};
  // The sum is kept in uint8_t, so it wraps modulo 256; 0x100 - sum is then the byte that brings
  // the total to zero, and a sum of 0 gives 0x100, which the cast turns into 0.
  uint8_t sum = 0;
  for (uint8_t b : head) sum = static_cast<uint8_t>(sum + b);
  // After the checksum come the 0x91 resource, whose length 6 covers RW's name, its length byte 3
  // and three zero bytes for RESERVED, and then the end tag byte 0x78.
  Bytes expected = head + Bytes{static_cast<uint8_t>(0x100 - sum)} + Bytes{0x91, 0x06, 0x00} + Text("RW") +
                   Bytes{3, 0, 0, 0} + Bytes{0x78};
  EXPECT_EQ(bytes_, expected);
  // Everything from the area's start through the checksum sums to 0.
  uint8_t total = 0;
  // i runs up to and including head.size(), the index of the checksum byte, so the checksum itself
  // is part of the zero sum.
  for (size_t i = 0; i <= head.size(); ++i) total = static_cast<uint8_t>(total + bytes_[i]);
  EXPECT_EQ(total, 0);
}

TEST_F(VpdTextFileTest, ReadsEachKindOfWord) {
  // ro leaves the resource length open so that each case appends its own; here words and values
  // are separated by spaces only, with no '=' and no newlines.
  const std::string ro = "LR_VPD_TAG 0x90 LR_VPD_LENGTH ";
  struct Case {
    const char* name;
    std::string file;
    Bytes bytes;
  } cases[] = {
      {"identifier and end tag alone", kId + "SR_END_TAG", kIdBytes + Bytes{0x78}},
      {"the end tag written with its value", kId + "SR_END_TAG = 0x78\n", kIdBytes + Bytes{0x78}},
      {"an empty resource", kId + ro + "0x00 SR_END_TAG", kIdBytes + Bytes{0x90, 0, 0, 0x78}},
      {"RESERVED gives zero bytes", kId + ro + "0x06 VPD_KEYWORD RW VPD_LENGTH 0x03 VPD_DATA RESERVED SR_END_TAG",
       kIdBytes + Bytes{0x90, 6, 0, 'R', 'W', 3, 0, 0, 0, 0x78}},
      {"an empty value and a number with an empty rest",
       kId + ro + "0x03 VPD_KEYWORD YA VPD_LENGTH 0x VPD_DATA \"\" SR_END_TAG",
       kIdBytes + Bytes{0x90, 3, 0, 'Y', 'A', 0, 0x78}},
      {"a number of 16 digits behind its prefix",
       kId + ro + "0x0000000000000003 VPD_KEYWORD V0 VPD_LENGTH 0x0000000000000000 VPD_DATA \"\" SR_END_TAG",
       kIdBytes + Bytes{0x90, 3, 0, 'V', '0', 0, 0x78}},
      {"';' inside a value is a character", kId + ro + "0x05 VPD_KEYWORD EC VPD_LENGTH 0x02 VPD_DATA a;\nSR_END_TAG",
       kIdBytes + Bytes{0x90, 5, 0, 'E', 'C', 2, 'a', ';', 0x78}},
  };
  // EXPECT rather than ASSERT, so a failing case is reported and the loop goes on to the rest;
  // with no SCOPED_TRACE, the case name is streamed into each message instead.
  for (const Case& c : cases) {
    EXPECT_TRUE(Parse(c.file)) << c.name << "\n" << output_;
    EXPECT_EQ(bytes_, c.bytes) << c.name;
  }
}

// The messages of a refused file. Each fault prints what is wrong, then the
// section it lies in, then the line it was found on.
const std::string kIdStringFailed = "\t\tERROR: parsing VPD ID_STRING not found!\n";
// These build the exact lines the parser prints, since ExpectRefused compares the whole output;
// each fault gives its own message, then the section's message with the token last read, then the
// line.
std::string TagFailed(const std::string& token) { return "\t\tERROR: parsing VPD tag info not found! " + token + "\n"; }
std::string KeywordFailed(const std::string& token) {
  return "\t\tERROR: parsing VPD keyword information! " + token + "\n";
}
std::string NotANumber(const std::string& digits) { return "\tERROR: String " + digits + " is not a valid number\n"; }
std::string Error(const std::string& text) { return "\t\tERROR: " + text + "\n"; }
std::string Line(int line) { return "\t\tLine " + std::to_string(line) + " of the file.\n"; }

// A refused file: its name for failure messages, its text, and the exact output the parser must
// print for it.
struct Refusal {
  const char* name;
  std::string file;
  std::string output;  // the whole output, exactly
};

TEST_F(VpdTextFileTest, FillsTheAreaToItsLastByte) {
  // Identifier (5), resource header (3), one keyword of 3 + n, end tag (1).
  auto file = [](size_t n) {
    // Eight characters hold "0x", up to five hex digits and the terminator, which is more than the
    // largest length tried here (0xF8) needs.
    char length[8];
    std::snprintf(length, sizeof length, "0x%zX", n + 3);
    char data[8];
    std::snprintf(data, sizeof data, "0x%zX", n);
    return kId + "LR_VPD_TAG 0x90 LR_VPD_LENGTH " + length + " VPD_KEYWORD YA VPD_LENGTH " + data +
           " VPD_DATA RESERVED SR_END_TAG";
  };
  // With n = 244 the keyword takes 2 + 1 + 244 = 247 bytes (LR_VPD_LENGTH 0xF7), and 5 + 3 + 247 +
  // 1 = 256, the whole page; checking the last byte shows that the end tag still fits.
  ASSERT_TRUE(Parse(file(256 - 12))) << output_;
  EXPECT_EQ(bytes_.size(), 256u);
  EXPECT_EQ(bytes_.back(), 0x78);
  EXPECT_FALSE(Parse(file(256 - 11)));
  EXPECT_EQ(output_, Error("The VPD is more than the 256 bytes the page holds.") + Line(4));
}

// The refusal tests share one check: every case must fail, leave bytes_ empty and print exactly
// the expected text.
class VpdRefusalTest : public VpdTextFileTest {
 protected:
  void ExpectRefused(const Refusal* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const Refusal& c = cases[i];
      EXPECT_FALSE(Parse(c.file)) << c.name;
      EXPECT_TRUE(bytes_.empty()) << c.name;
      EXPECT_EQ(output_, c.output) << c.name;
    }
  }
};

TEST_F(VpdRefusalTest, TheIdentifierString) {
  const std::string tag = "LR_ID_STRING_TAG 0x82\n";
  const std::string length = "LR_ID_STRING_LENGTH 0x02\n";
  const Refusal cases[] = {
      {"a file of comments only", "; nothing but a comment\n", kIdStringFailed + Line(1)},
      {"no identifier string first", "LR_VPD_TAG 0x90\n" + kId + "SR_END_TAG",
       Error("\"LR_VPD_TAG\" found where LR_ID_STRING_TAG was expected.") + kIdStringFailed + Line(1)},
      {"the tag without its value", "LR_ID_STRING_TAG\n",
       "\t\tERROR: Failed find value after ID_STR_TAG\n" + kIdStringFailed + Line(1)},
      {"a tag that is not a number", "LR_ID_STRING_TAG 0xG2\n",
       NotANumber("G2") + "\t\tERROR: Failed to convert to a number G2\n" + kIdStringFailed + Line(1)},
      {"a tag of more than 16 digits", "LR_ID_STRING_TAG 0x00000000000000082\n",
       NotANumber("00000000000000082") + "\t\tERROR: Failed to convert to a number 00000000000000082\n" +
           kIdStringFailed + Line(1)},
      {"a tag shorter than its prefix", "LR_ID_STRING_TAG 8\n",
       Error("The value \"8\" of LR_ID_STRING_TAG is not a valid number.") + kIdStringFailed + Line(1)},
      {"a tag beyond a byte", "LR_ID_STRING_TAG 0x182\n",
       Error("LR_ID_STRING_TAG 0x182 is more than 0xFF.") + kIdStringFailed + Line(1)},
      {"a tag that is not 0x82", "LR_ID_STRING_TAG 0x90\n",
       Error("LR_ID_STRING_TAG 0x90 is not the identifier string's tag 0x82.") + kIdStringFailed + Line(1)},
      {"the file ends after the tag", tag, kIdStringFailed + Line(1)},
      {"the length left out", tag + "LR_ID_STRING Cx\n",
       Error("\"LR_ID_STRING\" found where LR_ID_STRING_LENGTH was expected.") + kIdStringFailed + Line(2)},
      {"the length without its value", tag + "LR_ID_STRING_LENGTH",
       "\t\tERROR: Failed to find value after ID_STR_LEN\n" + kIdStringFailed + Line(2)},
      {"a length that is not a number", tag + "LR_ID_STRING_LENGTH 0x0Z\n",
       NotANumber("0Z") + "\t\tERROR: Failed to convert to a number 0Z\n" + kIdStringFailed + Line(2)},
      {"a length beyond 16 bits", tag + "LR_ID_STRING_LENGTH 0x10002\n",
       Error("LR_ID_STRING_LENGTH 0x10002 is more than 0xFFFF.") + kIdStringFailed + Line(2)},
      {"the file ends after the length", tag + length, kIdStringFailed + Line(2)},
      {"the text without its value", tag + length + "LR_ID_STRING\n",
       "\t\tERROR: Failed to find value after ID_STR\n" + kIdStringFailed + Line(3)},
      {"a text shorter than its length", tag + "LR_ID_STRING_LENGTH 0x03\nLR_ID_STRING Cx\n",
       Error("LR_ID_STRING_LENGTH 0x3, but LR_ID_STRING \"Cx\" has 0x2 characters.") + kIdStringFailed + Line(2)},
      {"a text longer than its length", tag + "LR_ID_STRING_LENGTH 0x01\nLR_ID_STRING Cx\n",
       Error("LR_ID_STRING_LENGTH 0x1, but LR_ID_STRING \"Cx\" has 0x2 characters.") + kIdStringFailed + Line(2)},
  };
  ExpectRefused(cases, std::size(cases));
}

// Faults in a resource header print TagFailed with the token last read, which is empty when the
// value is missing, and the line of the tag (4) or of the length (5). A two-digit value without
// its prefix passes as a number but fails the 0x81 to 0xFF range, while the single digit "9" is
// refused as no number at all.
TEST_F(VpdRefusalTest, AResourceTag) {
  const std::string ro = "LR_VPD_TAG 0x90\n";
  const std::string pn = "VPD_KEYWORD PN\nVPD_LENGTH 0x03\nVPD_DATA ABC\n";
  const Refusal cases[] = {
      {"the tag without its value", kId + "LR_VPD_TAG\n",
       "\t\tERROR: Failed to VPD tag token.\n" + TagFailed("") + Line(4)},
      {"a tag that is not a number", kId + "LR_VPD_TAG 0x9G\n", NotANumber("9G") + TagFailed("0x9G") + Line(4)},
      {"a tag shorter than its prefix", kId + "LR_VPD_TAG 9\n",
       Error("The value \"9\" of LR_VPD_TAG is not a valid number.") + TagFailed("9") + Line(4)},
      {"a tag written without its prefix reads as 0", kId + "LR_VPD_TAG 90\n",
       Error("LR_VPD_TAG 90 is not the tag of a large resource (0x81 to 0xFF).") + TagFailed("90") + Line(4)},
      {"a tag beyond a byte", kId + "LR_VPD_TAG 0x190\n",
       Error("LR_VPD_TAG 0x190 is more than 0xFF.") + TagFailed("0x190") + Line(4)},
      {"a small tag as a resource", kId + "LR_VPD_TAG 0x10\n",
       Error("LR_VPD_TAG 0x10 is not the tag of a large resource (0x81 to 0xFF).") + TagFailed("0x10") + Line(4)},
      {"the file ends after the tag", kId + ro, TagFailed("") + Line(4)},
      {"another word where the length is due", kId + ro + pn,
       "\t\tERROR: Failed to match String 1.\n" + TagFailed("VPD_KEYWORD") + Line(5)},
      {"the length without its value", kId + ro + "LR_VPD_LENGTH\n", TagFailed("") + Line(5)},
      {"a length that is not a number", kId + ro + "LR_VPD_LENGTH 0x0-6\n",
       NotANumber("0-6") + TagFailed("0x0-6") + Line(5)},
      {"a length beyond 16 bits", kId + ro + "LR_VPD_LENGTH 0x10000\n",
       Error("LR_VPD_LENGTH 0x10000 is more than 0xFFFF.") + TagFailed("0x10000") + Line(5)},
      {"an over-long value", kId + "LR_VPD_TAG 0x" + std::string(126, '0') + "90\n",
       Error("A token of more than 127 characters.") + TagFailed("") + Line(4)},
  };
  ExpectRefused(cases, std::size(cases));
}

TEST_F(VpdRefusalTest, AKeyword) {
  const std::string ro = "LR_VPD_TAG 0x90\nLR_VPD_LENGTH 0x06\n";
  const std::string kw = "VPD_KEYWORD PN\n";
  const Refusal cases[] = {
      {"a keyword outside a resource", kId + kw + "VPD_LENGTH 0x03\nVPD_DATA ABC\n",
       Error("VPD_KEYWORD outside a resource: LR_VPD_TAG and LR_VPD_LENGTH come first.") +
           KeywordFailed("VPD_KEYWORD") + Line(4)},
      {"the keyword without its name", kId + ro + "VPD_KEYWORD\n",
       "\t\tERROR: Invalid VPD_KEYWORD - Value pair.\n\n" + KeywordFailed("") + Line(6)},
      {"a name of three characters", kId + ro + "VPD_KEYWORD PNX\n",
       Error("VPD_KEYWORD \"PNX\" is not two characters.") + KeywordFailed("PNX") + Line(6)},
      {"a name of one character", kId + ro + "VPD_KEYWORD P\n",
       Error("VPD_KEYWORD \"P\" is not two characters.") + KeywordFailed("P") + Line(6)},
      {"the file ends after the name", kId + ro + kw, KeywordFailed("") + Line(6)},
      {"the data where the length is due", kId + ro + kw + "VPD_DATA ABC\n",
       Error("\"VPD_DATA\" found where VPD_LENGTH was expected.") + KeywordFailed("VPD_DATA") + Line(7)},
      {"the length without its value", kId + ro + kw + "VPD_LENGTH\n",
       "\t\tERROR: Invalid VPD_LENGTH - Value pair.\n\n" + KeywordFailed("") + Line(7)},
      {"a length that is not a number", kId + ro + kw + "VPD_LENGTH 0x3h\n",
       NotANumber("3h") + KeywordFailed("0x3h") + Line(7)},
      {"a length beyond a byte", kId + ro + kw + "VPD_LENGTH 0x100\n",
       Error("VPD_LENGTH 0x100 is more than 0xFF.") + KeywordFailed("0x100") + Line(7)},
      {"the file ends after the length", kId + ro + kw + "VPD_LENGTH 0x03\n", KeywordFailed("") + Line(7)},
      {"another keyword where the data is due", kId + ro + kw + "VPD_LENGTH 0x03\nVPD_KEYWORD SN\n",
       Error("\"VPD_KEYWORD\" found where VPD_DATA was expected.") + KeywordFailed("VPD_KEYWORD") + Line(8)},
      {"the data without its value", kId + ro + kw + "VPD_LENGTH 0x03\nVPD_DATA\n",
       "\t\tERROR: Invalid LR_ID_STRING - Value pair.\n\n" + KeywordFailed("") + Line(8)},
      {"a value longer than its length, in hexadecimal", kId + ro + kw + "VPD_LENGTH 0x0A\nVPD_DATA ABCDEFGHIJKLM\n",
       "\t\tERROR: VPD Value \"ABCDEFGHIJKLM\"\n\t\tExpected Length A Actual Length D.\n" +
           KeywordFailed("ABCDEFGHIJKLM") + Line(8)},
      {"an empty value for a length", kId + ro + kw + "VPD_LENGTH 0x01\nVPD_DATA \"\"\n",
       "\t\tERROR: VPD Value \"\"\n\t\tExpected Length 1 Actual Length 0.\n" + KeywordFailed("") + Line(8)},
      {"a checksum of two bytes", kId + ro + "VPD_KEYWORD RV\nVPD_LENGTH 0x02\nVPD_DATA CHECKSUM\n",
       Error("CHECKSUM is one byte, but VPD_LENGTH is 0x2.") + KeywordFailed("CHECKSUM") + Line(7)},
      {"RESERVED past the area",
       kId + "LR_VPD_TAG 0x90\nLR_VPD_LENGTH 0x0102\nVPD_KEYWORD RW\nVPD_LENGTH 0xFF\nVPD_DATA RESERVED\n",
       Error("The VPD is more than the 256 bytes the page holds.") + KeywordFailed("RESERVED") + Line(8)},
      {"an over-long value", kId + ro + kw + "VPD_LENGTH 0x80\nVPD_DATA " + std::string(128, 'a') + "\n",
       Error("A token of more than 127 characters.") + KeywordFailed("") + Line(8)},
  };
  ExpectRefused(cases, std::size(cases));
}

TEST_F(VpdRefusalTest, TheFilesOrderAndEnd) {
  const std::string ro = "LR_VPD_TAG 0x90\nLR_VPD_LENGTH 0x06\n";
  const std::string pn = "VPD_KEYWORD PN\nVPD_LENGTH 0x03\nVPD_DATA ABC\n";
  const Refusal cases[] = {
      {"a resource length that does not match its keywords",
       kId + "LR_VPD_TAG 0x90\nLR_VPD_LENGTH 0x07\n" + pn + "SR_END_TAG",
       Error("LR_VPD_LENGTH 0x7, but the resource's keywords take 0x6 bytes.") + Line(5)},
      {"the same, closed by the next resource", kId + ro + pn + "VPD_KEYWORD SN VPD_LENGTH 0x01 VPD_DATA 1\n" + ro,
       Error("LR_VPD_LENGTH 0x6, but the resource's keywords take 0xA bytes.") + Line(5)},
      {"an unknown word", kId + ro + "VPD_KEYWORDS PN\n", Error("Unknown token \"VPD_KEYWORDS\".") + Line(6)},
      {"an over-long word between sections", kId + std::string(128, 'L') + "\n",
       Error("A token of more than 127 characters.") + Line(4)},
      {"no end tag", kId + ro + pn, Error("The file ends where SR_END_TAG was expected.") + Line(8)},
      {"a word after the end tag", kId + "SR_END_TAG\nLR_VPD_TAG 0x90\n",
       Error("\"LR_VPD_TAG\" after SR_END_TAG: the end tag ends the VPD.") + Line(5)},
      {"a word after the end tag's value", kId + "SR_END_TAG 0x78 0x78\n",
       Error("\"0x78\" after SR_END_TAG: the end tag ends the VPD.") + Line(4)},
      {"another value for the end tag", kId + "SR_END_TAG 0x79\n",
       Error("\"0x79\" after SR_END_TAG: the end tag ends the VPD.") + Line(4)},
  };
  ExpectRefused(cases, std::size(cases));
}

TEST_F(VpdTextFileTest, ADataLengthThatDoesNotMatchShowsBothLengths) {
  EXPECT_FALSE(Parse(kId + "LR_VPD_TAG 0x90\nLR_VPD_LENGTH 0x08\nVPD_KEYWORD PN\nVPD_LENGTH 0x05\nVPD_DATA ABC\n"
                           "SR_END_TAG"));
  EXPECT_EQ(output_,
            "\t\tERROR: VPD Value \"ABC\"\n\t\tExpected Length 5 Actual Length 3.\n"
            "\t\tERROR: parsing VPD keyword information! ABC\n"
            "\t\tLine 8 of the file.\n");
  EXPECT_TRUE(bytes_.empty());
}

TEST_F(VpdTextFileTest, ATextEndsAtItsFirstNul) {
  std::string file = kId + "SR_END_TAG";
  file.push_back('\0');
  file += " anything after it";
  EXPECT_TRUE(Parse(file)) << output_;
  file = kId;
  file.push_back('\0');
  file += "SR_END_TAG";
  EXPECT_FALSE(Parse(file));
  EXPECT_EQ(output_, Error("The file ends where SR_END_TAG was expected.") + Line(3));
}

// VpdChecksum gives the byte that brings the sum of the bytes, modulo 256, to zero; 0xFF and 0x01
// in the data check that the addition wraps.
TEST(VpdChecksumTest, MakesTheBytesSumToZero) {
  const Bytes bytes = {0x82, 0x02, 0x00, 'C', 'x', 0xFF, 0x01};
  uint8_t checksum = VpdChecksum(bytes.data(), bytes.size());
  uint8_t sum = checksum;
  for (uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
  EXPECT_EQ(sum, 0);
  // An empty range sums to zero, so its checksum is 0; a single byte 0x01 needs 0xFF, since 0x01 +
  // 0xFF is 0x100.
  EXPECT_EQ(VpdChecksum(nullptr, 0), 0);
  const Bytes one = {0x01};
  EXPECT_EQ(VpdChecksum(one.data(), one.size()), 0xFF);
}

}  // namespace
