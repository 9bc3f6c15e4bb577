// The purchase dialogue shared by the store's console programs: it greets
// the user, asks for one item and its price, and prints the purchase summary
// with an 8 percent sales tax and the total.
#ifndef PURCHASE_PURCHASE_H
#define PURCHASE_PURCHASE_H

#include <cstdio>
#include <string_view>

namespace purchase {

// What sets one program apart from another: the banner it greets with and
// whether it throws away the character that follows the price.
struct Settings {
  std::string_view banner;
  bool discardAfterPrice;
};

// Runs one purchase on the given C streams and returns the exit status: 0
// for a completed purchase, or 1 after one line on `err` that starts with
// `programName` and a colon. `in` is read one character at a time, so that
// nothing past what the dialogue reads is taken from it.
int runProgram(std::string_view programName, const Settings& settings, std::FILE* in,
               std::FILE* out, std::FILE* err);

}  // namespace purchase

#endif  // PURCHASE_PURCHASE_H
