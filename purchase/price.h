// The grammar of a price: which texts are numbers, and the double each one
// stands for.
#ifndef PURCHASE_PRICE_H
#define PURCHASE_PRICE_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace purchase {

// How the start of a text reads as a number: an optional sign, digits with
// an optional decimal point (at least one digit), and an optional exponent
// (`e` or `E`, an optional sign, at least one digit).
struct NumberReading {
  std::size_t length;  // bytes that form the number; 0 when the text starts with none
  bool inRange;        // false when the number is too large for a double, or there is none
  double value;        // the nearest double, ties to even; a tiny number rounds to zero
};
NumberReading readNumber(std::string_view text);

// How far from the ones place `leadingPower` tells a leading digit apart:
// far beyond the range of a double either way.
constexpr std::int64_t kPowerReach = 1000;

// The power of ten at which a number's leading nonzero digit stands:
// `written`, its place among the digits as written (0 for the ones, -1 for
// the tenths), moved by the exponent that `exponentDigits` spell, however
// many there are. Past kPowerReach either way, the answer is kPowerReach.
std::int64_t leadingPower(std::int64_t written, std::string_view exponentDigits,
                          bool negativeExponent);

}  // namespace purchase

#endif  // PURCHASE_PRICE_H
