// The grammar of a price is the project's own, so that every library and
// locale takes the same texts; only the conversion is left to from_chars,
// which is exact and ignores the locale.
#include "price.h"

#include "rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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
  std::int64_t exponent = 0;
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
      // Far beyond any double either way; more digits change nothing.
      constexpr std::int64_t kCeiling = 1'000'000'000;
      std::int64_t exponent = 0;
      for (const char digit : digits) {
        exponent = std::min(kCeiling, exponent * 10 + (digit - '0'));
      }
      number.exponent = negativeExponent ? -exponent : exponent;
      number.length = exponentAt;
    }
  }
  return number;
}

// Whether a number beyond the range of a double lies past its largest, not
// below its smallest: its leading digit stands at the ones place or above.
bool tooLarge(const Written& number) {
  const std::size_t leading = number.integerDigits.find_first_not_of('0');
  if (leading != std::string_view::npos) {
    const auto places = static_cast<std::int64_t>(number.integerDigits.size() - leading);
    return places - 1 + number.exponent >= 0;
  }
  const std::size_t first = number.fractionDigits.find_first_not_of('0');
  if (first == std::string_view::npos) {
    return false;  // zero
  }
  return -static_cast<std::int64_t>(first) - 1 + number.exponent >= 0;
}

}  // namespace

NumberReading readNumber(std::string_view text) {
  const Written number = scan(text);
  if (number.length == 0) {
    return {0, false, 0.0};
  }
  // from_chars takes no plus sign.
  const std::string_view digits = text.substr(0, number.length);
  const std::size_t sign = text.front() == '+' ? 1 : 0;
  double value = 0;
  const DoubleRounding rounding;
  const auto result = from_chars(digits.data() + sign, digits.data() + digits.size(), value);
  // At the ends of the range the libraries answer differently: an error
  // with the value untouched, or an infinity or a zero. The number as
  // written tells which end it is.
  if (result.ec == std::errc::result_out_of_range || std::isinf(value)) {
    if (tooLarge(number)) {
      return {number.length, false, 0.0};
    }
    value = number.negative ? -0.0 : 0.0;
  }
  return {number.length, true, value};
}

}  // namespace purchase
