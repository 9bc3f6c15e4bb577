// The user's text repeated inside a one-line message.
#ifndef PURCHASE_QUOTE_H
#define PURCHASE_QUOTE_H

#include <string>
#include <string_view>

namespace purchase {

// `text` in double quotes, fit to repeat in a one-line message, and only its
// first 40 bytes, cut between characters. Quotes and backslashes get a
// backslash; ASCII controls and bytes that are not UTF-8 are written \xHH;
// the characters of escape_table.h (controls, format characters, separators,
// spaces other than U+0020, private use, unassigned code points, default
// ignorables and U+2800) are written \u{XXXX}, their code point in hex.
// Other characters of UTF-8 pass unchanged.
std::string quoted(std::string_view text);

}  // namespace purchase

#endif  // PURCHASE_QUOTE_H
