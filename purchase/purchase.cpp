#include "purchase.h"

#include <cmath>
#include <cstdio>
#include <istream>
#include <limits>
#include <locale>
#include <ostream>
#include <sstream>
#include <utility>

namespace purchase {
namespace {

// Longest piece of the user's text that an error message repeats.
constexpr std::size_t kShownLength = 40;

// The user's text goes back to the terminal inside an error message: control
// characters are escaped and a long text is cut short, so that the message
// stays one plain line.
std::string quoted(std::string_view text) {
  std::string result = "\"";
  for (const char c : text.substr(0, kShownLength)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      result += '\\';
      result += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(byte));
      result += escape;
    } else {
      result += c;
    }
  }
  if (text.size() > kShownLength) {
    result += "...";
  }
  result += '"';
  return result;
}

// Every complaint about the price ends by showing what a price looks like.
std::string priceError(const std::string& problem) {
  return problem + "; a price is a number such as 5 or 12.99";
}

std::string_view trimmedRight(std::string_view text, const std::locale& locale) {
  while (!text.empty() && std::isspace(text.back(), locale)) {
    text.remove_suffix(1);
  }
  return text;
}

std::string_view trimmedLeft(std::string_view text, const std::locale& locale) {
  while (!text.empty() && std::isspace(text.front(), locale)) {
    text.remove_prefix(1);
  }
  return text;
}

// Reads up to, not including, the next line feed. The line feed is left in
// `in`: on a console it has already arrived with the line, while anything
// after it may not have been typed yet.
std::string restOfLine(std::istream& in) {
  using Traits = std::istream::traits_type;
  std::string line;
  for (;;) {
    const Traits::int_type next = in.peek();
    if (Traits::eq_int_type(next, Traits::eof()) || Traits::to_char_type(next) == '\n') {
      return line;
    }
    line.push_back(Traits::to_char_type(next));
    in.ignore();
  }
}

struct PriceEntry {
  double value;
  std::string text;   // the price as typed, without surrounding white space
  std::string error;  // empty when `value` is a good price
};

// Reads the price and the rest of its line. The number is taken by the
// standard formatted extraction of a double; only white space may follow it.
PriceEntry readPrice(std::istream& in) {
  in >> std::ws;
  const std::string line = restOfLine(in);
  const std::locale locale = in.getloc();
  PriceEntry entry{0, std::string(trimmedRight(line, locale)), {}};
  if (entry.text.empty()) {
    entry.error = priceError("no price was entered");
    return entry;
  }

  std::istringstream parser(entry.text);
  parser.imbue(locale);
  double value = 0;
  parser >> value;
  if (parser.fail()) {
    // On overflow the extraction fails and leaves the largest double.
    const bool outOfRange = std::fabs(value) == std::numeric_limits<double>::max();
    entry.error = priceError("price " + quoted(entry.text) +
                             (outOfRange ? " is out of range" : " is not a number"));
    return entry;
  }
  // Once the number has used up the text there is no position to tell.
  std::string_view rest;
  if (!parser.eof()) {
    rest = std::string_view(entry.text).substr(static_cast<std::size_t>(parser.tellg()));
  }
  rest = trimmedLeft(rest, locale);
  if (!rest.empty()) {
    entry.error =
        priceError("price " + quoted(entry.text) + " has " + quoted(rest) + " after the number");
    return entry;
  }
  entry.value = value;
  return entry;
}

Outcome finish(std::ostream& out, std::string error) {
  // A failed write goes first: the user may have seen none of the dialogue.
  if (!out.flush()) {
    return {false, "write error"};
  }
  const bool completed = error.empty();
  return {completed, std::move(error)};
}

}  // namespace

Outcome runDialogue(const Settings& settings, std::istream& in, std::ostream& out) {
  const std::string myTitle(settings.banner);
  std::string whichProduct;
  double price = 0;
  const double taxRate = 0.08;
  double salesTax = 0;
  double totalPurchase = 0;

  out << myTitle << "\n\n";
  out << "Enter name of item you wish to purchase:  ";
  std::getline(in, whichProduct);

  out << "Enter price of the item:  ";
  const PriceEntry entry = readPrice(in);
  if (settings.discardAfterPrice) {
    in.ignore();
  }
  if (!entry.error.empty()) {
    return finish(out, entry.error);
  }
  price = entry.value;

  salesTax = price * taxRate;
  totalPurchase = price + salesTax;
  // Close to the top of the double range the total overflows to infinity.
  if (!std::isfinite(salesTax) || !std::isfinite(totalPurchase)) {
    return finish(out, priceError("price " + quoted(entry.text) + " is too large to total"));
  }

  out.precision(2);
  out << "\n\nSummary of Purchase"
      << "\n\n";
  out << "You purchased:  " << whichProduct << std::endl;
  out << "The price of your item is " << std::fixed << price << std::endl;
  out << "Your sales tax is " << std::fixed << salesTax << "\n\n";
  out << "\n\nYour total purchase is $" << std::fixed << totalPurchase << std::endl;
  return finish(out, {});
}

int runProgram(std::string_view programName, const Settings& settings, std::istream& in,
               std::ostream& out, std::ostream& err) {
  const Outcome outcome = runDialogue(settings, in, out);
  if (outcome.completed) {
    return 0;
  }
  err << programName << ": " << outcome.error << '\n';
  return 1;
}

}  // namespace purchase
