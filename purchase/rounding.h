// IEEE 754 double arithmetic on every processor. The x87 unit of 32-bit
// x86, which a build without SSE2 arithmetic computes with, keeps results
// in 80-bit registers and so rounds each one twice, or late: a total that
// lies exactly halfway between two cents can come out a cent away from
// what every other processor prints, and a conversion of digits a bit away
// from the nearest double.
#ifndef PURCHASE_ROUNDING_H
#define PURCHASE_ROUNDING_H

namespace purchase {

// While one lives, each result of the floating-point unit is rounded once,
// to a double: on the x87 unit its precision is set to double and put back
// after; elsewhere it does nothing. Only code that the compiler cannot see
// into, such as a library's conversion, is ordered after it; arithmetic of
// one's own goes through `totalled`.
class DoubleRounding {
 public:
  DoubleRounding();
  ~DoubleRounding();
  DoubleRounding(const DoubleRounding&) = delete;
  DoubleRounding& operator=(const DoubleRounding&) = delete;

 private:
  unsigned int saved_;  // the control word that was in force
};

struct Totals {
  double salesTax;       // price × taxRate
  double totalPurchase;  // price + salesTax
};

// The sales tax and the total, each rounded once to a double.
Totals totalled(double price, double taxRate);

}  // namespace purchase

#endif  // PURCHASE_ROUNDING_H
