// The user's text repeated inside a one-line message.
#ifndef PURCHASE_QUOTE_H
#define PURCHASE_QUOTE_H

#include <string>
#include <string_view>

namespace purchase {

// `text` in double quotes for a one-line message, cut between characters
// after 40 bytes and marked "..." after the closing quote there. Quotes and
// backslashes get a backslash, ASCII controls and bytes that are not UTF-8
// are written \xHH, and the code points of escape_table.h \u{XXXX}, as is
// a combining mark that follows no character shown as typed.
std::string quoted(std::string_view text);

}  // namespace purchase

#endif  // PURCHASE_QUOTE_H
