// The purchase dialogue shared by the store's console programs: it greets
// the user, asks for one item and its price, and prints the purchase summary
// with an 8 percent sales tax and the total.
#ifndef PURCHASE_PURCHASE_H
#define PURCHASE_PURCHASE_H

#include <cstdio>
#include <iosfwd>
#include <string_view>

namespace purchase {

// What sets one program apart from another: the banner it greets with and
// whether it throws away the character that follows the price.
struct Settings {
  std::string_view banner;
  bool discardAfterPrice;
};

// Runs one purchase as a program does and returns its exit status: 0 for a
// completed purchase, 1 after reporting the failure on `err` as one line
// that starts with `programName` and a colon. The input is read from `in`
// one character at a time, so that nothing after what the dialogue reads
// is taken from it, and its read errors are told apart from its end; `out`
// writes to standard output, and whether the two are one terminal (or
// console) that echoes what is typed is asked of them.
int runProgram(std::string_view programName, const Settings& settings, std::FILE* in,
               std::ostream& out, std::ostream& err);

}  // namespace purchase

#endif  // PURCHASE_PURCHASE_H
