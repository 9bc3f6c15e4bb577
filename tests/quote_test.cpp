#include "quote.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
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
    // Quotation marks of every kind could pass for the quotes around the text.
    {"CurlyQuote", "5\xe2\x80\x9d", "\"5\\u{201d}\""},
    {"GuillemetsAndALowQuote",
     "\xc2\xab"
     "5"
     "\xc2\xbb\xe2\x80\x9e",
     "\"\\u{00ab}5\\u{00bb}\\u{201e}\""},
    // A combining mark joins the character before it: one of the user's, as
    // typed, and not the opening quote or an escape.
    {"CombiningMarkFirst",
     "\xcc\x81"
     "5",
     "\"\\u{0301}5\""},
    {"CombiningMarksAfterALetter", "e\xcc\x81\xcc\xa3", "\"e\xcc\x81\xcc\xa3\""},
    {"CombiningMarkAfterAnEscapedByte", "\x01\xcc\x81", "\"\\x01\\u{0301}\""},
    {"CombiningMarkAfterAQuote", "\"\xcc\x81", "\"\\\"\\u{0301}\""},
    {"CombiningMarkAfterAQuoteAfterALetter", "a\"\xcc\x81", "\"a\\\"\\u{0301}\""},
    {"CombiningMarkAfterAnEscapedCharacter", "\xc2\xa0\xcc\x81", "\"\\u{00a0}\\u{0301}\""},
    {"CombiningMarkAfterALetterWithAMark", "\xc3\xa9\xcc\x81", "\"\xc3\xa9\xcc\x81\""},
    // Forty bytes are shown, and a cut is marked.
    {"FortyBytes", k40, "\"" + k40 + "\""},
    {"FortyOneBytes", k40 + "y", "\"" + k40 + "\"..."},
    // Dots typed by the user stand inside the quotes, unlike the mark.
    {"TypedDots", "abc...", "\"abc...\""},
    {"CutAfterAControl", std::string(39, 'x') + "\x01" + "y",
     "\"" + std::string(39, 'x') + "\\x01\"..."},
    // The cut falls between characters.
    {"CharacterEndsAtTheCut", std::string(38, 'x') + "\xc3\xa9",
     "\"" + std::string(38, 'x') + "\xc3\xa9\""},
    {"CharacterAcrossTheCut", std::string(39, 'x') + "\xc3\xa9",
     "\"" + std::string(39, 'x') + "\"..."},
    {"EmojiAcrossTheCut", std::string(37, 'x') + "\xf0\x9f\x8f\x8c",
     "\"" + std::string(37, 'x') + "\"..."},
    {"EscapedCharacterAcrossTheCut", std::string(38, 'x') + "\xe2\x80\x8b",
     "\"" + std::string(38, 'x') + "\"..."},
    {"StrayBytesAtTheCut", std::string(39, 'x') + "\xff\xff",
     "\"" + std::string(39, 'x') + "\\xff\"..."},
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
    // U+D7FF, unassigned, is a character of UTF-8 all the same.
    {"BelowTheSurrogates", "\xed\x9f\xbf", "\"\xed\x9f\xbf\""},
    {"Surrogate", "\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},
    {"AboveTheSurrogates", "\xee\x80\x80", "\"\\u{e000}\""},
    {"LowestOfAThreeByteLead", "\xe1\x80\x80", "\"\xe1\x80\x80\""},
    {"HighestThreeByteLead", "\xef\xbf\xbf", "\"\\u{ffff}\""},
    {"ThirdByteBelowRange", "\xe1\x80\x7f", "\"\\xe1\\x80\\x7f\""},
    {"ThirdByteAboveRange", "\xe1\x80\xc0", "\"\\xe1\\x80\\xc0\""},
    {"SecondOfThreeAboveRange", "\xe1\xc0\x80", "\"\\xe1\\xc0\\x80\""},
    {"LowestFourByteLead", "\xf0\x90\x80\x80", "\"\xf0\x90\x80\x80\""},
    {"OverlongFourBytes", "\xf0\x8f\xbf\xbf", "\"\\xf0\\x8f\\xbf\\xbf\""},
    {"LastCodePoint", "\xf4\x8f\xbf\xbf", "\"\\u{10ffff}\""},
    {"PastTheLastCodePoint", "\xf4\x90\x80\x80", "\"\\xf4\\x90\\x80\\x80\""},
    {"LeadAboveFourBytes", "\xf5\x80\x80\x80", "\"\\xf5\\x80\\x80\\x80\""},
    // Leads F1 to F3 take any continuation byte second: planes 4 to 15,
    // unassigned or private use, are characters all the same.
    {"LowestOfLeadF1", "\xf1\x80\x80\x80", "\"\xf1\x80\x80\x80\""},
    {"LowestOfLeadF2", "\xf2\x80\x80\x80", "\"\xf2\x80\x80\x80\""},
    {"HighestOfLeadF3", "\xf3\xbf\xbf\xbf", "\"\\u{fffff}\""},
    {"SecondOfFourAboveRange", "\xf1\xc0\x80\x80", "\"\\xf1\\xc0\\x80\\x80\""},
    {"ThirdOfFourAboveRange", "\xf1\x80\xc0\x80", "\"\\xf1\\x80\\xc0\\x80\""},
    {"FourthByteBelowRange", "\xf1\x80\x80\x7f", "\"\\xf1\\x80\\x80\\x7f\""},
    {"FourthByteAboveRange", "\xf1\x80\x80\xc0", "\"\\xf1\\x80\\x80\\xc0\""},
    {"LoneContinuation", "\x80", "\"\\x80\""},
};

INSTANTIATE_TEST_SUITE_P(Utf8, Quotes, testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

// One character, and how a quoted text shows it: escaped as written here,
// or, where that is null, as it is.
struct CodePoint {
  char32_t value;
  const char* escape;
};

// As a number: C++20 deletes the streaming of a char32_t.
void PrintTo(const CodePoint& c, std::ostream* os) {
  *os << "U+" << std::hex << static_cast<std::uint32_t>(c.value);
}

std::string codePointName(const testing::TestParamInfo<CodePoint>& info) {
  char name[16];
  std::snprintf(name, sizeof name, "U%04X", static_cast<unsigned>(info.param.value));
  return name;
}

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

// Both ends of ranges that are escaped, and their neighbours outside them,
// by Unicode's classes; and letters, marks and symbols of many scripts,
// which are shown as they are. Every range of the escape table has a row.
const CodePoint kCodePoints[] = {
    // Controls (Cc); U+007F is an ASCII control, escaped as a byte.
    {0x80, "\\u{0080}"},
    {0x9f, "\\u{009f}"},
    // Spaces other than U+0020 (Zs), and the line and paragraph separators.
    {0xa0, "\\u{00a0}"},
    {0xa1, nullptr},
    {0x1680, "\\u{1680}"},
    {0x167f, nullptr},
    {0x1681, nullptr},
    {0x2000, "\\u{2000}"},
    {0x200a, "\\u{200a}"},
    {0x1ffe, nullptr},
    {0x2028, "\\u{2028}"},
    {0x2029, "\\u{2029}"},
    {0x2027, nullptr},
    {0x202f, "\\u{202f}"},
    {0x2030, nullptr},
    {0x205f, "\\u{205f}"},
    {0x205e, nullptr},
    {0x3000, "\\u{3000}"},
    {0x3001, nullptr},
    // Format characters (Cf), those that reorder text among them.
    {0xad, "\\u{00ad}"},
    {0xac, nullptr},
    {0xae, nullptr},
    {0x61c, "\\u{061c}"},
    {0x61b, nullptr},
    {0x61d, nullptr},
    {0x200b, "\\u{200b}"},
    {0x200f, "\\u{200f}"},
    {0x2010, nullptr},
    {0x202a, "\\u{202a}"},
    {0x202e, "\\u{202e}"},
    {0x2060, "\\u{2060}"},
    {0x2064, "\\u{2064}"},
    {0x2066, "\\u{2066}"},
    {0x206f, "\\u{206f}"},
    {0x2070, nullptr},
    {0xfeff, "\\u{feff}"},
    {0xfff9, "\\u{fff9}"},
    {0xfffb, "\\u{fffb}"},
    {0xfffc, nullptr},
    {0x1d173, "\\u{1d173}"},
    {0x1d17a, "\\u{1d17a}"},
    {0x1d172, nullptr},
    {0x1d17b, nullptr},
    {0xe0001, "\\u{e0001}"},
    {0xe007f, "\\u{e007f}"},
    {0x600, "\\u{0600}"},
    {0x605, "\\u{0605}"},
    {0x606, nullptr},
    {0x6dd, "\\u{06dd}"},
    {0x70f, "\\u{070f}"},
    {0x890, "\\u{0890}"},
    {0x891, "\\u{0891}"},
    {0x8e2, "\\u{08e2}"},
    {0x110bd, "\\u{110bd}"},
    {0x110cd, "\\u{110cd}"},
    {0x13430, "\\u{13430}"},
    {0x1343f, "\\u{1343f}"},
    {0x1bca0, "\\u{1bca0}"},
    {0x1bca3, "\\u{1bca3}"},
    {0x1bc9f, nullptr},
    // Default ignorable code points: fillers that show as nothing, the
    // combining grapheme joiner, variation selectors.
    {0x34f, "\\u{034f}"},
    {0x34e, nullptr},
    {0x350, nullptr},
    {0x115f, "\\u{115f}"},
    {0x1160, "\\u{1160}"},
    {0x115e, nullptr},
    {0x1161, nullptr},
    {0x17b4, "\\u{17b4}"},
    {0x17b5, "\\u{17b5}"},
    {0x17b6, nullptr},
    {0x180b, "\\u{180b}"},
    {0x180f, "\\u{180f}"},
    {0x180a, nullptr},
    {0x1810, nullptr},
    {0x3164, "\\u{3164}"},
    {0x3163, nullptr},
    {0x3165, nullptr},
    {0xfe00, "\\u{fe00}"},
    {0xfe0f, "\\u{fe0f}"},
    {0xfe10, nullptr},
    {0xffa0, "\\u{ffa0}"},
    {0xffa1, nullptr},
    {0xe0100, "\\u{e0100}"},
    {0xe01ef, "\\u{e01ef}"},
    // Quotation marks (Quotation_Mark), which could pass for the quotes.
    {0xab, "\\u{00ab}"},
    {0xaa, nullptr},
    {0xbb, "\\u{00bb}"},
    {0xbc, nullptr},
    {0x2018, "\\u{2018}"},
    {0x201f, "\\u{201f}"},
    {0x2017, nullptr},
    {0x2020, nullptr},
    {0x2039, "\\u{2039}"},
    {0x203a, "\\u{203a}"},
    {0x2038, nullptr},
    {0x2e42, "\\u{2e42}"},
    {0x2e41, nullptr},
    {0x300c, "\\u{300c}"},
    {0x300f, "\\u{300f}"},
    {0x300b, nullptr},
    {0x301d, "\\u{301d}"},
    {0x301f, "\\u{301f}"},
    {0x301c, nullptr},
    {0xfe41, "\\u{fe41}"},
    {0xfe44, "\\u{fe44}"},
    {0xfe45, nullptr},
    {0xff02, "\\u{ff02}"},
    {0xff07, "\\u{ff07}"},
    {0xff03, nullptr},
    {0xff62, "\\u{ff62}"},
    {0xff63, "\\u{ff63}"},
    {0xff64, nullptr},
    // The blank Braille pattern, which prints as a space.
    {0x2800, "\\u{2800}"},
    {0x27ff, nullptr},
    {0x2801, nullptr},
    // Private use (Co).
    {0xe000, "\\u{e000}"},
    {0xf8ff, "\\u{f8ff}"},
    {0xf900, nullptr},
    {0xf0000, "\\u{f0000}"},
    {0x10fffd, "\\u{10fffd}"},
    // Noncharacters.
    {0xfdd0, "\\u{fdd0}"},
    {0xfdef, "\\u{fdef}"},
    {0xfdcf, nullptr},
    {0xfdf0, nullptr},
    {0xfffe, "\\u{fffe}"},
    {0xffff, "\\u{ffff}"},
    {0x1fffe, "\\u{1fffe}"},
    {0x2ffff, "\\u{2ffff}"},
    {0x3fffe, "\\u{3fffe}"},
    {0x4ffff, "\\u{4ffff}"},
    {0x5fffe, "\\u{5fffe}"},
    {0x6ffff, "\\u{6ffff}"},
    {0x7fffe, "\\u{7fffe}"},
    {0x8ffff, "\\u{8ffff}"},
    {0x9fffe, "\\u{9fffe}"},
    {0xaffff, "\\u{affff}"},
    {0xbfffe, "\\u{bfffe}"},
    {0xcffff, "\\u{cffff}"},
    {0x10ffff, "\\u{10ffff}"},
    // Unassigned code points that are default ignorable.
    {0x2065, "\\u{2065}"},
    {0xfff8, "\\u{fff8}"},
    {0xe0000, "\\u{e0000}"},
    {0xe0080, "\\u{e0080}"},
    {0xe0fff, "\\u{e0fff}"},
    // Other unassigned code points show as a box, and pass.
    {0xd7a4, nullptr},
    {0xff00, nullptr},
    {0xff01, nullptr},
    {0xfffd, nullptr},
    {0x40000, nullptr},
    {0xe1000, nullptr},
    // Letters, marks and symbols, the ends of the ranges that UnicodeData.txt
    // gives by their first and last code points among them.
    {0x301, nullptr},
    {0x3a9, nullptr},
    {0x20ac, nullptr},
    {0x3400, nullptr},
    {0x4dbf, nullptr},
    {0x4e00, nullptr},
    {0x4e2d, nullptr},
    {0x9fff, nullptr},
    {0xac00, nullptr},
    {0xd7a3, nullptr},
    {0x1f3cc, nullptr},
    {0x20000, nullptr},
    {0x2a6df, nullptr},
};

class CodePoints : public testing::TestWithParam<CodePoint> {};

// After a letter, where a combining mark is the user's to show.
TEST_P(CodePoints, AreEscapedOrShownAsThey) {
  const CodePoint& c = GetParam();
  const std::string shown = c.escape != nullptr ? c.escape : utf8(c.value);
  EXPECT_EQ(purchase::quoted("x" + utf8(c.value)), "\"x" + shown + "\"");
}

// The combining marks (Mn, Mc, Me), which join the opening quote where
// they come first, at both ends of some of their ranges; their neighbours,
// which are not marks, come first as they are.
const CodePoint kMarks[] = {
    {0x300, "\\u{0300}"},  {0x36f, "\\u{036f}"},    {0x370, nullptr},      {0x2ff, nullptr},
    {0x483, "\\u{0483}"},  {0x489, "\\u{0489}"},    {0x903, "\\u{0903}"},  {0x20d0, "\\u{20d0}"},
    {0x20f0, "\\u{20f0}"}, {0x20f1, nullptr},       {0xfe20, "\\u{fe20}"}, {0xfe2f, "\\u{fe2f}"},
    {0xfe30, nullptr},     {0x1d165, "\\u{1d165}"}, {0x1d16a, nullptr},
};

class Marks : public testing::TestWithParam<CodePoint> {};

TEST_P(Marks, FirstAreEscapedAndAfterALetterShown) {
  const CodePoint& c = GetParam();
  const std::string shown = c.escape != nullptr ? c.escape : utf8(c.value);
  EXPECT_EQ(purchase::quoted(utf8(c.value)), "\"" + shown + "\"");
  EXPECT_EQ(purchase::quoted("x" + utf8(c.value)), "\"x" + utf8(c.value) + "\"");
}

INSTANTIATE_TEST_SUITE_P(Unicode, Marks, testing::ValuesIn(kMarks), codePointName);

INSTANTIATE_TEST_SUITE_P(Unicode, CodePoints, testing::ValuesIn(kCodePoints), codePointName);

}  // namespace
