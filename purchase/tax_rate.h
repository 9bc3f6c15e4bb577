// The store's sales-tax rate, written here once: the dialogue, the fuzzer,
// the tests and the tool that finds the tests' rows take it from here, and
// the build reads it for the manual pages (HACKING.md, "Another tax rate").
#ifndef PURCHASE_TAX_RATE_H
#define PURCHASE_TAX_RATE_H

// A decimal number, as the build reads this line.
#define PURCHASE_TAX_RATE 0.08

#define PURCHASE_TEXT_OF(x) #x
#define PURCHASE_TEXT(x) PURCHASE_TEXT_OF(x)

namespace purchase {

// The double nearest to the rate, and the rate as written, for exact
// arithmetic.
inline constexpr double kTaxRate = PURCHASE_TAX_RATE;
inline constexpr const char* kTaxRateText = PURCHASE_TEXT(PURCHASE_TAX_RATE);

}  // namespace purchase

#endif  // PURCHASE_TAX_RATE_H
