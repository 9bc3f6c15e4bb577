// The user's text goes back to the terminal inside an error message, so it
// is quoted: what could move the cursor, change colours or break the line is
// escaped, and a long text is cut short, so that the message stays one plain
// line.
#include "quote.h"

#include <string>
#include <string_view>

namespace purchase {
namespace {

// Longest piece of the user's text that an error message repeats, in bytes.
constexpr std::size_t kShownLength = 40;

// The length of the well-formed UTF-8 character of two or more bytes that
// starts `text`, or 0 where there is none: overlong forms, surrogates and
// code points above U+10FFFF are not characters.
std::size_t utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;  // bounds of the second byte
  unsigned char high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    low = lead == 0xe0 ? 0xa0 : 0x80;
    high = lead == 0xed ? 0x9f : 0xbf;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    low = lead == 0xf0 ? 0x90 : 0x80;
    high = lead == 0xf4 ? 0x8f : 0xbf;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) {
    return 0;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xbf) {
      return 0;
    }
  }
  return length;
}

void appendEscaped(std::string& result, unsigned char byte) {
  constexpr char kHex[] = "0123456789abcdef";
  result += "\\x";
  result += kHex[byte >> 4];
  result += kHex[byte & 0xf];
}

}  // namespace

std::string quoted(std::string_view text) {
  std::string result = "\"";
  std::size_t at = 0;
  while (at < text.size() && at < kShownLength) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const std::size_t character = byte >= 0x80 ? utf8Length(text.substr(at)) : 0;
    if (character > 0) {
      // The cut falls between characters, never inside one.
      if (at + character > kShownLength) {
        break;
      }
      result.append(text.substr(at, character));
      at += character;
      continue;
    }
    if (byte == '"' || byte == '\\') {
      result += '\\';
      result += static_cast<char>(byte);
    } else if (byte < 0x20 || byte >= 0x7f) {
      appendEscaped(result, byte);
    } else {
      result += static_cast<char>(byte);
    }
    ++at;
  }
  if (at < text.size()) {
    result += "...";
  }
  result += '"';
  return result;
}

}  // namespace purchase
