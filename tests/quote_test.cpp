#include "quote.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Quote {
  const char* name;
  std::string text;
  std::string shown;
};

void PrintTo(const Quote& c, std::ostream* os) { *os << testing::PrintToString(c.text); }

const std::string k39(39, 'x');
const std::string k40(40, 'x');

// One row for each rule of the quoting.
const Quote kQuotes[] = {
    {"Ascii", "5 Ab~", "\"5 Ab~\""},
    // Controls, DEL among them, as two hex digits each.
    {"Control", "5\x01", "\"5\\x01\""},
    {"Tab", "5\t", "\"5\\x09\""},
    {"CarriageReturn", "5\r", "\"5\\x0d\""},
    {"Escape", "\x1b[2J", "\"\\x1b[2J\""},
    {"Nul", std::string("a\0b", 3), "\"a\\x00b\""},
    {"Delete", "5\x7f", "\"5\\x7f\""},
    {"QuotationMark", "say \"5\"", "\"say \\\"5\\\"\""},
    {"Backslash", "5\\6", "\"5\\\\6\""},
    // Every character past ASCII by its code point, in four hex digits or more.
    {"TwoBytes", "caf\xc3\xa9", "\"caf\\u{00e9}\""},
    {"ThreeBytes", "5\xe2\x82\xac", "\"5\\u{20ac}\""},
    {"FourBytes", "\xf0\x9f\x8f\x8c", "\"\\u{1f3cc}\""},
    {"BidiControl",
     "5\xe2\x80\xae"
     "99",
     "\"5\\u{202e}99\""},
    {"CombiningMarkFirst",
     "\xcc\x81"
     "5",
     "\"\\u{0301}5\""},
    // Bytes that are no character, each on its own: a lone continuation
    // byte, a character cut short, past U+10FFFF, an overlong form, a
    // surrogate.
    {"NotACharacter", "5\x80\xff", "\"5\\x80\\xff\""},
    {"CutShortByACharacter", "\xe2\x82\xc3\xa9", "\"\\xe2\\x82\\u{00e9}\""},
    {"PastTheLastCodePoint", "\xf4\x90\x80\x80", "\"\\xf4\\x90\\x80\\x80\""},
    {"Overlong", "\xc0\xae", "\"\\xc0\\xae\""},
    {"Surrogate", "\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},
    // Forty bytes are shown, and a cut is marked outside the quotes, where
    // dots typed by the user cannot stand.
    {"FortyBytes", k40, "\"" + k40 + "\""},
    {"FortyOneBytes", k40 + "y", "\"" + k40 + "\"..."},
    {"TypedDots", "abc...", "\"abc...\""},
    // The cut falls between characters.
    {"CharacterAcrossTheCut", k39 + "\xc3\xa9", "\"" + k39 + "\"..."},
};

class Quotes : public testing::TestWithParam<Quote> {};

TEST_P(Quotes, ShowTheTextOnOnePlainLine) {
  EXPECT_EQ(purchase::quoted(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Table, Quotes, testing::ValuesIn(kQuotes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
