// The grammar of a price is the project's own, so that every library and
// locale takes the same texts; only the conversion is left to from_chars,
// which is exact and ignores the locale.
#include "price.h"

#include "rounding.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <system_error>

#ifdef PURCHASE_FAST_FLOAT
// fast_float, for a standard library without from_chars for double.
#include <fast_float/fast_float.h>
#else
#include <charconv>
#endif

// libstdc++ before 12 converts by copying the number into a buffer of its
// own for strtod, so a price of 10^8 digits would take as much memory again,
// and it answers a subnormal number such as 4.9e-324 as out of range, as
// strtod's ERANGE says. There a long number goes in a short form of the
// same value, and strtod's own answer is taken below the range. From 12
// on, libstdc++ reads the text in place with a fast_float of its own.
#if defined(_GLIBCXX_RELEASE) && _GLIBCXX_RELEASE < 12 && !defined(PURCHASE_FAST_FLOAT)
#define PURCHASE_SHORT_FORM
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

// The power of ten at which a number's leading nonzero digit stands; a
// zero stands below every power.
std::int64_t powerOf(const Written& number) {
  if (const std::size_t leading = number.integerDigits.find_first_not_of('0');
      leading != std::string_view::npos) {
    const auto written = static_cast<std::int64_t>(number.integerDigits.size() - leading) - 1;
    return leadingPower(written, number.exponentDigits, number.negativeExponent);
  }
  const std::size_t first = number.fractionDigits.find_first_not_of('0');
  if (first == std::string_view::npos) {
    return -kPowerReach;
  }
  return leadingPower(-static_cast<std::int64_t>(first) - 1, number.exponentDigits,
                      number.negativeExponent);
}

#ifdef PURCHASE_SHORT_FORM
// Significant digits enough to round any decimal number correctly: no
// double has more than 767, nor any point halfway between two more than
// 768. Past them a nonzero digit counts only as being there.
constexpr std::size_t kKeptDigits = 800;

// The number as "DIGITSeEXPONENT", with the significant digits kept and a
// 1 for any nonzero digit past them: with no decimal point, which strtod
// would read by the locale.
std::string shortForm(const Written& number) {
  std::string text = number.negative ? "-" : "";
  std::size_t kept = 0;
  bool past = false;
  for (const std::string_view digits : {number.integerDigits, number.fractionDigits}) {
    for (const char digit : digits) {
      if (kept == 0 && digit == '0') {
        continue;
      }
      if (kept < kKeptDigits) {
        text += digit;
        ++kept;
      } else if (digit != '0') {
        past = true;
        break;
      }
    }
  }
  if (kept == 0) {
    return text + "0";
  }
  if (past) {
    text += '1';
    ++kept;
  }
  text += 'e';
  text += std::to_string(powerOf(number) + 1 - static_cast<std::int64_t>(kept));
  return text;
}
#endif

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
  // from_chars takes the same texts, less a leading '+'.
  const char* first = text.data() + (text.front() == '+' ? 1 : 0);
  const char* last = text.data() + number.length;
#ifdef PURCHASE_SHORT_FORM
  std::string shortened;
  if (number.length > kKeptDigits) {
    shortened = shortForm(number);
    first = shortened.data();
    last = first + shortened.size();
  }
#endif
  double value = 0;
  const DoubleRounding rounding;
  const auto result = from_chars(first, last, value);
  // At the ends of the range the libraries answer differently: an error
  // with the value untouched, or an infinity or a zero. The power of the
  // leading digit tells which end it is.
  if (result.ec == std::errc::result_out_of_range || std::isinf(value)) {
    if (powerOf(number) >= 0) {
      return {number.length, false, 0.0};
    }
#ifdef PURCHASE_SHORT_FORM
    // Its ERANGE is no error of the caller's.
    if (shortened.empty()) {
      shortened = shortForm(number);
    }
    const int reason = errno;
    value = std::strtod(shortened.c_str(), nullptr);
    errno = reason;
#else
    value = number.negative ? -0.0 : 0.0;
#endif
  }
  return {number.length, true, value};
}

}  // namespace purchase
