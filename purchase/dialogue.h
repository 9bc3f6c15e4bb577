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

// Runs one purchase, flushing `out` before each read and stopping where a
// write fails. A read error is one that `in`'s buffer throws as
// std::system_error. A line longer than a string can hold, and an
// allocation of a library's that fails, even inside a stream, are memory
// run out: the new handler is called, then std::bad_alloc thrown. `inputEchoed`
// says that `in` and `out` are one terminal that echoes, where Enter has
// ended an answer's line on the screen.
Outcome runDialogue(const Settings& settings, std::istream& in, std::ostream& out,
                    bool inputEchoed = false);

}  // namespace purchase

#endif  // PURCHASE_DIALOGUE_H
