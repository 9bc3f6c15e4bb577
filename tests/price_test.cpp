#include "price.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>
#ifdef PURCHASE_HAVE_GETRUSAGE
#include <sys/resource.h>
#endif

namespace {

// The expected values are the compiler's own readings of the same digits.
struct Number {
  const char* name;
  std::string text;
  std::size_t length;
  bool inRange;
  double value;
};

void PrintTo(const Number& c, std::ostream* os) { *os << c.name; }

constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kSmallest = std::numeric_limits<double>::denorm_min();

std::string zeros(std::size_t count) { return std::string(count, '0'); }

const std::string kPastHalfway = "9007199254740993." + zeros(900) + "1";
const std::string kManyZerosBelowOne = "1" + zeros(900) + "e-900";
// The range is decided by the number as written, whatever its form.
const std::string kLongMantissaSmallPower = "1" + zeros(700) + "e-300";
const std::string kTinyWithoutExponent = "0." + zeros(330) + "1";
const std::string kZerosBeforeATinyNumber = zeros(500) + "1e-400";
const std::string kManyZerosNegative = "-" + zeros(900) + "." + zeros(900);
// 1e400 and 1e320: the exponent is read by its value, in base 10.
const std::string kZerosInTheExponent = "1" + zeros(500) + "e-" + zeros(20) + "100";
const std::string kFourDigitExponent = "1" + zeros(1320) + "e-1000";
const std::string kThirtyDigitExponent = "1e" + std::string(30, '9');
const std::string kNegativeThirtyDigitExponent = "1e-" + std::string(30, '9');

// The decimal digits of factor × 5^power, exact.
std::string timesFiveToThe(int factor, int power) {
  std::string digits = std::to_string(factor);  // most significant first
  for (int i = 0; i < power; ++i) {
    int carry = 0;
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
      const int product = (*digit - '0') * 5 + carry;
      *digit = static_cast<char>('0' + product % 10);
      carry = product / 10;
    }
    if (carry > 0) {
      digits.insert(digits.begin(), static_cast<char>('0' + carry));
    }
  }
  return digits;
}

// 3 × 2^-1075 = 3 × 5^1075 × 10^-1075, halfway between the two smallest
// doubles, written with every one of its hundreds of digits: its last
// digit decides, as a tie to the even one or below it.
const std::string kMidpointDigits = timesFiveToThe(3, 1075);
const std::string kSubnormalMidpoint = kMidpointDigits + "e-1075";
const std::string kJustBelowTheMidpoint =
    kMidpointDigits.substr(0, kMidpointDigits.size() - 1) + "4e-1075";

const Number kNumbers[] = {
    {"Whole", "5", 1, true, 5},
    {"Cents", "12.99", 5, true, 12.99},
    {"NoWholePart", ".5", 2, true, 0.5},
    {"NoFraction", "5.", 2, true, 5},
    {"PlusSign", "+7.25", 5, true, 7.25},
    {"Negative", "-3", 2, true, -3},
    {"NegativeZero", "-0", 2, true, -0.0},
    {"ManyZerosNegative", kManyZerosNegative, kManyZerosNegative.size(), true, -0.0},
    {"PlusZero", "+0", 2, true, 0.0},
    {"Exponent", "5e-1", 4, true, 0.5},
    {"CapitalExponent", "5E+2", 4, true, 500},
    {"LeadingZeros", "007", 3, true, 7},
    // Every digit of the text reaches the conversion, however many.
    {"HalfwayToEven", "9007199254740993", 16, true, 9007199254740992.0},
    {"PastHalfwayFarOut", kPastHalfway, kPastHalfway.size(), true, 9007199254740994.0},
    // Digits times a power of ten, each exact as a double: one product, to
    // be rounded once.
    {"ExactDigitsTimesAPower", "5574450578763844e9", 18, true, 5574450578763844e9},
    {"ManyDigitsTimesTinyPower", kManyZerosBelowOne, kManyZerosBelowOne.size(), true, 1},
    // The ends of the double range: subnormals are taken, and what lies
    // closer to zero than they do is a zero of the number's sign.
    {"Largest", "1.7976931348623157e308", 22, true, kLargest},
    {"Smallest", "4.9e-324", 8, true, kSmallest},
    {"BelowHalfTheSmallest", "2.4703282292062327e-324", 23, true, 0},
    {"AboveHalfTheSmallest", "2.4703282292062328e-324", 23, true, kSmallest},
    {"LongMidpointToEven", kSubnormalMidpoint, kSubnormalMidpoint.size(), true, 2 * kSmallest},
    {"JustBelowALongMidpoint", kJustBelowTheMidpoint, kJustBelowTheMidpoint.size(), true,
     kSmallest},
    {"Underflow", "1e-400", 6, true, 0},
    {"NegativeUnderflow", "-1e-400", 7, true, -0.0},
    {"UnderflowWrittenLarge", "0.000001e-400", 13, true, 0},
    {"ZeroTimesHugePower", "0e99999999999999999999", 22, true, 0},
    {"TinyWithoutExponent", kTinyWithoutExponent, kTinyWithoutExponent.size(), true, 0},
    {"LeadingZerosInRange", "0001e308", 8, true, 1e308},
    {"LeadingZerosBeforeATinyNumber", kZerosBeforeATinyNumber, kZerosBeforeATinyNumber.size(), true,
     0},
    {"LeadingZerosOutOfRange", "00010e308", 9, false, 0},
    {"LongMantissaSmallPower", kLongMantissaSmallPower, kLongMantissaSmallPower.size(), false, 0},
    {"ZerosInTheExponent", kZerosInTheExponent, kZerosInTheExponent.size(), false, 0},
    {"FourDigitExponent", kFourDigitExponent, kFourDigitExponent.size(), false, 0},
    {"JustPastLargest", "1.7976931348623159e308", 22, false, 0},
    {"Overflow", "1e400", 5, false, 0},
    {"NegativeOverflow", "-1e400", 6, false, 0},
    {"OverflowWrittenSmall", "100000e308", 10, false, 0},
    {"OverflowFromAFraction", "0.001e312", 9, false, 0},
    {"HugeExponent", "1e99999999999999999999", 22, false, 0},
    {"ThirtyDigitExponent", kThirtyDigitExponent, kThirtyDigitExponent.size(), false, 0},
    {"NegativeThirtyDigitExponent", kNegativeThirtyDigitExponent,
     kNegativeThirtyDigitExponent.size(), true, 0},
    // Only the start of the text is a number.
    {"HexAfterTheZero", "0x10", 1, true, 0},
    {"CapitalHexAfterTheZero", "0X1A", 1, true, 0},
    {"ExponentWithoutDigits", "1e", 1, true, 1},
    {"ExponentWithOnlyASign", "1e+", 1, true, 1},
    {"LetterAfterTheExponent", "1e5x", 3, true, 1e5},
    {"LettersAfterTheDigits", "5abc", 1, true, 5},
    {"DecimalComma", "1,5", 1, true, 1},
    {"SecondPoint", "1.5.5", 3, true, 1.5},
    {"WordAfterTheNumber", "2.5 dollars", 3, true, 2.5},
    // No number at all.
    {"Empty", "", 0, false, 0},
    {"Letters", "abc", 0, false, 0},
    {"OnlyASign", "-", 0, false, 0},
    {"OnlyAPoint", ".", 0, false, 0},
    {"SignAndPoint", "+.", 0, false, 0},
    {"PointAndExponent", ".e1", 0, false, 0},
    {"DollarSign", "$5", 0, false, 0},
    {"SpaceFirst", " 5", 0, false, 0},
    {"Infinity", "inf", 0, false, 0},
    {"NegativeInfinity", "-inf", 0, false, 0},
    {"NotANumber", "nan", 0, false, 0},
};

class Numbers : public testing::TestWithParam<Number> {};

TEST(LongMidpoint, HasItsProperty) {
  // Hundreds of digits, its last a 5: nothing short of all of them rounds it.
  EXPECT_GT(kMidpointDigits.size(), 700U);
  EXPECT_EQ(kMidpointDigits.back(), '5');
}

TEST_P(Numbers, ReadAsTheNearestDouble) {
  const Number& c = GetParam();
  const purchase::NumberReading reading = purchase::readNumber(c.text);
  EXPECT_EQ(reading.length, c.length);
  if (reading.length == 0) {
    return;
  }
  EXPECT_EQ(reading.inRange, c.inRange);
  if (c.inRange) {
    EXPECT_EQ(reading.value, c.value);
    // The sign of a zero counts too.
    EXPECT_EQ(std::signbit(reading.value), std::signbit(c.value));
  }
}

// The number ends where the view ends, though the bytes go on past it.
TEST(ReadNumber, StopsAtTheEndOfItsView) {
  const purchase::NumberReading reading = purchase::readNumber(std::string_view("12345", 2));
  EXPECT_EQ(reading.length, 2U);
  EXPECT_TRUE(reading.inRange);
  EXPECT_EQ(reading.value, 12);
}

INSTANTIATE_TEST_SUITE_P(Table, Numbers, testing::ValuesIn(kNumbers),
                         [](const auto& info) { return std::string(info.param.name); });

// Millions of digits, in the mantissa or the exponent, as a price of any
// length may have: every one counts. Each is made in its turn, not with the
// table, where each test's process would make them all.
TEST(ReadNumber, CountsMillionsOfDigits) {
  constexpr std::size_t kMillions = 10'000'000;
  struct Long {
    const char* name;
    const char* before;  // the text: these, millions of zeros, and `after`
    std::string after;
    bool inRange;
    double value;
  };
  const std::string back = std::to_string(kMillions - 1);
  const std::string forth = std::to_string(kMillions + 1);
  const Long numbers[] = {
      {"MillionsOfDigits", "1", "", false, 0},
      {"TakenBack", "1", "e-" + back, true, 10},
      {"MillionsOfZerosFirst", "0.", "1e" + forth, true, 1},
      {"PastHalfway", "9007199254740993", "1e-" + forth, true, 9007199254740994.0},
      {"ZerosInTheExponent", "5e", "1", true, 50},
  };
  for (const Long& c : numbers) {
    const std::string text = c.before + zeros(kMillions) + c.after;
    const purchase::NumberReading reading = purchase::readNumber(text);
    EXPECT_EQ(reading.length, text.size()) << c.name;
    EXPECT_EQ(reading.inRange, c.inRange) << c.name;
    if (c.inRange) {
      EXPECT_EQ(reading.value, c.value) << c.name;
    }
  }
}

// A number is read where it lies: one of 64 MiB of digits raises the most
// memory that the process has held by less than a quarter, where a copy of
// it would double it.
TEST(ReadNumber, ReadsALongNumberWhereItLies) {
#ifndef PURCHASE_HAVE_GETRUSAGE
  GTEST_SKIP() << "no getrusage here to tell the most memory held";
#else
  const auto peak = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
  };
  std::string text(64 << 20, '1');
  text[0] = '.';
  const auto before = peak();
  const purchase::NumberReading reading = purchase::readNumber(text);
  const auto after = peak();
  EXPECT_EQ(reading.length, text.size());
  EXPECT_EQ(reading.value, 1.0 / 9);
  EXPECT_LT(after, before + before / 4) << "from " << before << " to " << after;
#endif
}

// The decimal digits of m × base^count, exact, for a base of 2 or 5: in
// limbs of nine digits, least significant first, times a power of the
// base that fits in 32 bits at a time.
std::string digitsOf(std::uint64_t m, unsigned base, int count) {
  constexpr std::uint64_t kLimb = 1'000'000'000;
  std::vector<std::uint64_t> limbs{m % kLimb, m / kLimb % kLimb, m / kLimb / kLimb};
  while (count > 0) {
    const int step = std::min(count, base == 2 ? 31 : 13);
    std::uint64_t factor = 1;
    for (int i = 0; i < step; ++i) {
      factor *= base;
    }
    std::uint64_t carry = 0;
    for (std::uint64_t& limb : limbs) {
      const std::uint64_t product = limb * factor + carry;
      limb = product % kLimb;
      carry = product / kLimb;
    }
    for (; carry > 0; carry /= kLimb) {
      limbs.push_back(carry % kLimb);
    }
    count -= step;
  }
  std::string digits;
  for (auto limb = limbs.rbegin(); limb != limbs.rend(); ++limb) {
    std::string nine = std::to_string(*limb);
    digits += std::string(9 - nine.size(), '0') + nine;
  }
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
  return digits;
}

// `digits` × 10^-places, written without an exponent.
std::string withPoint(const std::string& digits, std::size_t places) {
  if (places >= digits.size()) {
    return std::string("0.").append(zeros(places - digits.size())).append(digits);
  }
  return digits.substr(0, digits.size() - places) + "." + digits.substr(digits.size() - places);
}

// `digits` × 10^-places, written with an exponent.
std::string withExponent(std::string digits, std::size_t places) {
  digits += "e-";
  digits += std::to_string(places);
  return digits;
}

// A fixed set of prices of every shape, the same on every target: the
// engine's numbers are the standard's, and only they are used.
std::vector<std::string> pricesOfEveryShape() {
  std::mt19937_64 random(20261228);
  const auto below = [&](std::uint64_t n) { return random() % n; };
  std::vector<std::string> prices;
  // Digits of every length, with or without a point and an exponent of
  // either sign, around the ones and near either end of the range.
  const std::size_t lengths[] = {1,  2,  3,  7,   15,  16,  17,  18,  19,
                                 20, 25, 40, 100, 400, 767, 800, 801, 1100};
  for (int i = 0; i < 1500; ++i) {
    const std::size_t length = lengths[below(std::size(lengths))];
    std::string digits;
    for (std::size_t d = 0; d < length; ++d) {
      digits += static_cast<char>('0' + below(10));
    }
    const std::size_t point = below(length + 2);  // past the end: none
    // Characters appended or inserted one at a time: GCC 12 takes a string
    // put in front of another for an overlapping copy (-Wrestrict).
    std::string text = below(4) == 0 ? "-" : "";
    text += digits;
    if (point <= length) {
      text.insert(text.end() - static_cast<long>(length - point), '.');
    }
    const long power = static_cast<long>(below(3)) == 0 ? static_cast<long>(below(21)) - 10
                       : below(2) == 0                  ? 300 + static_cast<long>(below(15))
                                                        : -330 + static_cast<long>(below(25));
    const long exponent = power - static_cast<long>(point > length ? length : point);
    switch (below(4)) {
      case 0:
        break;  // none
      case 1:
        text += 'e';
        text += std::to_string(exponent);
        break;
      case 2:
        text += "E+";
        text += std::to_string(std::labs(exponent));
        break;
      default:
        text += "e-";
        text += std::to_string(std::labs(exponent));
    }
    prices.push_back(text);
  }
  // Halfway between two doubles, (2M + 1) × 2^k, all of its digits: the
  // tie itself, and just above and just below it, with and without an
  // exponent. k from the subnormals' to the top of the range.
  // Those next to zero and to the smallest subnormal, to the largest
  // subnormal, to the largest double below 2^-1021 (767 digits, the most
  // of any), to the largest double (past it, out of range) and to 2^53.
  const std::pair<std::uint64_t, int> ends[] = {{1, -1075},
                                                {3, -1075},
                                                {(1ULL << 53) - 1, -1075},
                                                {(1ULL << 54) - 1, -1075},
                                                {(1ULL << 54) - 1, 970},
                                                {(1ULL << 53) + 1, 0}};
  std::vector<std::pair<std::uint64_t, int>> halves(std::begin(ends), std::end(ends));
  for (int i = 0; i < 150; ++i) {
    const int k = static_cast<int>(below(2046)) - 1075;
    const std::uint64_t significand =
        k == -1075 ? below(1ULL << 52) : (1ULL << 52) | below(1ULL << 52);
    halves.emplace_back(2 * significand + 1, k);
  }
  for (const auto& [m, k] : halves) {
    const std::string digits = digitsOf(m, k < 0 ? 5 : 2, std::abs(k));
    if (k < 0) {
      const auto places = static_cast<std::size_t>(-static_cast<long>(k));
      const std::string padded = digits + zeros(900);
      // Odd times a power of five: the last digit is a 5.
      const std::string below5 = digits.substr(0, digits.size() - 1) + "49999";
      prices.push_back(withExponent(digits, places));
      prices.push_back(withPoint(digits, places));
      prices.push_back(withExponent(padded, places + 900));
      prices.push_back(withExponent(padded + '1', places + 901));
      prices.push_back(withExponent(below5, places + 4));
      prices.push_back(withPoint(digits + "0001", places + 4));
    } else {
      const std::string pastThePoint = digits + '.' + zeros(900);
      prices.push_back(digits);
      prices.push_back(pastThePoint);
      prices.push_back(pastThePoint + '1');
      prices.push_back(digits + "e0");
      if (digits.back() != '0') {
        std::string less = digits;
        --less.back();
        prices.push_back(less + ".9999");
      }
    }
  }
  return prices;
}

// Each is read as the C library's strtod reads it, which the dialogue does
// not call: the same double, or out of range where strtod overflows.
TEST(ReadNumber, ReadsEveryShapeAsStrtodDoes) {
  if (std::strtod(kSubnormalMidpoint.c_str(), nullptr) != 2 * kSmallest) {
    GTEST_SKIP() << "this C library's strtod misreads a long midpoint: it is no measure here";
  }
  int differences = 0;
  for (const std::string& text : pricesOfEveryShape()) {
    const purchase::NumberReading reading = purchase::readNumber(text);
    errno = 0;
    const double expected = std::strtod(text.c_str(), nullptr);
    const bool inRange = !std::isinf(expected);
    const bool same = reading.length == text.size() && reading.inRange == inRange &&
                      (!inRange || (reading.value == expected &&
                                    std::signbit(reading.value) == std::signbit(expected)));
    if (!same && ++differences <= 5) {
      ADD_FAILURE() << "read as " << reading.value << (reading.inRange ? "" : " (out of range)")
                    << ", where strtod reads " << expected << ": "
                    << (text.size() > 80
                            ? text.substr(0, 40) + "..." + text.substr(text.size() - 40)
                            : text);
    }
  }
  EXPECT_EQ(differences, 0);
}

// The power of a number's leading digit, from the counts of its digits and
// its exponent, as a text of thousands of millions of digits would give
// them: no count is capped short of the answer.
struct Power {
  const char* name;
  std::int64_t written;  // the leading digit's place as written
  std::string exponent;
  bool negativeExponent;
  std::int64_t power;
};

void PrintTo(const Power& c, std::ostream* os) { *os << c.name; }

// How far from the ones place leadingPower tells a leading digit apart.
constexpr std::int64_t kReach = 1000;

const Power kPowers[] = {
    {"TheOnes", 0, "", false, 0},
    {"Tenths", -1, "", false, -1},
    {"Thousands", 3, "", false, 3},
    {"ExponentMovesIt", 2, "5", true, -3},
    {"LeadingZerosInTheExponent", 1, std::string(40, '0') + "7", false, 8},
    // "0." and 1.2e9 zeros before "1e2200000000": 10^999999999.
    {"FractionDigitsOutnumbered", -1'200'000'001, "2200000000", false, kReach},
    // "1" and 1.2e9 zeros before "e-99999999999": below any double.
    {"IntegerDigitsOutnumbered", 1'200'000'000, "99999999999", true, -kReach},
    // As many digits as the exponent takes back: 1, and 0.1.
    {"DigitsAndExponentCancel", 1'200'000'000, "1200000000", true, 0},
    {"FractionAndExponentCancel", -1'200'000'001, "1200000000", false, -1},
    {"JustWithinReach", -1'200'000'000, std::to_string(1'200'000'000 + kReach), false, kReach},
    {"JustPastReach", -1'200'000'000, std::to_string(1'200'000'001 + kReach), false, kReach},
    {"ExponentOfManyDigits", 5, std::string(30, '9'), false, kReach},
    {"NegativeExponentOfManyDigits", -5, std::string(30, '9'), true, -kReach},
    {"ReachEitherWay", 0, std::to_string(kReach + 1), true, -kReach},
};

class Powers : public testing::TestWithParam<Power> {};

TEST_P(Powers, CountEveryDigit) {
  const Power& c = GetParam();
  EXPECT_EQ(purchase::leadingPower(c.written, c.exponent, c.negativeExponent), c.power);
}

INSTANTIATE_TEST_SUITE_P(Table, Powers, testing::ValuesIn(kPowers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
