#include "app/vpd/vpd_text_file.h"

#include <string>

#include "app/shell/console.h"
#include "app/shell/hex_number.h"
#include "app/shell/memory_strings.h"
#include "app/shell/text_tokenizer.h"
#include "app/vpd/vpd_layout.h"

namespace {

constexpr uint32_t kPrefixLength = 2;  // "0x"
constexpr uint32_t kMaxTagValue = 0xFF;

std::string Hex(uint64_t value) {
  char text[24];
  FormatString(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A fault is reported as the message of what is wrong, then the message of
// the section it lies in (the identifier string, a resource's tag or a
// keyword), then the line of the file it was found on. The parse stops at
// the first fault: what follows a fault can no longer be placed.
class VpdFileParser {
 public:
  VpdFileParser(const char* text, size_t length) : words_(text, length) {}

  bool Run() {
    if (!ParseVpdIdString()) {
      ConsolePrint("\t\tERROR: parsing VPD ID_STRING not found!\n");
      return false;
    }
    for (;;) {
      if (!Next("\t\tERROR: The file ends where SR_END_TAG was expected.\n")) return false;
      if (Is("LR_VPD_TAG")) {
        if (!CloseResource()) return false;
        if (!ParseVpdTag()) {
          ConsolePrint("\t\tERROR: parsing VPD tag info not found! %s\n", word_.c_str());
          return false;
        }
      } else if (Is("VPD_KEYWORD")) {
        // A keyword belongs to the resource opened before it.
        bool parsed = open_ ? ParseVpdKeyword()
                            : Fail("VPD_KEYWORD outside a resource: LR_VPD_TAG and LR_VPD_LENGTH come first.");
        if (!parsed) {
          ConsolePrint("\t\tERROR: parsing VPD keyword information! %s\n", word_.c_str());
          return false;
        }
      } else if (Is("SR_END_TAG")) {
        return CloseResource() && Emit({vpd::kTagEnd}) && AfterEnd();
      } else {
        return Fail("Unknown token " + Quoted(word_) + ".");
      }
    }
  }

  std::vector<uint8_t>& bytes() { return bytes_; }
  // The line of the fault that stopped the parse.
  uint32_t faultLine() const { return faultLine_; }

 private:
  // Prints one of the parser's own messages for a fault on the line; always
  // false.
  bool Fail(uint32_t line, const std::string& text) {
    ConsolePrint("\t\tERROR: %s\n", text.c_str());
    return Stop(line);
  }
  // The same on the line of the word last read.
  bool Fail(const std::string& text) { return Fail(words_.line(), text); }
  // A fault whose message is printed already, or that has none but its
  // section's; always false.
  bool Stop(uint32_t line) {
    faultLine_ = line;
    return false;
  }

  bool Is(const char* keyword) const { return StrEqualNoCase(word_.c_str(), keyword); }

  // The next word into word_. At the end of the text: false, after the
  // message `atEnd` (a whole message of its own, or none). An over-long
  // word is a fault.
  bool Next(const char* atEnd) {
    TokenResult result = words_.NextToken();
    word_ = words_.token();
    // The end of the text is placed on the line of the last word before it.
    if (result == TokenResult::kEnd) {
      if (atEnd != nullptr) ConsolePrint("%s", atEnd);
      return Stop(lastLine_);
    }
    lastLine_ = words_.line();
    if (result == TokenResult::kTooLong) {
      return Fail("A token of more than " + std::to_string(TextTokenizer::kMaxTokenLength) + " characters.");
    }
    return true;
  }

  // The next word, which must be the keyword.
  bool Expect(const char* keyword) {
    if (!Next(nullptr)) return false;
    if (Is(keyword)) return true;
    return Fail(Quoted(word_) + " found where " + keyword + " was expected.");
  }

  // How a number's digits that cannot be read are reported.
  enum class Unreadable {
    kNumberParser,  // by the number parser alone
    kIdString,      // by the number parser, then by the identifier string
  };

  // The value of the keyword as a number of at most `maximum`: two prefix
  // characters and the hexadecimal digits after them.
  bool Number(const char* keyword, const char* atEnd, Unreadable unreadable, uint64_t maximum, uint64_t* value) {
    if (!Next(atEnd)) return false;
    if (word_.size() < kPrefixLength) {
      return Fail("The value " + Quoted(word_) + " of " + keyword + " is not a valid number.");
    }
    uint32_t low = 0;
    uint32_t high = 0;
    const char* digits = word_.c_str() + kPrefixLength;
    if (!ParseHexNumber(digits, &low, &high)) {
      if (unreadable == Unreadable::kIdString) ConsolePrint("\t\tERROR: Failed to convert to a number %s\n", digits);
      return Stop(words_.line());
    }
    *value = (static_cast<uint64_t>(high) << 32) | low;
    if (*value > maximum) return Fail(std::string(keyword) + " " + word_ + " is more than " + Hex(maximum) + ".");
    return true;
  }

  bool Emit(const std::vector<uint8_t>& more) {
    if (bytes_.size() + more.size() > vpd::kAreaSize) {
      return Fail("The VPD is more than the " + std::to_string(vpd::kAreaSize) + " bytes the page holds.");
    }
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return true;
  }
  bool EmitLe16(uint64_t value) { return Emit({static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)}); }
  // The characters of the word last read (none for an empty word).
  bool AppendVpdToken() { return Emit(std::vector<uint8_t>(word_.begin(), word_.end())); }

  // LR_ID_STRING_TAG 0x82, LR_ID_STRING_LENGTH n, LR_ID_STRING text of n
  // characters: the first resource of the area.
  bool ParseVpdIdString() {
    uint64_t tag = 0;
    uint64_t length = 0;
    if (!Expect("LR_ID_STRING_TAG") || !Number("LR_ID_STRING_TAG", "\t\tERROR: Failed find value after ID_STR_TAG\n",
                                               Unreadable::kIdString, kMaxTagValue, &tag)) {
      return false;
    }
    if (tag != vpd::kTagIdentifier) {
      return Fail("LR_ID_STRING_TAG " + word_ + " is not the identifier string's tag " + Hex(vpd::kTagIdentifier) +
                  ".");
    }
    if (!Expect("LR_ID_STRING_LENGTH") ||
        !Number("LR_ID_STRING_LENGTH", "\t\tERROR: Failed to find value after ID_STR_LEN\n", Unreadable::kIdString,
                vpd::large::kMaxLength, &length)) {
      return false;
    }
    uint32_t lengthLine = words_.line();
    if (!Expect("LR_ID_STRING") || !Next("\t\tERROR: Failed to find value after ID_STR\n")) return false;
    if (word_.size() != length) {
      return Fail(lengthLine, "LR_ID_STRING_LENGTH " + Hex(length) + ", but LR_ID_STRING " + Quoted(word_) + " has " +
                                  Hex(word_.size()) + " characters.");
    }
    return Emit({static_cast<uint8_t>(tag)}) && EmitLe16(length) && AppendVpdToken();
  }

  // LR_VPD_TAG t, LR_VPD_LENGTH n: a large resource whose keywords follow.
  bool ParseVpdTag() {
    uint64_t tag = 0;
    if (!Number("LR_VPD_TAG", "\t\tERROR: Failed to VPD tag token.\n", Unreadable::kNumberParser, kMaxTagValue, &tag)) {
      return false;
    }
    if (tag <= vpd::kLargeTagLimit) {
      return Fail("LR_VPD_TAG " + word_ + " is not the tag of a large resource (0x81 to 0xFF).");
    }
    uint64_t length = 0;
    if (!Next(nullptr)) return false;
    if (!Is("LR_VPD_LENGTH")) {
      // The resource's states: 0 before its tag, 1 after it (its length due).
      constexpr int kLengthDue = 1;
      ConsolePrint("\t\tERROR: Failed to match String %d.\n", kLengthDue);
      return Stop(words_.line());
    }
    // A length left out at the end of the file has no message of its own.
    if (!Number("LR_VPD_LENGTH", nullptr, Unreadable::kNumberParser, vpd::large::kMaxLength, &length)) return false;
    if (!Emit({static_cast<uint8_t>(tag)}) || !EmitLe16(length)) return false;
    open_ = true;
    resourceStart_ = bytes_.size();
    resourceLength_ = length;
    resourceLine_ = words_.line();
    return true;
  }

  // The resource open so far must hold exactly the bytes its length says.
  bool CloseResource() {
    if (!open_) return true;
    open_ = false;
    uint64_t held = bytes_.size() - resourceStart_;
    if (held == resourceLength_) return true;
    return Fail(resourceLine_, "LR_VPD_LENGTH " + Hex(resourceLength_) + ", but the resource's keywords take " +
                                   Hex(held) + " bytes.");
  }

  // VPD_KEYWORD name, VPD_LENGTH n, VPD_DATA value.
  bool ParseVpdKeyword() {
    if (!Next("\t\tERROR: Invalid VPD_KEYWORD - Value pair.\n\n")) return false;
    if (word_.size() != vpd::keyword::kNameSize) {
      return Fail("VPD_KEYWORD " + Quoted(word_) + " is not two characters.");
    }
    std::vector<uint8_t> header(word_.begin(), word_.end());
    uint64_t length = 0;
    if (!Expect("VPD_LENGTH") || !Number("VPD_LENGTH", "\t\tERROR: Invalid VPD_LENGTH - Value pair.\n\n",
                                         Unreadable::kNumberParser, vpd::keyword::kMaxDataLength, &length)) {
      return false;
    }
    header.push_back(static_cast<uint8_t>(length));
    uint32_t lengthLine = words_.line();
    if (!Expect("VPD_DATA") || !Next("\t\tERROR: Invalid LR_ID_STRING - Value pair.\n\n")) return false;

    if (Is("RESERVED")) return Emit(header) && Emit(std::vector<uint8_t>(length, 0));
    if (Is("CHECKSUM")) {
      if (length != 1) return Fail(lengthLine, "CHECKSUM is one byte, but VPD_LENGTH is " + Hex(length) + ".");
      if (!Emit(header)) return false;
      return Emit({VpdChecksum(bytes_.data(), bytes_.size())});
    }
    if (word_.size() != length) {
      ConsolePrint("\t\tERROR: VPD Value \"%s\"\n\t\tExpected Length %X Actual Length %X.\n", word_.c_str(),
                   static_cast<unsigned>(length), static_cast<unsigned>(word_.size()));
      return Stop(words_.line());
    }
    return Emit(header) && AppendVpdToken();
  }

  // After the end tag the file may repeat its value, 0x78, and then ends.
  bool AfterEnd() {
    TokenResult result = words_.NextToken();
    if (result == TokenResult::kEnd) return true;
    word_ = words_.token();
    if (result == TokenResult::kToken && StrEqualNoCase(word_.c_str(), "0x78")) {
      result = words_.NextToken();
      if (result == TokenResult::kEnd) return true;
      word_ = words_.token();
    }
    if (result == TokenResult::kTooLong) return Fail("Text after SR_END_TAG.");
    return Fail(Quoted(word_) + " after SR_END_TAG: the end tag ends the VPD.");
  }

  TextTokenizer words_;
  std::string word_;
  std::vector<uint8_t> bytes_;
  bool open_ = false;
  size_t resourceStart_ = 0;
  uint64_t resourceLength_ = 0;
  uint32_t resourceLine_ = 0;
  uint32_t lastLine_ = 1;
  uint32_t faultLine_ = 0;
};

}  // namespace

bool ParseVpdFile(const char* text, size_t length, std::vector<uint8_t>* bytes) {
  bytes->clear();
  VpdFileParser parser(text, length);
  if (!parser.Run()) {
    ConsolePrint("\t\tLine %u of the file.\n", parser.faultLine());
    return false;
  }
  bytes->swap(parser.bytes());
  return true;
}
