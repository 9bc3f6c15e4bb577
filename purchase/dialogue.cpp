#include "dialogue.h"

#include "price.h"
#include "quote.h"
#include "rounding.h"

#include <cerrno>
#include <cmath>
#include <istream>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace purchase {
namespace {

// The white space that may surround a price, the same in every locale.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trimmedLeft(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) {
    text.remove_prefix(1);
  }
  return text;
}

// The rest of the line, whose line feed stays in `in`. A line longer than a
// string can hold throws std::length_error.
std::string restOfLine(std::istream& in) {
  std::string line;
  char chunk[4096];
  while (in.get(chunk, sizeof chunk, '\n')) {
    line.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
  // get() fails where it takes nothing, at the line feed or the end.
  in.clear(in.rdstate() & ~std::ios::failbit);
  return line;
}

// Skips characters of `in` for as long as `wanted` holds for them, and
// returns the last one skipped, or NUL where none was: nothing else of them
// is kept, however many there are.
template <typename Predicate>
char skipWhile(std::istream& in, Predicate wanted) {
  using Traits = std::istream::traits_type;
  char last = '\0';
  for (Traits::int_type next = in.peek();
       !Traits::eq_int_type(next, Traits::eof()) && wanted(Traits::to_char_type(next));
       next = in.peek()) {
    last = Traits::to_char_type(next);
    in.ignore();
  }
  return last;
}

// Every complaint about the price ends by showing what a price looks like.
std::string priceError(const std::string& problem) {
  return problem + "; a price is a number such as 5 or 12.99";
}

// A complaint about the price as typed.
std::string badPrice(std::string_view text, const std::string& problem) {
  return priceError("price " + quoted(text) + " " + problem);
}

struct PriceEntry {
  double value;
  std::string text;                  // the price as typed, without the white space around it
  std::optional<std::string> error;  // none when `value` is a good price
  bool endsWithLineFeed;             // what was typed last is the line feed of an Enter
};

// Reads the price and the rest of its line: white space, then a number,
// then nothing but white space.
PriceEntry readPrice(std::istream& in) {
  const char lastBefore = skipWhile(in, isSpace);
  // The line feed that ends the line is left in `in`: on a console it has
  // arrived with the line, while anything after it may not be typed yet.
  std::string line = restOfLine(in);
  // An empty line means the input ended in the white space before it.
  const bool endsWithLineFeed = line.empty() ? lastBefore == '\n' : in.peek() == '\n';
  while (!line.empty() && isSpace(line.back())) {
    line.pop_back();
  }
  PriceEntry entry{0, std::move(line), {}, endsWithLineFeed};
  const std::string_view text = entry.text;
  if (text.empty()) {
    entry.error = priceError("no price was entered");
    return entry;
  }
  const NumberReading number = readNumber(text);
  if (number.length == 0) {
    entry.error = badPrice(text, "is not a number");
    return entry;
  }
  const std::string_view rest = trimmedLeft(text.substr(number.length));
  if (!rest.empty()) {
    entry.error = badPrice(text, "has " + quoted(rest) + " after the number");
    return entry;
  }
  if (!number.inRange) {
    entry.error = badPrice(text, "is out of range");
    return entry;
  }
  entry.value = number.value;
  return entry;
}

// A failed write leaves its reason in errno, where the system gives one.
std::string writeError() {
  const int reason = errno;
  if (reason == 0) {
    return "write error";
  }
  return "write error: " + std::generic_category().message(reason);
}

// Puts what was written in front of the user, before the dialogue waits for
// an answer or ends, and says whether it got there.
bool flushed(std::ostream& out) { return static_cast<bool>(out.flush()); }

// Amounts to two decimals. A stream takes what its formatting throws for
// a mere badbit, and libc++'s num_put allocates with malloc for a long
// number (1e300 has 301 digits): on `out` that would pass for a write
// error. Formatted apart, on a stream that rethrows, it is memory run out.
class InCents {
 public:
  InCents() {
    text_.exceptions(std::ios::badbit);
    text_.precision(2);
    text_ << std::fixed;
  }

  std::string operator()(double amount) {
    text_.str(std::string());
    try {
      text_ << amount;
    } catch (const std::ios::failure&) {
      // A string's buffer fails only where the string cannot grow, and
      // libc++'s takes the bad_alloc for a mere end.
      throw std::bad_alloc();
    }
    return text_.str();
  }

 private:
  std::ostringstream text_;
};

// An istream takes what its stream buffer throws for a mere badbit, unless
// badbit is in its exceptions mask. While one of these lives, it is, so that
// a read error reaches the dialogue.
class BufferExceptionsRethrown {
 public:
  explicit BufferExceptionsRethrown(std::istream& in) : in_(in), saved_(in.exceptions()) {
    in.exceptions(saved_ | std::ios::badbit);
  }
  BufferExceptionsRethrown(const BufferExceptionsRethrown&) = delete;
  BufferExceptionsRethrown& operator=(const BufferExceptionsRethrown&) = delete;
  ~BufferExceptionsRethrown() {
    try {
      in_.exceptions(saved_);
    } catch (const std::ios::failure&) {
      // The caller's own mask throws for the state that the run left; the
      // caller sees that state on the stream, so nothing is lost.
    }
  }

 private:
  std::istream& in_;
  std::ios::iostate saved_;
};

// One run of the dialogue. It knows whether a prompt's line is open on the
// screen, so that a message after it starts a line of its own.
class Dialogue {
 public:
  Dialogue(const Settings& settings, std::istream& in, std::ostream& out, bool inputEchoed)
      : settings_(settings), in_(in), out_(out), inputEchoed_(inputEchoed) {}

  Outcome run() {
    try {
      return steps();
    } catch (const std::system_error& error) {
      return end("cannot read standard input: " + error.code().message());
    } catch (const std::length_error&) {
      // A line longer than a string can hold, as on a 32-bit target, is
      // memory run out.
      exhausted();
    } catch (const std::bad_alloc&) {
      // What the libraries allocate with malloc, as libc++'s num_put does,
      // throws without the new handler.
      exhausted();
    }
  }

 private:
  // The dialogue from top to bottom.
  Outcome steps() {
    const BufferExceptionsRethrown rethrown(in_);
    // Only the reason of a failure in this run may be reported.
    errno = 0;

    const std::string myTitle(settings_.banner);
    std::string whichProduct;
    double price = 0;
    const double taxRate = 0.08;  // the store's sales tax, 8 percent
    double salesTax = 0;
    double totalPurchase = 0;

    out_ << myTitle << "\n\n";
    out_ << "Enter name of item you wish to purchase:  ";
    promptOpen_ = true;
    if (!flushed(out_)) {
      return {writeError()};
    }
    whichProduct = restOfLine(in_);
    if (!in_.eof()) {
      in_.ignore();  // the line feed
    } else if (whichProduct.empty()) {
      return end("input ended before the item name");
    }
    // A carriage return before the line feed belongs to a DOS line end.
    if (!whichProduct.empty() && whichProduct.back() == '\r') {
      whichProduct.pop_back();
    }

    out_ << "Enter price of the item:  ";
    if (!flushed(out_)) {
      return {writeError()};
    }
    const PriceEntry entry = readPrice(in_);
    // The terminal's echo of the Enter has ended the prompt line on the screen.
    promptOpen_ = !(inputEchoed_ && entry.endsWithLineFeed);
    if (settings_.discardAfterPrice) {
      in_.ignore();
    }
    if (entry.error) {
      return end(*entry.error);
    }
    price = entry.value;

    const Totals totals = totalled(price, taxRate);
    salesTax = totals.salesTax;
    totalPurchase = totals.totalPurchase;
    // Close to the top of the double range the total overflows to infinity.
    if (std::isinf(totalPurchase)) {
      return end(badPrice(entry.text, "is too large to total"));
    }

    InCents inCents;
    out_ << "\n\nSummary of Purchase"
         << "\n\n";
    out_ << "You purchased:  " << whichProduct << std::endl;
    out_ << "The price of your item is " << inCents(price) << std::endl;
    out_ << "Your sales tax is " << inCents(salesTax) << "\n\n";
    out_ << "\n\nYour total purchase is $" << inCents(totalPurchase) << std::endl;
    return end(std::nullopt);
  }

  // Ends the run, with `error` where there is no summary: an open prompt
  // line is ended, and a failed write is told first, since the user may
  // have seen nothing.
  Outcome end(std::optional<std::string> error) {
    if (error && promptOpen_) {
      out_ << '\n';
    }
    if (!flushed(out_)) {
      return {writeError()};
    }
    return {std::move(error)};
  }

  // Memory run out, told as operator new tells it.
  [[noreturn]] static void exhausted() {
    if (const std::new_handler handler = std::get_new_handler()) {
      handler();
    }
    throw std::bad_alloc();
  }

  const Settings& settings_;
  std::istream& in_;
  std::ostream& out_;
  const bool inputEchoed_;
  bool promptOpen_ = false;  // the last prompt's line, not ended on the screen
};

}  // namespace

Outcome runDialogue(const Settings& settings, std::istream& in, std::ostream& out,
                    bool inputEchoed) {
  return Dialogue(settings, in, out, inputEchoed).run();
}

}  // namespace purchase
