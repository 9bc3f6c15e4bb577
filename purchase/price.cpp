// The grammar of a price and its conversion to the nearest double. Both are
// the project's own, so that every standard library and every locale reads
// a price alike: the libraries' extraction of a double differs on hex, inf
// and nan, on overflow and underflow, and on letters after the digits.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "purchase.h"

namespace purchase {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number of bits that `value` needs: 0 for 0.
int bitWidth(std::uint64_t value) {
  int width = 0;
  for (; value != 0; value >>= 1) {
    ++width;
  }
  return width;
}

// The parts of a number as written: sign, the digits of the significand
// with the decimal point taken out, and where the point stood.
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

// A non-negative whole number of any size, for the exact conversion of
// numbers that the fast path cannot take.
class Natural {
 public:
  void multiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& word : words_) {
      const std::uint64_t product = std::uint64_t{word} * factor + carry;
      word = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) {
      words_.push_back(static_cast<std::uint32_t>(carry));
    }
  }

  void multiplyByPowerOfTen(std::int64_t power) {
    for (; power >= 9; power -= 9) {
      multiplyAdd(1'000'000'000, 0);
    }
    std::uint32_t rest = 1;
    for (; power > 0; --power) {
      rest *= 10;
    }
    multiplyAdd(rest, 0);
  }

  [[nodiscard]] std::size_t bitLength() const {
    if (words_.empty()) {
      return 0;
    }
    return 32 * (words_.size() - 1) + static_cast<std::size_t>(bitWidth(words_.back()));
  }

  [[nodiscard]] bool isZero() const { return words_.empty(); }

  [[nodiscard]] Natural shiftedLeft(std::size_t bits) const {
    Natural result;
    if (isZero()) {
      return result;
    }
    result.words_.assign(bits / 32, 0);
    const unsigned shift = bits % 32;
    std::uint32_t carry = 0;
    for (const std::uint32_t word : words_) {
      result.words_.push_back(shift == 0 ? word : (word << shift) | carry);
      carry = shift == 0 ? 0 : word >> (32 - shift);
    }
    if (carry != 0) {
      result.words_.push_back(carry);
    }
    return result;
  }

  [[nodiscard]] bool lessThan(const Natural& other) const {
    if (words_.size() != other.words_.size()) {
      return words_.size() < other.words_.size();
    }
    for (std::size_t i = words_.size(); i-- > 0;) {
      if (words_[i] != other.words_[i]) {
        return words_[i] < other.words_[i];
      }
    }
    return false;
  }

  // Requires other <= *this.
  void subtract(const Natural& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < words_.size(); ++i) {
      std::int64_t difference = std::int64_t{words_[i]} - borrow;
      if (i < other.words_.size()) {
        difference -= other.words_[i];
      }
      borrow = difference < 0 ? 1 : 0;
      words_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
    }
    while (!words_.empty() && words_.back() == 0) {
      words_.pop_back();
    }
  }

 private:
  std::vector<std::uint32_t> words_;  // least significant first
};

// Enough significant digits to round any decimal number to a double
// correctly: the exact value of a halfway case has at most 768.
constexpr std::size_t kKeptDigits = 800;

// The value as significant digits times a power of ten.
struct Decimal {
  std::string digits;  // no leading zeros; empty for zero
  std::int64_t exponent = 0;
};

Decimal decimalOf(const Written& number) {
  Decimal decimal;
  decimal.exponent = number.exponent - static_cast<std::int64_t>(number.fractionDigits.size());
  bool droppedNonZero = false;
  std::int64_t dropped = 0;
  for (const std::string_view part : {number.integerDigits, number.fractionDigits}) {
    for (const char digit : part) {
      if (decimal.digits.empty() && digit == '0') {
        continue;
      }
      if (decimal.digits.size() < kKeptDigits) {
        decimal.digits.push_back(digit);
      } else {
        droppedNonZero = droppedNonZero || digit != '0';
        ++dropped;
      }
    }
  }
  decimal.exponent += dropped;
  // A digit one place below the kept ones stands for what was dropped: it
  // keeps the value above the kept digits and below the next step up.
  if (droppedNonZero) {
    decimal.digits.push_back('1');
    --decimal.exponent;
  }
  while (!decimal.digits.empty() && decimal.digits.back() == '0') {
    decimal.digits.pop_back();
    ++decimal.exponent;
  }
  return decimal;
}

// Powers of ten that a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::int64_t kLargestExactPower = 22;
constexpr std::uint64_t kLargestExactInteger = std::uint64_t{1} << 53;

struct Magnitude {
  double value;
  bool inRange;
};

// The double nearest to digits × 10^exponent, ties to even: a quotient of
// 54 or 55 bits, then rounding on the bits below the 53 that a double keeps.
Magnitude convertExactly(const Decimal& decimal) {
  Natural numerator;
  for (const char digit : decimal.digits) {
    numerator.multiplyAdd(10, static_cast<std::uint32_t>(digit - '0'));
  }
  Natural denominator;
  denominator.multiplyAdd(1, 1);
  if (decimal.exponent >= 0) {
    numerator.multiplyByPowerOfTen(decimal.exponent);
  } else {
    denominator.multiplyByPowerOfTen(-decimal.exponent);
  }

  // value = numerator / denominator; the quotient q ≈ value × 2^scale.
  const auto difference = static_cast<std::int64_t>(numerator.bitLength()) -
                          static_cast<std::int64_t>(denominator.bitLength());
  const std::int64_t scale = 54 - difference;
  if (scale >= 0) {
    numerator = numerator.shiftedLeft(static_cast<std::size_t>(scale));
  } else {
    denominator = denominator.shiftedLeft(static_cast<std::size_t>(-scale));
  }
  std::uint64_t quotient = 0;
  for (int bit = 55; bit >= 0; --bit) {
    const Natural step = denominator.shiftedLeft(static_cast<std::size_t>(bit));
    if (!numerator.lessThan(step)) {
      numerator.subtract(step);
      quotient |= std::uint64_t{1} << bit;
    }
  }
  const bool remainder = !numerator.isZero();

  // Drop the bits below a double's 53, or more where the result is subnormal.
  constexpr std::int64_t kLowestExponent = -1074;  // of the last bit of the smallest subnormal
  std::int64_t dropped = bitWidth(quotient) - 53;
  dropped = std::max(dropped, kLowestExponent + scale);
  if (dropped > 55) {
    return {0.0, true};
  }
  std::uint64_t mantissa = quotient >> dropped;
  const std::uint64_t below = quotient & ((std::uint64_t{1} << dropped) - 1);
  const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
  if (below > half || (below == half && (remainder || (mantissa & 1) != 0))) {
    ++mantissa;
    if (mantissa == kLargestExactInteger) {
      mantissa >>= 1;
      ++dropped;
    }
  }
  const std::int64_t exponent = dropped - scale;  // of the mantissa's last bit
  if (mantissa >= (std::uint64_t{1} << 52) && exponent + 52 > 1023) {
    return {0.0, false};
  }
  return {std::ldexp(static_cast<double>(mantissa), static_cast<int>(exponent)), true};
}

Magnitude convert(const Decimal& decimal) {
  if (decimal.digits.empty()) {
    return {0.0, true};
  }
  const auto digitCount = static_cast<std::int64_t>(decimal.digits.size());
  // 10^309 is beyond the largest double; below 10^-324 lies less than half
  // of the smallest subnormal.
  if (digitCount + decimal.exponent > 309) {
    return {0.0, false};
  }
  if (digitCount + decimal.exponent < -324) {
    return {0.0, true};
  }
  // Both operands exact, so one correctly rounded operation gives the answer.
  if (digitCount <= 19 && decimal.exponent >= -kLargestExactPower &&
      decimal.exponent <= kLargestExactPower) {
    std::uint64_t significand = 0;
    for (const char digit : decimal.digits) {
      significand = significand * 10 + static_cast<std::uint64_t>(digit - '0');
    }
    if (significand <= kLargestExactInteger) {
      const auto exact = static_cast<double>(significand);
      return {decimal.exponent >= 0 ? exact * kExactPowers[decimal.exponent]
                                    : exact / kExactPowers[-decimal.exponent],
              true};
    }
  }
  return convertExactly(decimal);
}

}  // namespace

NumberReading readNumber(std::string_view text) {
  const Written number = scan(text);
  if (number.length == 0) {
    return {0, false, 0.0};
  }
  const Magnitude magnitude = convert(decimalOf(number));
  return {number.length, magnitude.inRange, number.negative ? -magnitude.value : magnitude.value};
}

}  // namespace purchase
