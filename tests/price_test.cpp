#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "purchase.h"

namespace {

// The expected values are the compiler's own readings of the same digits.
struct Number {
  std::string text;
  std::size_t length;
  bool inRange;
  double value;
};

void PrintTo(const Number& c, std::ostream* os) { *os << testing::PrintToString(c.text); }

constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kSmallest = std::numeric_limits<double>::denorm_min();

std::string zeros(std::size_t count) { return std::string(count, '0'); }

// Exactly halfway between the smallest normal double and the next one up:
// 768 significant digits, all of which count.
const std::string kMidpointDigits =
    "2.225073858507201630123055637955676152503612414573018013083228724049586647606759"
    "44619203679411688695321398552054903200090343478188441232557218436756334761702051"
    "81759989229413936299667425982858999948301489714335555785676932793060159781831621"
    "42425067962460785295885199272493577688320732492479924816869232247165964934329258"
    "78395010225097395757951057160073834364573849432419299709217920738991976169431413"
    "14971732652550200849979736767837431552058188044391638105723677911751777562274974"
    "13804253387084478193655533073867420834526162513029462022730109054820067654020201"
    "54711200202813970014157525912344017736224427371246815175018974555997865323425588"
    "62196115163359241679580296044770649464701847773609343004514216836070136474795139"
    "6213837722826145437693412532098591327667236328125";
const std::string kMidpoint = kMidpointDigits + "e-308";
const std::string kPastMidpoint = kMidpointDigits + "1e-308";
const double kAboveSmallestNormal = std::nextafter(std::numeric_limits<double>::min(), 1.0);

const Number kNumbers[] = {
    {"5", 1, true, 5},
    {"12.99", 5, true, 12.99},
    {".5", 2, true, 0.5},
    {"5.", 2, true, 5},
    {"+7.25", 5, true, 7.25},
    {"-3", 2, true, -3},
    {"-0", 2, true, -0.0},
    {"0.1", 3, true, 0.1},
    {"5e-1", 4, true, 0.5},
    {"5E+2", 4, true, 500},
    {"007", 3, true, 7},
    {"1e22", 4, true, 1e22},
    // Beyond what one multiplication of exact doubles can give.
    {"1e23", 4, true, 1e23},
    {"123456789012345678901234567890", 30, true, 123456789012345678901234567890.0},
    {"0.000000000000000000000000000000123", 35, true, 0.000000000000000000000000000000123},
    // Halfway between two doubles: to the even one.
    {"9007199254740993", 16, true, 9007199254740992.0},
    {"9007199254740995", 16, true, 9007199254740996.0},
    // Just past halfway, shown only by a digit far beyond the kept ones.
    {"9007199254740993." + zeros(900) + "1", 918, true, 9007199254740994.0},
    {"1.00000000000000011102230246251565404236316680908203125", 55, true, 1},
    {"1.00000000000000011102230246251565404236316680908203126", 55, true, 1.0000000000000002},
    {kMidpoint, kMidpoint.size(), true, std::numeric_limits<double>::min()},
    {kPastMidpoint, kPastMidpoint.size(), true, kAboveSmallestNormal},
    // More digits than a double holds exactly: no shortcut through one.
    {"46759319687447761e-15", 21, true, 46.759319687447764},
    {"1" + zeros(900) + "e-900", 906, true, 1},
    {"0." + zeros(400) + "1e400", 407, true, 0.1},
    // The ends of the double range.
    {"2.2250738585072011e-308", 23, true, 2.2250738585072011e-308},
    {"4.9e-324", 8, true, kSmallest},
    {"2.4703282292062327e-324", 23, true, 0},
    {"2.4703282292062328e-324", 23, true, kSmallest},
    {"1.7976931348623157e308", 22, true, kLargest},
    {"1.7976931348623158e308", 22, true, kLargest},
    {"1e-400", 6, true, 0},
    {"-1e-400", 7, true, -0.0},
    {"0e99999999999999999999", 22, true, 0},
    {"1.7976931348623159e308", 22, false, 0},
    {"1e400", 5, false, 0},
    {"-1e400", 6, false, 0},
    {"1e99999999999999999999", 22, false, 0},
    // Only the start of the text is a number.
    {"0x10", 1, true, 0},
    {"0X1A", 1, true, 0},
    {"1e", 1, true, 1},
    {"1e+", 1, true, 1},
    {"1e5x", 3, true, 1e5},
    {"5abc", 1, true, 5},
    {"1,5", 1, true, 1},
    {"1.5.5", 3, true, 1.5},
    {"2.5 dollars", 3, true, 2.5},
    // No number at all.
    {"", 0, false, 0},
    {"abc", 0, false, 0},
    {"-", 0, false, 0},
    {".", 0, false, 0},
    {"+.", 0, false, 0},
    {".e1", 0, false, 0},
    {"$5", 0, false, 0},
    {" 5", 0, false, 0},
    {"inf", 0, false, 0},
    {"-inf", 0, false, 0},
    {"nan", 0, false, 0},
};

class Numbers : public testing::TestWithParam<Number> {};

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

INSTANTIATE_TEST_SUITE_P(Table, Numbers, testing::ValuesIn(kNumbers));

}  // namespace
