// The purchase dialogue shared by the store's console programs: it greets
// the user, asks for one item and its price, and prints the purchase summary
// with an 8 percent sales tax and the total.
#ifndef PURCHASE_PURCHASE_H
#define PURCHASE_PURCHASE_H

#include <iosfwd>
#include <string>
#include <string_view>

namespace purchase {

// What sets one program apart from another: the banner it greets with and
// whether it throws away the character that follows the price.
struct Settings {
  std::string_view banner;
  bool discardAfterPrice;
};

// How a run ended. A completed run printed the whole summary; otherwise
// `error` says in one line what went wrong, and no summary was printed.
struct Outcome {
  bool completed;
  std::string error;
};

// Runs one purchase: reads the item line and the price from `in` and writes
// the banner, the prompts and the summary to `out`.
Outcome runDialogue(const Settings& settings, std::istream& in, std::ostream& out);

// Runs one purchase as a program does and returns its exit status: 0 for a
// completed purchase, 1 after reporting the failure on `err` as one line
// that starts with `programName` and a colon.
int runProgram(std::string_view programName, const Settings& settings, std::istream& in,
               std::ostream& out, std::ostream& err);

}  // namespace purchase

#endif  // PURCHASE_PURCHASE_H
