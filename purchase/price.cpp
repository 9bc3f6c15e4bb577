// The grammar of a price is the project's own, so that every library and
// locale takes the same texts; only the conversion is left to from_chars,
// which is exact and ignores the locale.
#include "price.h"

#include "rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

#ifdef PURCHASE_FAST_FLOAT
// fast_float, for a standard library without from_chars for double.
#include <fast_float/fast_float.h>
#else
#include <charconv>
#endif

namespace purchase {
namespace {

#ifdef PURCHASE_FAST_FLOAT
using fast_float::from_chars;
#else
using std::from_chars;
#endif

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A number as written.
struct Written {
  bool negative = false;
  std::string_view integerDigits;
  std::string_view fractionDigits;
  std::string_view exponentDigits;
  bool negativeExponent = false;
  std::size_t length = 0;  // bytes of the text that form the number; 0 for none
};

std::string_view digitsAt(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size() && isDigit(text[at])) {
    ++at;
  }
  return text.substr(start, at - start);
}

// The longest start of `text` that is a number.
Written scan(std::string_view text) {
  Written number;
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    number.negative = text[at] == '-';
    ++at;
  }
  number.integerDigits = digitsAt(text, at);
  if (at < text.size() && text[at] == '.') {
    ++at;
    number.fractionDigits = digitsAt(text, at);
  }
  if (number.integerDigits.empty() && number.fractionDigits.empty()) {
    return Written{};
  }
  number.length = at;

  // An exponent counts only when it has a digit; "5e" is the number 5.
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t exponentAt = at + 1;
    bool negativeExponent = false;
    if (exponentAt < text.size() && (text[exponentAt] == '+' || text[exponentAt] == '-')) {
      negativeExponent = text[exponentAt] == '-';
      ++exponentAt;
    }
    const std::string_view digits = digitsAt(text, exponentAt);
    if (!digits.empty()) {
      number.exponentDigits = digits;
      number.negativeExponent = negativeExponent;
      number.length = exponentAt;
    }
  }
  return number;
}

// Significant digits enough to round any decimal number correctly: no
// double has more than 767, nor any point halfway between two more than
// 768. Past them a nonzero digit counts only as being there.
constexpr std::size_t kKeptDigits = 800;

// The largest and smallest powers of ten at which a double's leading digit
// can stand: 1e309 and beyond is out of range, below 1e-324 rounds to zero.
constexpr std::int64_t kLargestPower = 308;
constexpr std::int64_t kSmallestPower = -324;

}  // namespace

std::int64_t leadingPower(std::int64_t written, std::string_view exponentDigits,
                          bool negativeExponent) {
  // An exponent that outreaches the digits' own place by more than the
  // range of a double decides as any larger one does: it is read that far,
  // and never grows past the ceiling, so it cannot overflow.
  const std::int64_t magnitude = written < 0 ? -written : written;
  const std::int64_t ceiling = magnitude + kPowerReach + 1;
  std::int64_t exponent = 0;
  for (const char digit : exponentDigits) {
    exponent = std::min(ceiling, exponent * 10 + (digit - '0'));
  }
  const std::int64_t power = negativeExponent ? written - exponent : written + exponent;
  return std::clamp(power, -kPowerReach, kPowerReach);
}

NumberReading readNumber(std::string_view text) {
  const Written number = scan(text);
  if (number.length == 0) {
    return {0, false, 0.0};
  }
  const double zero = number.negative ? -0.0 : 0.0;
  // The digits from the leading nonzero one on, and that digit's place as
  // written: 0 for the ones, -1 for the tenths.
  std::string_view integer = number.integerDigits;
  std::string_view fraction = number.fractionDigits;
  std::int64_t written = 0;
  if (const std::size_t leading = integer.find_first_not_of('0');
      leading != std::string_view::npos) {
    integer.remove_prefix(leading);
    written = static_cast<std::int64_t>(integer.size()) - 1;
  } else {
    const std::size_t first = fraction.find_first_not_of('0');
    if (first == std::string_view::npos) {
      return {number.length, true, zero};
    }
    integer = {};
    fraction.remove_prefix(first);
    written = -static_cast<std::int64_t>(first) - 1;
  }
  const std::int64_t power = leadingPower(written, number.exponentDigits, number.negativeExponent);
  if (power > kLargestPower) {
    return {number.length, false, 0.0};
  }
  if (power < kSmallestPower) {
    return {number.length, true, zero};
  }

  // The same number, short: "0.DIGITSe(POWER+1)", with the significant
  // digits kept and a 1 for any nonzero digit past them.
  std::string canonical = number.negative ? "-0." : "0.";
  std::size_t kept = 0;
  bool past = false;
  for (const std::string_view digits : {integer, fraction}) {
    for (const char digit : digits) {
      if (kept < kKeptDigits) {
        canonical += digit;
        ++kept;
      } else if (digit != '0') {
        past = true;
        break;
      }
    }
  }
  if (past) {
    canonical += '1';
  }
  canonical += 'e';
  canonical += std::to_string(power + 1);

  double value = 0;
  const DoubleRounding rounding;
  const auto result = from_chars(canonical.data(), canonical.data() + canonical.size(), value);
  // At the ends of the range the libraries answer differently: an error
  // with the value untouched, or an infinity or a zero. The power tells
  // which end it is.
  if (result.ec == std::errc::result_out_of_range || std::isinf(value)) {
    if (power >= 0) {
      return {number.length, false, 0.0};
    }
    value = zero;
  }
  return {number.length, true, value};
}

}  // namespace purchase
