// The user's text repeated inside a one-line message.
#ifndef PURCHASE_QUOTE_H
#define PURCHASE_QUOTE_H

#include <string>
#include <string_view>

namespace purchase {

// `text` in double quotes for a one-line message, cut between characters
// after 40 bytes and marked "..." after the closing quote there. Printable
// ASCII stays as typed but for quotes and backslashes, which get a
// backslash; every other UTF-8 character is written \u{XXXX}, and ASCII
// controls and bytes that are not UTF-8 \xHH.
std::string quoted(std::string_view text);

}  // namespace purchase

#endif  // PURCHASE_QUOTE_H
