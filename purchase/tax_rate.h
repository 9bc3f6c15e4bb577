// The store's sales-tax rate. The manual page and the README say it in
// words, and the tests' table holds the figures it gives.
#ifndef PURCHASE_TAX_RATE_H
#define PURCHASE_TAX_RATE_H

#include <string_view>

namespace purchase {

// The rate as written, for the tests' exact arithmetic, and the double
// nearest to it, which the dialogue computes with.
inline constexpr std::string_view kTaxRateText = "0.08";
inline constexpr double kTaxRate = 0.08;

}  // namespace purchase

#endif  // PURCHASE_TAX_RATE_H
