// The purchase dialogue shared by the store's console programs: it greets
// the user, asks for one item and its price, and prints the purchase summary
// with an 8 percent sales tax and the total.
#ifndef PURCHASE_PURCHASE_H
#define PURCHASE_PURCHASE_H

#include <cstddef>
#include <cstdio>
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
// the banner, the prompts and the summary to `out`. Before each read what
// was written is flushed, and a run whose output fails stops there. A read
// error of `in` is one that its stream buffer throws as std::system_error.
Outcome runDialogue(const Settings& settings, std::istream& in, std::ostream& out);

// Runs one purchase as a program does and returns its exit status: 0 for a
// completed purchase, 1 after reporting the failure on `err` as one line
// that starts with `programName` and a colon.
int runProgram(std::string_view programName, const Settings& settings, std::istream& in,
               std::ostream& out, std::ostream& err);

// The same with the input read from a C stream, one character at a time so
// that nothing after what the dialogue reads is taken from it, and with its
// read errors told apart from its end.
int runProgram(std::string_view programName, const Settings& settings, std::FILE* in,
               std::ostream& out, std::ostream& err);

// How the start of a text reads as a number: an optional sign, digits with
// an optional decimal point (at least one digit), and an optional exponent
// (`e` or `E`, an optional sign, at least one digit).
struct NumberReading {
  std::size_t length;  // bytes that form the number; 0 when the text starts with none
  bool inRange;        // false when the number is too large for a double
  double value;        // the nearest double, ties to even; a tiny number rounds to zero
};
NumberReading readNumber(std::string_view text);

// `text` in double quotes, fit to repeat in a one-line message: control
// characters, quotes, backslashes and bytes that are not UTF-8 are escaped,
// and only the first 40 bytes are shown.
std::string quoted(std::string_view text);

}  // namespace purchase

#endif  // PURCHASE_PURCHASE_H
