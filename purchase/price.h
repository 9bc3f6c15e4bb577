// The grammar of a price: which texts are numbers, and the double each one
// stands for.
#ifndef PURCHASE_PRICE_H
#define PURCHASE_PRICE_H

#include <cstddef>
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

}  // namespace purchase

#endif  // PURCHASE_PRICE_H
