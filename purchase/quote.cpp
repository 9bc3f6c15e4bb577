// The user's text goes back to the terminal inside an error message, so it
// is quoted: a price is ASCII, and anything else in it, which could move
// the cursor, change colours, break the line, or hide, reorder or pass
// itself off as other text, is escaped, and a long text is cut short, so
// that the message stays one plain line.
#include "quote.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace purchase {
namespace {

// Longest piece of the user's text that an error message repeats, in bytes.
constexpr std::size_t kShownLength = 40;

// A well-formed UTF-8 character of two or more bytes; its length is 0 where
// there is none: overlong forms, surrogates and code points above U+10FFFF
// are not characters.
struct Character {
  std::size_t length;
  char32_t codePoint;
};

Character utf8At(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;  // bounds of the second byte
  unsigned char high = 0xbf;
  char32_t codePoint = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    codePoint = lead & 0x1fU;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    codePoint = lead & 0x0fU;
    low = lead == 0xe0 ? 0xa0 : 0x80;
    high = lead == 0xed ? 0x9f : 0xbf;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    codePoint = lead & 0x07U;
    low = lead == 0xf0 ? 0x90 : 0x80;
    high = lead == 0xf4 ? 0x8f : 0xbf;
  } else {
    return {0, 0};
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) {
    return {0, 0};
  }
  codePoint = codePoint << 6U | (byte(1) & 0x3fU);
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xbf) {
      return {0, 0};
    }
    codePoint = codePoint << 6U | (byte(i) & 0x3fU);
  }
  return {length, codePoint};
}

void appendByte(std::string& result, unsigned char byte) {
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02x", byte);
  result += escape;
}

void appendCodePoint(std::string& result, char32_t codePoint) {
  char escape[24];
  std::snprintf(escape, sizeof escape, "\\u{%04lx}", static_cast<unsigned long>(codePoint));
  result += escape;
}

}  // namespace

std::string quoted(std::string_view text) {
  std::string result = "\"";
  std::size_t at = 0;
  while (at < text.size() && at < kShownLength) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const Character character = byte >= 0x80 ? utf8At(text.substr(at)) : Character{0, 0};
    if (character.length > 0) {
      // The cut falls between characters, never inside one.
      if (at + character.length > kShownLength) {
        break;
      }
      appendCodePoint(result, character.codePoint);
      at += character.length;
      continue;
    }
    if (byte == '"' || byte == '\\') {
      result += '\\';
      result += static_cast<char>(byte);
    } else if (byte < 0x20 || byte >= 0x7f) {
      appendByte(result, byte);
    } else {
      result += static_cast<char>(byte);
    }
    ++at;
  }
  result += '"';
  // Outside the quotes, where nothing typed can stand.
  if (at < text.size()) {
    result += "...";
  }
  return result;
}

}  // namespace purchase
