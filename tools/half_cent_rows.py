#!/usr/bin/env python3
"""Finds prices for the half-cent rows of tests/dialogue_test.cpp at a tax
rate: prices of up to four decimals whose exact tax or total lies halfway
between two cents, and whose printed tax or total differs where the
arithmetic rounds twice, as the x87 unit of 32-bit x86 does, from where it
rounds once, as IEEE double arithmetic does. Each is printed as a row, with
the figures that IEEE arithmetic gives.

    tools/half_cent_rows.py RATE [COUNT]

RATE is the rate as a decimal, such as 0.08; COUNT rows are printed (6).
"""
import sys
from fractions import Fraction


def rounded(x, bits):
    """x rounded to the nearest number of `bits` significant bits, ties to even."""
    if x == 0:
        return x
    n, d = abs(x.numerator), x.denominator
    exponent = n.bit_length() - d.bit_length()
    if n << max(0, -exponent) < d << max(0, exponent):
        exponent -= 1
    shift = bits - 1 - exponent
    quotient, remainder = divmod(n << max(0, shift), d << max(0, -shift))
    if 2 * remainder > d << max(0, -shift) or (2 * remainder == d << max(0, -shift) and quotient & 1):
        quotient += 1
    value = Fraction(quotient * 2 ** max(0, -shift), 2 ** max(0, shift))
    return value if x > 0 else -value


def double(x):
    return rounded(x, 53)


def x87(x):
    """Rounded to the x87 unit's 64 bits in a register, then to a double."""
    return double(rounded(x, 64))


def cents(x):
    """As printed with two decimals: rounded from the exact value, ties to even."""
    return "%.2f" % float(x) if double(x) == x else None


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    rate = Fraction(sys.argv[1])
    wanted = int(sys.argv[2]) if len(sys.argv) > 2 else 6
    found = 0
    for ten_thousandths in range(1, 10**8):
        price = Fraction(ten_thousandths, 10**4)
        tax, total = price * rate, price * (1 + rate)
        if (tax * 200).denominator != 1 and (total * 200).denominator != 1:
            continue
        if (tax * 100).denominator == 1 and (total * 100).denominator == 1:
            continue
        p = double(price)
        once_tax = double(p * double(rate))
        once_total = double(p + once_tax)
        # The x87 unit rounds the tax to its own width and then to a double,
        # and adds either that double or the tax still in its register.
        in_register = rounded(p * double(rate), 64)
        twice = {(cents(x87(p * double(rate))), cents(x87(p + double(in_register)))),
                 (cents(x87(p * double(rate))), cents(x87(p + in_register)))}
        if twice == {(cents(once_tax), cents(once_total))}:
            continue
        text = str(float(price))
        print('    {"Price%s", "Item\\n%s\\n", "Item", "%s", "%s", "%s", Premise::halfway},'
              % (text.replace(".", "_"), text, cents(p), cents(once_tax), cents(once_total)))
        found += 1
        if found == wanted:
            break


if __name__ == "__main__":
    main()
