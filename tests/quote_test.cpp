#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "quote.h"

namespace {

struct Quote {
  std::string text;
  std::string shown;
};

void PrintTo(const Quote& c, std::ostream* os) { *os << testing::PrintToString(c.text); }

const std::string k40(40, 'x');

const Quote kQuotes[] = {
    {"abc", "\"abc\""},
    {"", "\"\""},
    {"say \"5\" \\ 6", "\"say \\\"5\\\" \\\\ 6\""},
    // Control characters, DEL among them, as two hex digits each.
    {"\x01\t\r\x1b[2J\x1f\x7f", "\"\\x01\\x09\\x0d\\x1b[2J\\x1f\\x7f\""},
    {std::string("a\0b", 3), "\"a\\x00b\""},
    // Well-formed UTF-8 passes unchanged.
    {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8f\x8c", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8f\x8c\""},
    {"\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xf4\x8f\xbf\xbf",
     "\"\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xf4\x8f\xbf\xbf\""},
    // Any other byte from 0x80 up is escaped, each on its own.
    {"caf\xe9", "\"caf\\xe9\""},
    {"\x80\xbf\xfe\xff", "\"\\x80\\xbf\\xfe\\xff\""},
    {"\xc0\xaf", "\"\\xc0\\xaf\""},                    // overlong
    {"\xe0\x9f\xbf", "\"\\xe0\\x9f\\xbf\""},           // overlong
    {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},           // a surrogate
    {"\xf4\x90\x80\x80", "\"\\xf4\\x90\\x80\\x80\""},  // above U+10FFFF
    {"\xf5\x80\x80\x80", "\"\\xf5\\x80\\x80\\x80\""},
    {"\xe2\x82", "\"\\xe2\\x82\""},  // cut short by the end
    {"\xe2\x82x", "\"\\xe2\\x82x\""},
    {"\xe2\x82\xc3\xa9", "\"\\xe2\\x82\xc3\xa9\""},
    // Forty bytes are shown, and a cut is marked.
    {k40, "\"" + k40 + "\""},
    {k40 + "y", "\"" + k40 + "...\""},
    {std::string(39, 'x') + "\x01" + "y", "\"" + std::string(39, 'x') + "\\x01...\""},
    // The cut falls between characters.
    {std::string(38, 'x') + "\xc3\xa9", "\"" + std::string(38, 'x') + "\xc3\xa9\""},
    {std::string(39, 'x') + "\xc3\xa9", "\"" + std::string(39, 'x') + "...\""},
    {std::string(37, 'x') + "\xf0\x9f\x8f\x8c", "\"" + std::string(37, 'x') + "...\""},
    {std::string(39, 'x') + "\xff\xff", "\"" + std::string(39, 'x') + "\\xff...\""},
};

class Quotes : public testing::TestWithParam<Quote> {};

TEST_P(Quotes, ShowTheTextOnOnePlainLine) {
  EXPECT_EQ(purchase::quoted(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Table, Quotes, testing::ValuesIn(kQuotes));

}  // namespace
