#include "quote.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace {

struct Quote {
  const char* name;
  std::string text;
  std::string shown;
};

void PrintTo(const Quote& c, std::ostream* os) { *os << testing::PrintToString(c.text); }

const std::string k40(40, 'x');

const Quote kQuotes[] = {
    {"Plain", "abc", "\"abc\""},
    {"Empty", "", "\"\""},
    {"QuotesAndBackslash", "say \"5\" \\ 6", "\"say \\\"5\\\" \\\\ 6\""},
    // ASCII controls, DEL among them, as two hex digits each.
    {"AsciiControls", "\x01\t\r\x1b[2J\x1f\x7f", "\"\\x01\\x09\\x0d\\x1b[2J\\x1f\\x7f\""},
    {"Nul", std::string("a\0b", 3), "\"a\\x00b\""},
    // Letters, symbols and emoji pass unchanged.
    {"Letters", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8f\x8c",
     "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8f\x8c\""},
    // Any other byte from 0x80 up is escaped, each on its own.
    {"Latin1", "caf\xe9", "\"caf\\xe9\""},
    {"StrayBytes", "\x80\xbf\xfe\xff", "\"\\x80\\xbf\\xfe\\xff\""},
    {"CutShortByTheEnd", "\xe2\x82", "\"\\xe2\\x82\""},
    {"CutShortByALetter", "\xe2\x82x", "\"\\xe2\\x82x\""},
    {"CutShortByACharacter", "\xe2\x82\xc3\xa9", "\"\\xe2\\x82\xc3\xa9\""},
    // An escaped character among others, as the user typed it after a price.
    {"NoBreakSpaceAfterANumber", "5\xc2\xa0", "\"5\\u{00a0}\""},
    {"OverrideReversesNothing",
     "5\xe2\x80\xae"
     "99",
     "\"5\\u{202e}99\""},
    // Forty bytes are shown, and a cut is marked.
    {"FortyBytes", k40, "\"" + k40 + "\""},
    {"FortyOneBytes", k40 + "y", "\"" + k40 + "...\""},
    {"CutAfterAControl", std::string(39, 'x') + "\x01" + "y",
     "\"" + std::string(39, 'x') + "\\x01...\""},
    // The cut falls between characters.
    {"CharacterEndsAtTheCut", std::string(38, 'x') + "\xc3\xa9",
     "\"" + std::string(38, 'x') + "\xc3\xa9\""},
    {"CharacterAcrossTheCut", std::string(39, 'x') + "\xc3\xa9",
     "\"" + std::string(39, 'x') + "...\""},
    {"EmojiAcrossTheCut", std::string(37, 'x') + "\xf0\x9f\x8f\x8c",
     "\"" + std::string(37, 'x') + "...\""},
    {"EscapedCharacterAcrossTheCut", std::string(38, 'x') + "\xe2\x80\x8b",
     "\"" + std::string(38, 'x') + "...\""},
    {"StrayBytesAtTheCut", std::string(39, 'x') + "\xff\xff",
     "\"" + std::string(39, 'x') + "\\xff...\""},
};

class Quotes : public testing::TestWithParam<Quote> {};

TEST_P(Quotes, ShowTheTextOnOnePlainLine) {
  EXPECT_EQ(purchase::quoted(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Table, Quotes, testing::ValuesIn(kQuotes),
                         [](const auto& info) { return std::string(info.param.name); });

// The edges of UTF-8: each sequence is one character, shown as it is or
// escaped by its code point, or not a character, and escaped byte by byte.
const Quote kSequences[] = {
    {"LowestTwoByteLead", "\xc2\xa1", "\"\xc2\xa1\""},
    {"HighestTwoByteLead", "\xdf\xbf", "\"\xdf\xbf\""},
    {"LeadBelowTwoBytes", "\xc1\xbf", "\"\\xc1\\xbf\""},
    {"OverlongTwoBytes", "\xc0\x80", "\"\\xc0\\x80\""},
    {"SecondByteBelowRange", "\xc2\x7f", "\"\\xc2\\x7f\""},
    {"SecondByteAboveRange", "\xc2\xc0", "\"\\xc2\\xc0\""},
    {"LowestThreeByteLead", "\xe0\xa0\x80", "\"\xe0\xa0\x80\""},
    {"OverlongThreeBytes", "\xe0\x9f\xbf", "\"\\xe0\\x9f\\xbf\""},
    {"BelowTheSurrogates", "\xed\x9f\xbf", "\"\xed\x9f\xbf\""},
    {"Surrogate", "\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},
    {"AboveTheSurrogates", "\xee\x80\x80", "\"\xee\x80\x80\""},
    {"LowestOfAThreeByteLead", "\xe1\x80\x80", "\"\xe1\x80\x80\""},
    {"HighestThreeByteLead", "\xef\xbf\xbf", "\"\xef\xbf\xbf\""},
    {"ThirdByteBelowRange", "\xe1\x80\x7f", "\"\\xe1\\x80\\x7f\""},
    {"ThirdByteAboveRange", "\xe1\x80\xc0", "\"\\xe1\\x80\\xc0\""},
    {"LowestFourByteLead", "\xf0\x90\x80\x80", "\"\xf0\x90\x80\x80\""},
    {"OverlongFourBytes", "\xf0\x8f\xbf\xbf", "\"\\xf0\\x8f\\xbf\\xbf\""},
    {"LastCodePoint", "\xf4\x8f\xbf\xbf", "\"\xf4\x8f\xbf\xbf\""},
    {"PastTheLastCodePoint", "\xf4\x90\x80\x80", "\"\\xf4\\x90\\x80\\x80\""},
    {"LeadAboveFourBytes", "\xf5\x80\x80\x80", "\"\\xf5\\x80\\x80\\x80\""},
    {"FourthByteBelowRange", "\xf1\x80\x80\x7f", "\"\\xf1\\x80\\x80\\x7f\""},
    {"FourthByteAboveRange", "\xf1\x80\x80\xc0", "\"\\xf1\\x80\\x80\\xc0\""},
    {"LoneContinuation", "\x80", "\"\\x80\""},
};

class Sequences : public testing::TestWithParam<Quote> {};

TEST_P(Sequences, AreCharactersOrEscapedBytes) {
  EXPECT_EQ(purchase::quoted(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Utf8, Sequences, testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

// One character, and whether it is escaped by its code point.
struct CodePoint {
  char32_t value;
  bool escaped;
};

void PrintTo(const CodePoint& c, std::ostream* os) { *os << "U+" << std::hex << c.value; }

std::string utf8(char32_t c) {
  std::string text;
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xc0 | c >> 6);
    text += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xe0 | c >> 12);
    text += static_cast<char>(0x80 | (c >> 6 & 0x3f));
    text += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    text += static_cast<char>(0xf0 | c >> 18);
    text += static_cast<char>(0x80 | (c >> 12 & 0x3f));
    text += static_cast<char>(0x80 | (c >> 6 & 0x3f));
    text += static_cast<char>(0x80 | (c & 0x3f));
  }
  return text;
}

// Both ends of each range that is escaped, and the neighbours outside it.
const CodePoint kCodePoints[] = {
    // C1 controls; U+007F is an ASCII control, escaped as a byte.
    {0x80, true},
    {0x9f, true},
    // Spaces other than U+0020, and the line and paragraph separators.
    {0xa0, true},
    {0xa1, false},
    {0x1680, true},
    {0x167f, false},
    {0x1681, false},
    {0x2000, true},
    {0x200a, true},
    {0x1fff, false},
    {0x2028, true},
    {0x2029, true},
    {0x2027, false},
    {0x202f, true},
    {0x2030, false},
    {0x205f, true},
    {0x205e, false},
    {0x3000, true},
    {0x2fff, false},
    {0x3001, false},
    // Characters that reorder or hide text.
    {0xad, true},
    {0xac, false},
    {0xae, false},
    {0x61c, true},
    {0x61b, false},
    {0x61d, false},
    {0x180e, true},
    {0x180d, false},
    {0x180f, false},
    {0x200b, true},
    {0x200f, true},
    {0x2010, false},
    {0x202a, true},
    {0x202e, true},
    {0x2060, true},
    {0x2064, true},
    {0x2065, false},
    {0x2066, true},
    {0x2069, true},
    {0x206a, false},
    {0xfeff, true},
    {0xfefe, false},
    {0xff00, false},
    {0xfff9, true},
    {0xfffb, true},
    {0xfff8, false},
    {0xfffc, false},
    {0xe0000, true},
    {0xe007f, true},
    {0xdffff, false},
    {0xe0080, false},
};

class CodePoints : public testing::TestWithParam<CodePoint> {};

TEST_P(CodePoints, AreEscapedOrShownAsThey) {
  const CodePoint& c = GetParam();
  char escape[16];
  std::snprintf(escape, sizeof escape, "\\u{%04x}", static_cast<unsigned>(c.value));
  EXPECT_EQ(purchase::quoted(utf8(c.value)), "\"" + (c.escaped ? escape : utf8(c.value)) + "\"");
}

INSTANTIATE_TEST_SUITE_P(Unicode, CodePoints, testing::ValuesIn(kCodePoints), [](const auto& info) {
  char name[16];
  std::snprintf(name, sizeof name, "U%04X", static_cast<unsigned>(info.param.value));
  return std::string(name);
});

}  // namespace
