// The user's text repeated inside a one-line message.
#ifndef PURCHASE_QUOTE_H
#define PURCHASE_QUOTE_H

#include <string>
#include <string_view>

namespace purchase {

// `text` in double quotes, fit to repeat in a one-line message: control
// characters, quotes, backslashes and bytes that are not UTF-8 are escaped,
// and only the first 40 bytes are shown.
std::string quoted(std::string_view text);

}  // namespace purchase

#endif  // PURCHASE_QUOTE_H
