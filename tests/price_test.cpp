#include "price.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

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
// 1e400 and 1e320: the exponent is read by its value, in base 10.
const std::string kZerosInTheExponent = "1" + zeros(500) + "e-" + zeros(20) + "100";
const std::string kFourDigitExponent = "1" + zeros(1320) + "e-1000";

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

constexpr std::int64_t kReach = purchase::kPowerReach;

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
