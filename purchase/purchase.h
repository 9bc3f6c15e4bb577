// The purchase dialogue shared by the store's console programs: it greets
// the user, asks for one item and its price, and prints the purchase summary
// with an 8 percent sales tax and the total.
#ifndef PURCHASE_PURCHASE_H
#define PURCHASE_PURCHASE_H

#include <cstdio>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace purchase {

// What sets one program apart from another: the banner it greets with and
// whether it throws away the character that follows the price.
struct Settings {
  std::string_view banner;
  bool discardAfterPrice;
};

// How a run ended: with the whole summary printed and no error, or with
// one line that says what went wrong, and no summary.
struct Outcome {
  std::optional<std::string> error;
};

// Runs one purchase: reads the item line and the price from `in` and writes
// the banner, the prompts and the summary to `out`. Before each read what
// was written is flushed, and a run whose output fails stops there. A read
// error of `in` is one that its stream buffer throws as std::system_error.
// With `inputEchoed`, `in` and `out` are one terminal that echoes what is
// typed, so that an answer ended by Enter has ended its line on the screen.
Outcome runDialogue(const Settings& settings, std::istream& in, std::ostream& out,
                    bool inputEchoed = false);

// Runs one purchase as a program does and returns its exit status: 0 for a
// completed purchase, 1 after reporting the failure on `err` as one line
// that starts with `programName` and a colon.
int runProgram(std::string_view programName, const Settings& settings, std::istream& in,
               std::ostream& out, std::ostream& err);

// The same with the input read from a C stream, one character at a time so
// that nothing after what the dialogue reads is taken from it, and with its
// read errors told apart from its end; `out` writes to standard output, and
// whether the two are one terminal that echoes the input is asked of them.
int runProgram(std::string_view programName, const Settings& settings, std::FILE* in,
               std::ostream& out, std::ostream& err);

}  // namespace purchase

#endif  // PURCHASE_PURCHASE_H
