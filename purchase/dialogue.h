// The dialogue itself, on the streams that it is handed: what the programs'
// runProgram builds on, and what the tests and the fuzzer drive.
#ifndef PURCHASE_DIALOGUE_H
#define PURCHASE_DIALOGUE_H

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "purchase.h"

namespace purchase {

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

}  // namespace purchase

#endif  // PURCHASE_DIALOGUE_H
