// IEEE 754 double arithmetic on every processor. The x87 unit of 32-bit
// x86 keeps results in 80-bit registers, so it rounds twice: a total that
// lies halfway between two cents, or a converted price, can come out other
// than elsewhere.
#ifndef PURCHASE_ROUNDING_H
#define PURCHASE_ROUNDING_H

namespace purchase {

// Sets the x87 unit's precision to double while it lives; elsewhere it does
// nothing. It orders only calls the compiler cannot see into, such as a
// library's conversion: arithmetic of one's own goes through `totalled`.
class DoubleRounding {
 public:
  DoubleRounding();
  ~DoubleRounding();
  DoubleRounding(const DoubleRounding&) = delete;
  DoubleRounding& operator=(const DoubleRounding&) = delete;

 private:
  unsigned int saved_;  // the control word that was in force
};

// The x87 control word `word` with its precision control (bits 8 and 9)
// set to double, and every other setting kept.
constexpr unsigned short withDoublePrecision(unsigned short word) {
  return static_cast<unsigned short>((word & ~0x0300U) | 0x0200U);
}

struct Totals {
  double salesTax;       // price × taxRate
  double totalPurchase;  // price + salesTax
};

// The sales tax and the total, each rounded once to a double.
Totals totalled(double price, double taxRate);

}  // namespace purchase

#endif  // PURCHASE_ROUNDING_H
