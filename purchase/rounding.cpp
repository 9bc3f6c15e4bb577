#include "rounding.h"

#if defined(_MSC_VER) && defined(_M_IX86) && _M_IX86_FP < 2
#include <float.h>
#define PURCHASE_X87_MSVC
#elif (defined(__GNUC__) || defined(__clang__)) && defined(__i386__) && !defined(__SSE2_MATH__)
#define PURCHASE_X87
#endif

namespace purchase {
namespace {

#ifdef PURCHASE_X87
unsigned short controlWord() {
  unsigned short word = 0;
  __asm__ __volatile__("fnstcw %0" : "=m"(word) : : "memory");
  return word;
}

void setControlWord(unsigned short word) {
  __asm__ __volatile__("fldcw %0" : : "m"(word) : "memory");
}
#endif

// Keeps the compiler from moving arithmetic on `value` out of the window in
// which the precision is set. No test can show it: the compilers in use
// leave the arithmetic in place anyway, which this makes certain.
double pinned(double value) {
#if defined(PURCHASE_X87)
  __asm__ __volatile__("" : "+m"(value));
#endif
  return value;
}

}  // namespace

#if defined(PURCHASE_X87)
DoubleRounding::DoubleRounding() : saved_(controlWord()) {
  setControlWord(withDoublePrecision(static_cast<unsigned short>(saved_)));
}
DoubleRounding::~DoubleRounding() { setControlWord(static_cast<unsigned short>(saved_)); }
#elif defined(PURCHASE_X87_MSVC)
DoubleRounding::DoubleRounding() : saved_(_controlfp(0, 0) & _MCW_PC) {
  _controlfp(_PC_53, _MCW_PC);
}
DoubleRounding::~DoubleRounding() { _controlfp(saved_, _MCW_PC); }
#else
DoubleRounding::DoubleRounding() : saved_(0) {}
DoubleRounding::~DoubleRounding() { static_cast<void>(saved_); }  // nothing to put back
#endif

Totals totalled(double price, double taxRate) {
  const DoubleRounding rounding;
  const double salesTax = pinned(pinned(price) * pinned(taxRate));
  const double totalPurchase = pinned(price + salesTax);
  return {salesTax, totalPurchase};
}

}  // namespace purchase
