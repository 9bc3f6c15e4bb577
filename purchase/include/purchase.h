// The purchase dialogue shared by the store's console programs: it greets
// the user, asks for one item and its price, and prints the purchase summary
// with the sales tax and the total.
#ifndef PURCHASE_PURCHASE_H
#define PURCHASE_PURCHASE_H

#include <cstdio>
#include <string_view>

namespace purchase {

// What sets one program apart from another: the banner it greets with and
// whether it throws away the line feed that ends the price's line.
struct Settings {
  std::string_view banner;
  bool discardAfterPrice;
};

// Runs one purchase on the C streams given, closes `out`, and returns the
// exit status: 0 for a summary, or 1 after one line on `err` that starts
// with `programName` and a colon; where memory runs out it writes that
// line and exits 1. `in` is read a character at a time, so that the
// dialogue takes nothing past what it reads (the C library may read ahead).
int runProgram(std::string_view programName, const Settings& settings, std::FILE* in,
               std::FILE* out, std::FILE* err);

}  // namespace purchase

#endif  // PURCHASE_PURCHASE_H
