#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "dialogue.h"
#include "tax_rate.h"

namespace purchase {

// Names a setting in test names by what it does: the same in every build.
void PrintTo(const Settings& settings, std::ostream* os) {
  *os << (settings.discardAfterPrice ? "discarding" : "keeping");
}

}  // namespace purchase

namespace {

// Test names: the case's own, then the setting's where there are both.
template <typename Case>
std::string byName(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

template <typename Case>
std::string withSetting(const testing::TestParamInfo<std::tuple<Case, purchase::Settings>>& info) {
  const auto& [c, settings] = info.param;
  return std::string(c.name) + (settings.discardAfterPrice ? "_Discarding" : "_Keeping");
}

const purchase::Settings kDiscarding{"Banner that discards\n\n", true};
const purchase::Settings kKeeping{" Banner that keeps\n\n", false};

// What follows the banner up to each read, with no answer echoed.
const std::string kItemPrompt = "\n\nEnter name of item you wish to purchase:  ";
const std::string kPricePrompt = "Enter price of the item:  ";
const std::string kPrompts = kItemPrompt + kPricePrompt;

std::string opening(const purchase::Settings& settings) {
  return std::string(settings.banner) + kPrompts;
}

std::string summary(const std::string& item, const std::string& price, const std::string& tax,
                    const std::string& total) {
  return "\n\nSummary of Purchase\n\nYou purchased:  " + item + "\nThe price of your item is " +
         price + "\nYour sales tax is " + tax + "\n\n\n\nYour total purchase is $" + total + "\n";
}

struct Session {
  purchase::Outcome outcome;
  std::string output;
  std::string unread;  // what the dialogue left in its input
};

Session run(const purchase::Settings& settings, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  purchase::Outcome outcome = purchase::runDialogue(settings, in, out);
  in.clear();
  std::string unread(std::istreambuf_iterator<char>(in), {});
  return {std::move(outcome), out.str(), std::move(unread)};
}

TEST(Dialogue, PrintsTheWholeSessionByteForByte) {
  const Session result =
      run({" Welcome to Tuvik's Golf Store and Simple Calculations\n\n", true}, "Putter\n5\n");
  EXPECT_EQ(result.outcome.error, std::nullopt);
  EXPECT_EQ(result.output,
            " Welcome to Tuvik's Golf Store and Simple Calculations\n\n\n\n"
            "Enter name of item you wish to purchase:  Enter price of the item:  "
            "\n\nSummary of Purchase\n\n"
            "You purchased:  Putter\n"
            "The price of your item is 5.00\n"
            "Your sales tax is 0.40\n\n\n\n"
            "Your total purchase is $5.40\n");
}

// What a row was chosen for, where that depends on the tax rate: its exact
// tax or total halfway between two cents; its exact total a hair from
// halfway, where computing it one way or another rounds apart; or printed
// figures that do not add up.
enum class Premise { none, halfway, nearHalfway, roundedApart };

struct Purchase {
  const char* name;
  const char* input;
  const char* item;
  const char* price;
  const char* tax;
  const char* total;
  Premise premise = Premise::none;
};

void PrintTo(const Purchase& c, std::ostream* os) { *os << testing::PrintToString(c.input); }

// A decimal number, exactly: digits (least significant first) times ten to
// the power `exponent`, so that the rows' premises are checked without
// floating point.
struct Decimal {
  std::vector<int> digits;
  int exponent = 0;
  bool negative = false;
};

// "12.5", ".066", "-3": a sign, digits and a decimal point, nothing else.
std::optional<Decimal> decimal(std::string_view text) {
  Decimal d;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    d.negative = text[0] == '-';
    text.remove_prefix(1);
  }
  bool point = false;
  for (const char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      d.digits.insert(d.digits.begin(), c - '0');
      d.exponent -= point ? 1 : 0;
    } else {
      return std::nullopt;
    }
  }
  if (d.digits.empty()) {
    return std::nullopt;
  }
  return d;
}

Decimal times(const Decimal& a, const Decimal& b) {
  Decimal product{std::vector<int>(a.digits.size() + b.digits.size() + 1), a.exponent + b.exponent,
                  a.negative != b.negative};
  for (std::size_t i = 0; i < a.digits.size(); ++i) {
    for (std::size_t j = 0; j < b.digits.size(); ++j) {
      product.digits[i + j] += a.digits[i] * b.digits[j];
    }
  }
  for (std::size_t k = 0; k + 1 < product.digits.size(); ++k) {
    product.digits[k + 1] += product.digits[k] / 10;
    product.digits[k] %= 10;
  }
  return product;
}

// Of two numbers of the same sign.
Decimal plus(Decimal a, Decimal b) {
  const int exponent = std::min(a.exponent, b.exponent);
  for (Decimal* d : {&a, &b}) {
    d->digits.insert(d->digits.begin(), static_cast<std::size_t>(d->exponent - exponent), 0);
    d->exponent = exponent;
  }
  Decimal sum{std::vector<int>(std::max(a.digits.size(), b.digits.size()) + 1), exponent,
              a.negative};
  for (std::size_t k = 0; k + 1 < sum.digits.size(); ++k) {
    sum.digits[k] +=
        (k < a.digits.size() ? a.digits[k] : 0) + (k < b.digits.size() ? b.digits[k] : 0);
    sum.digits[k + 1] += sum.digits[k] / 10;
    sum.digits[k] %= 10;
  }
  return sum;
}

std::string text(const Decimal& d) {
  std::string digits;
  for (auto k = d.digits.size(); k-- > 0;) {
    digits += static_cast<char>('0' + d.digits[k]);
  }
  const auto point = static_cast<int>(digits.size()) + d.exponent;
  if (point <= 0) {
    digits.insert(0, static_cast<std::size_t>(1 - point), '0');
  } else {
    digits.append(static_cast<std::size_t>(std::max(0, d.exponent)), '0');
  }
  if (d.exponent < 0) {
    digits.insert(digits.size() - static_cast<std::size_t>(-d.exponent), ".");
  }
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.find('.') - 1));
  if (digits.find('.') != std::string::npos) {
    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.back() == '.') {
      digits.pop_back();
    }
  }
  return (d.negative ? "-" : "") + digits;
}

// The digits after the cents: "5" exactly halfway between two cents.
std::string pastTheCents(const Decimal& d) {
  const std::string all = text(d);
  const auto point = all.find('.');
  return point == std::string::npos || all.size() <= point + 3 ? "" : all.substr(point + 3);
}

// The sales-tax rate as written, exactly.
const Decimal& taxRate() {
  static const Decimal rate = [] {
    const std::optional<Decimal> written = decimal(purchase::kTaxRateText);
    EXPECT_TRUE(written.has_value())
        << "the tax rate is not a plain decimal number: " << purchase::kTaxRateText;
    return written.value_or(Decimal{});
  }();
  return rate;
}

// An amount as printed, such as "-3.24", in cents.
long cents(std::string amount) {
  amount.erase(amount.find('.'), 1);
  return std::stol(amount);
}

// What is wrong with the row's premise at the dialogue's tax rate, or
// nothing where it holds.
std::string brokenPremise(const Purchase& c) {
  if (c.premise == Premise::none) {
    return "";
  }
  const std::string input = c.input;
  const auto line = input.find('\n') + 1;
  const std::optional<Decimal> price = decimal(input.substr(line, input.find('\n', line) - line));
  if (!price) {
    return "its price is not a plain decimal number";
  }
  const Decimal tax = times(*price, taxRate());
  const Decimal total = plus(*price, tax);
  const std::string exactly = " (at a tax rate of " + text(taxRate()) + ", its exact tax is " +
                              text(tax) + " and its exact total " + text(total) + ")";
  switch (c.premise) {
    case Premise::halfway:
      if (pastTheCents(tax) != "5" && pastTheCents(total) != "5") {
        return "its tax or total no longer lies halfway between two cents" + exactly;
      }
      break;
    case Premise::nearHalfway: {
      const std::string past = pastTheCents(total);
      if (past.rfind("4999999999", 0) != 0 && past.rfind("5000000000", 0) != 0) {
        return "its total no longer lies a hair from halfway between two cents" + exactly;
      }
      break;
    }
    case Premise::roundedApart:
      if (cents(c.price) + cents(c.tax) == cents(c.total)) {
        return std::string("its printed figures add up: ") + c.price + " + " + c.tax + " = " +
               c.total;
      }
      break;
    case Premise::none:
      break;
  }
  return "";
}

const Purchase kPurchases[] = {
    {"Putter", "Putter\n5\n", "Putter", "5.00", "0.40", "5.40"},
    {"GolfBallsByTheDozen", "Golf balls by the dozen\n12.99\n", "Golf balls by the dozen", "12.99",
     "1.04", "14.03"},
    {"SpacesAndTabsKept", " \tTee  bag\t \n1\n", " \tTee  bag\t ", "1.00", "0.08", "1.08"},
    {"EmptyItem", "\n5\n", "", "5.00", "0.40", "5.40"},
    {"Tenth", "Tees\n0.1\n", "Tees", "0.10", "0.01", "0.11"},
    // Exactly halfway between two hundredths: to the even one.
    {"HalfwayToTheEvenCent", "Tee\n0.125\n", "Tee", "0.12", "0.01", "0.14"},
    // Rounded from the double, a little below the digits typed.
    {"HeldBelowItsDigits", "Tee\n1.005\n", "Tee", "1.00", "0.08", "1.09"},
    // Each amount is rounded on its own, so they need not add up.
    {"RoundedOnTheirOwn", "Tees\n.066\n", "Tees", "0.07", "0.01", "0.07", Premise::roundedApart},
    {"Exponent", "Glove\n5e-1\n", "Glove", "0.50", "0.04", "0.54"},
    {"Negative", "Refund\n-3\n", "Refund", "-3.00", "-0.24", "-3.24"},
    {"NegativeZero", "Nothing\n-0\n", "Nothing", "-0.00", "-0.00", "-0.00"},
    // The total is price plus tax, not price times one plus the rate: the two
    // round apart.
    {"TotalIsPricePlusTax", "Grip\n0.09722222222222222\n", "Grip", "0.10", "0.01", "0.10",
     Premise::nearHalfway},
    {"PlusSign", "Club\n+7.25\n", "Club", "7.25", "0.58", "7.83"},
    {"Large", "Course\n1e20\n", "Course", "100000000000000000000.00", "8000000000000000000.00",
     "108000000000000000000.00"},
    {"Underflow", "Dust\n1e-400\n", "Dust", "0.00", "0.00", "0.00"},
    {"Subnormal", "Dust\n1e-310\n", "Dust", "0.00", "0.00", "0.00"},
    {"NegativeUnderflow", "Dust\n-1e-400\n", "Dust", "-0.00", "-0.00", "-0.00"},
    // White space of every kind around the price.
    {"WhiteSpaceOfEveryKind", "Bag\n\v\f80\v\f\n", "Bag", "80.00", "6.40", "86.40"},
    // Blank lines and white space before the price are skipped.
    {"BlankLinesBeforeThePrice", "Bag\n\n\n \t 80\n", "Bag", "80.00", "6.40", "86.40"},
    // Only white space after the number, a DOS line end among it.
    {"WhiteSpaceAfterThePrice", "Bag\n80 \t\r\n", "Bag", "80.00", "6.40", "86.40"},
    // A carriage return ends the item line only right before its line feed.
    {"DosLineEnds", "Bag\r\n80\r\n", "Bag", "80.00", "6.40", "86.40"},
    {"OnlyACarriageReturnInTheItem", "\r\n5\n", "", "5.00", "0.40", "5.40"},
    {"CarriageReturnsInTheItem", "B\rag\r\r\n80\n", "B\rag\r", "80.00", "6.40", "86.40"},
    // Input that ends without a final line feed.
    {"NoFinalLineFeed", "Bag\n80", "Bag", "80.00", "6.40", "86.40"},
    // Lines after the price are never read.
    {"LinesAfterThePriceUnread", "Bag\n80\nabc\n", "Bag", "80.00", "6.40", "86.40"},
};

class Purchases : public testing::TestWithParam<std::tuple<Purchase, purchase::Settings>> {};

TEST_P(Purchases, PrintTheSummary) {
  const auto& [c, settings] = GetParam();
  EXPECT_EQ(brokenPremise(c), "") << "the row " << c.name << " has lost its point: choose another "
                                  << "price (HACKING.md, \"Another tax rate\")";
  const Session result = run(settings, c.input);
  EXPECT_EQ(result.outcome.error, std::nullopt);
  EXPECT_EQ(result.output, opening(settings) + summary(c.item, c.price, c.tax, c.total))
      << "after a change of the tax rate, tools/tax_rows --update writes the new figures "
      << "(HACKING.md, \"Another tax rate\")";
}

INSTANTIATE_TEST_SUITE_P(BothSettings, Purchases,
                         testing::Combine(testing::ValuesIn(kPurchases),
                                          testing::Values(kDiscarding, kKeeping)),
                         withSetting<Purchase>);

// Prices whose exact tax or total lies halfway between two cents, so that
// the printed cent shows how it was rounded: once, to a double, as IEEE
// arithmetic does, and not twice, as the x87 unit of 32-bit x86 would.
// tools/tax_rows finds such prices for a tax rate.
const Purchase kHalfCentTotals[] = {
    {"UnderADollar", "Tee\n0.875\n", "Tee", "0.88", "0.07", "0.95", Premise::halfway},
    {"Fifties", "Bag\n52.875\n", "Bag", "52.88", "4.23", "57.11", Premise::halfway},
    {"ThreeDecimals", "Bag\n59.125\n", "Bag", "59.12", "4.73", "63.86", Premise::halfway},
    {"FourDecimals", "Set\n427.1875\n", "Set", "427.19", "34.18", "461.36", Premise::halfway},
    {"FourDecimalsAgain", "Set\n596.8125\n", "Set", "596.81", "47.74", "644.56", Premise::halfway},
    {"Thousands", "Cart\n1537.5625\n", "Cart", "1537.56", "123.01", "1660.57", Premise::halfway},
};

INSTANTIATE_TEST_SUITE_P(HalfCentTotals, Purchases,
                         testing::Combine(testing::ValuesIn(kHalfCentTotals),
                                          testing::Values(kDiscarding, kKeeping)),
                         withSetting<Purchase>);

struct BadPrice {
  const char* name;
  const char* input;
  std::string error;  // a string, so that a failure prints it as text
};

void PrintTo(const BadPrice& c, std::ostream* os) { *os << testing::PrintToString(c.input); }

#define HINT "; a price is a number such as 5 or 12.99"

const BadPrice kBadPrices[] = {
    {"NoPriceLine", "Putter", "no price was entered" HINT},
    {"EndAfterTheItem", "Putter\n", "no price was entered" HINT},
    {"OnlyBlankLines", "Putter\n \n\t\r\n", "no price was entered" HINT},
    {"Letters", "Putter\nabc\n", "price \"abc\" is not a number" HINT},
    {"DollarSign", "Putter\n$5\n", "price \"$5\" is not a number" HINT},
    {"SignAndLetters", "Putter\n-abc\n", "price \"-abc\" is not a number" HINT},
    {"OnlyAPoint", "Putter\n.\n", "price \".\" is not a number" HINT},
    {"Infinity", "Putter\ninf\n", "price \"inf\" is not a number" HINT},
    {"NegativeInfinity", "Putter\n-inf\n", "price \"-inf\" is not a number" HINT},
    {"NotANumber", "Putter\nnan\n", "price \"nan\" is not a number" HINT},
    {"Overflow", "Putter\n1e400\n", "price \"1e400\" is out of range" HINT},
    {"NegativeOverflow", "Putter\n-1e400\n", "price \"-1e400\" is out of range" HINT},
    {"TotalOverflows", "Putter\n1.7e308\n", "price \"1.7e308\" is too large to total" HINT},
    {"NegativeTotalOverflows", "Putter\n-1.7e308\n",
     "price \"-1.7e308\" is too large to total" HINT},
    {"DecimalComma", "Putter\n1,5\n", "price \"1,5\" has \",5\" after the number" HINT},
    {"ThousandsCommaAndDosLineEnd", "Putter\n1,500\r\n",
     "price \"1,500\" has \",500\" after the number" HINT},
    {"Hex", "Putter\n0x10\n", "price \"0x10\" has \"x10\" after the number" HINT},
    {"CapitalHex", "Putter\n0X1A\n", "price \"0X1A\" has \"X1A\" after the number" HINT},
    {"HexFloat", "Putter\n0x1p3\n", "price \"0x1p3\" has \"x1p3\" after the number" HINT},
    {"ExponentWithoutDigits", "Putter\n1e\n", "price \"1e\" has \"e\" after the number" HINT},
    {"LettersAfterTheDigits", "Putter\n5abc\n", "price \"5abc\" has \"abc\" after the number" HINT},
    {"LetterAfterAnOverflow", "Putter\n1e400x\n",
     "price \"1e400x\" has \"x\" after the number" HINT},
    {"WordAfterTheNumber", "Putter\n2.5 dollars\n",
     "price \"2.5 dollars\" has \"dollars\" after the number" HINT},
    {"SecondNumber", "Putter\n5 6\n", "price \"5 6\" has \"6\" after the number" HINT},
    {"SecondNumberAfterWhiteSpace", "Putter\n5\t\v\f6\n",
     "price \"5\\x09\\x0b\\x0c6\" has \"6\" after the number" HINT},
    // The user's text is repeated on one line, escaped and cut short.
    {"ControlsAndQuotesEscaped", "Putter\n5\x1b[2J\"\\\n",
     "price \"5\\x1b[2J\\\"\\\\\" has \"\\x1b[2J\\\"\\\\\" after the number" HINT},
    {"LongTextCutShort", "Putter\n1234567890123456789012345678901234567890x\n",
     "price \"1234567890123456789012345678901234567890\"... has \"x\" after the number" HINT},
};

class BadPrices : public testing::TestWithParam<std::tuple<BadPrice, purchase::Settings>> {};

TEST_P(BadPrices, StopBeforeTheSummary) {
  const auto& [c, settings] = GetParam();
  const Session result = run(settings, c.input);
  EXPECT_EQ(result.outcome.error, c.error);
  // The prompt line is ended, so that a message after it starts a line.
  EXPECT_EQ(result.output, opening(settings) + "\n");
}

INSTANTIATE_TEST_SUITE_P(BothSettings, BadPrices,
                         testing::Combine(testing::ValuesIn(kBadPrices),
                                          testing::Values(kDiscarding, kKeeping)),
                         withSetting<BadPrice>);

// The discard step takes the line feed that ends the price line and nothing
// more; without it that line feed stays unread.
struct Leftover {
  const char* name;
  const char* input;
  const char* afterDiscarding;
  const char* afterKeeping;
};

void PrintTo(const Leftover& c, std::ostream* os) { *os << testing::PrintToString(c.input); }

const Leftover kLeftovers[] = {
    {"LineAfterThePrice", "Putter\n5\nnext\n", "next\n", "\nnext\n"},
    {"DosLineEndAfterThePrice", "Putter\n5 \r\nnext\n", "next\n", "\nnext\n"},
    {"LineAfterABadPrice", "Putter\nabc\nnext\n", "next\n", "\nnext\n"},
    {"NoFinalLineFeed", "Putter\n5", "", ""},
    {"NoPrice", "Putter\n", "", ""},
};

class Leftovers : public testing::TestWithParam<Leftover> {};

TEST_P(Leftovers, DependOnTheDiscardSetting) {
  EXPECT_EQ(run(kDiscarding, GetParam().input).unread, GetParam().afterDiscarding);
  EXPECT_EQ(run(kKeeping, GetParam().input).unread, GetParam().afterKeeping);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Leftovers, testing::ValuesIn(kLeftovers), byName<Leftover>);

// A device with room for `room` characters, then full, written to directly
// or through a buffer that passes on what it holds only when flushed.
class FullDevice : public std::streambuf {
 public:
  FullDevice(std::size_t room, bool buffered) : room_(room) {
    if (buffered) {
      setp(buffer_, buffer_ + sizeof buffer_);
    }
  }

 protected:
  int sync() override { return passOn() ? 0 : -1; }

  int_type overflow(int_type c) override {
    if (!passOn()) {
      return traits_type::eof();
    }
    if (traits_type::eq_int_type(c, traits_type::eof())) {
      return traits_type::not_eof(c);
    }
    if (room_ == 0) {
      errno = ENOSPC;
      return traits_type::eof();
    }
    --room_;
    return c;
  }

 private:
  bool passOn() {
    const auto held = static_cast<std::size_t>(pptr() - pbase());
    setp(pbase(), epptr());
    if (held > room_) {
      room_ = 0;
      errno = ENOSPC;
      return false;
    }
    room_ -= held;
    return true;
  }

  std::size_t room_;
  char buffer_[4096] = {};
};

const std::string kNoSpace = "write error: " + std::generic_category().message(ENOSPC);

struct Cut {
  const char* name;
  std::size_t room;  // characters written before the output fails
  const char* input;
  const char* unread;  // what the dialogue must have left unread
};

void PrintTo(const Cut& c, std::ostream* os) {
  *os << c.room << " for " << testing::PrintToString(c.input);
}

const std::size_t kOpeningSize = opening(kDiscarding).size();
const std::size_t kItemPromptEnd = kOpeningSize - kPricePrompt.size();
const std::size_t kSessionSize = kOpeningSize + summary("Putter", "5.00", "0.40", "5.40").size();

const Cut kCuts[] = {
    // Until a prompt is out in full the dialogue reads nothing.
    {"Nothing", 0, "Putter\n5\n", "Putter\n5\n"},
    {"InTheBanner", 10, "Putter\n5\n", "Putter\n5\n"},
    {"BeforeTheItemPromptEnds", kItemPromptEnd - 1, "Putter\n5\n", "Putter\n5\n"},
    {"AtTheItemPromptEnd", kItemPromptEnd, "Putter\n5\n", "5\n"},
    {"BeforeThePricePromptEnds", kOpeningSize - 1, "Putter\n5\n", "5\n"},
    {"AtThePricePromptEnd", kOpeningSize, "Putter\n5\n", ""},
    {"InTheSummary", kOpeningSize + 30, "Putter\n5\n", ""},
    {"BeforeTheLastLineFeed", kSessionSize - 1, "Putter\n5\n", ""},
    // A failed write is reported before a bad price or the end of input,
    // even where only the end of the prompt line fails.
    {"BeforeABadPrice", kOpeningSize, "Putter\nabc\n", ""},
    {"BeforeTheEndOfInput", kItemPromptEnd, "", ""},
};

std::string cutName(const testing::TestParamInfo<std::tuple<Cut, bool>>& info) {
  const auto& [cut, buffered] = info.param;
  return std::string(cut.name) + (buffered ? "_Buffered" : "_Direct");
}

class FailingOutput : public testing::TestWithParam<std::tuple<Cut, bool>> {};

TEST_P(FailingOutput, StopsAtTheFailedWrite) {
  const auto& [cut, buffered] = GetParam();
  FullDevice full(cut.room, buffered);
  std::ostream out(&full);
  std::istringstream in(cut.input);
  const purchase::Outcome outcome = purchase::runDialogue(kDiscarding, in, out);
  EXPECT_EQ(outcome.error, kNoSpace);
  in.clear();
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), cut.unread);
}

INSTANTIATE_TEST_SUITE_P(Anywhere, FailingOutput,
                         testing::Combine(testing::ValuesIn(kCuts), testing::Bool()), cutName);

TEST(FullDeviceFixture, LetsAWholeSessionThrough) {
  for (const bool buffered : {false, true}) {
    FullDevice full(kSessionSize, buffered);
    std::ostream out(&full);
    std::istringstream in("Putter\n5\n");
    EXPECT_EQ(purchase::runDialogue(kDiscarding, in, out).error, std::nullopt) << buffered;
  }
}

// Keeps what reaches it, and what had reached it at each flush.
class Screen : public std::stringbuf {
 public:
  std::vector<std::string> flushed;

 protected:
  int sync() override {
    flushed.push_back(str());
    return 0;
  }
};

TEST(Output, IsFlushedBeforeEachReadAndAtTheEndsOfLineThatFlush) {
  Screen screen;
  std::ostream out(&screen);
  std::istringstream in("Putter\n5\n");
  ASSERT_EQ(purchase::runDialogue(kKeeping, in, out).error, std::nullopt);
  const std::string session = screen.str();
  const auto upTo = [&](const std::string& text) {
    return session.substr(0, session.find(text) + text.size());
  };
  const std::vector<std::string> expected{
      upTo("purchase:  "),
      upTo("item:  "),
      upTo("Putter\n"),
      upTo("5.00\n"),
      session,
      session,  // the check at the end
  };
  EXPECT_EQ(screen.flushed, expected);
}

TEST(FailingOutput, WithoutAReasonIsAPlainWriteError) {
  std::ostream out(nullptr);
  std::istringstream in("Putter\n5\n");
  errno = EINVAL;
  const purchase::Outcome outcome = purchase::runDialogue(kKeeping, in, out);
  EXPECT_EQ(outcome.error, "write error");
}

// Serves `text`, then fails the next read as a read error.
class BrokenInput : public std::streambuf {
 public:
  explicit BrokenInput(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  int_type underflow() override { throw std::system_error(EIO, std::generic_category()); }

 private:
  std::string text_;
};

struct Breakdown {
  const char* name;
  const char* served;  // what is read before the failure
  std::string output;  // after the banner
  std::string error;
};

void PrintTo(const Breakdown& c, std::ostream* os) {
  *os << testing::PrintToString(c.served) << " then " << c.error;
}

const std::string kIO = "cannot read standard input: " + std::generic_category().message(EIO);

// A read error is not an end of input, wherever it comes.
const Breakdown kBreakdowns[] = {
    {"ReadErrorAtOnce", "", kItemPrompt + "\n", kIO},
    {"ReadErrorInTheItem", "Putt", kItemPrompt + "\n", kIO},
    {"ReadErrorAtThePrice", "Putter\n", kPrompts + "\n", kIO},
    {"ReadErrorInBlankLines", "Putter\n  \n", kPrompts + "\n", kIO},
    {"ReadErrorInThePrice", "Putter\n5", kPrompts + "\n", kIO},
};

class FailingInput : public testing::TestWithParam<Breakdown> {};

TEST_P(FailingInput, IsReportedAsItIs) {
  BrokenInput broken(GetParam().served);
  std::istream in(&broken);
  std::ostringstream out;
  const purchase::Outcome outcome = purchase::runDialogue(kKeeping, in, out);
  EXPECT_EQ(outcome.error, GetParam().error);
  EXPECT_EQ(out.str(), std::string(kKeeping.banner) + GetParam().output);
  // The caller's stream is handed back as it came, without exceptions turned on.
  EXPECT_EQ(in.exceptions(), std::ios::goodbit);
}

INSTANTIATE_TEST_SUITE_P(Anywhere, FailingInput, testing::ValuesIn(kBreakdowns), byName<Breakdown>);

TEST(EndOfInput, BeforeTheItemNameAsksForNoPrice) {
  for (const purchase::Settings& settings : {kDiscarding, kKeeping}) {
    const Session result = run(settings, "");
    EXPECT_EQ(result.outcome.error, "input ended before the item name");
    EXPECT_EQ(result.output, std::string(settings.banner) + kItemPrompt + "\n");
  }
}

// A program's run on C streams: temporary files, read back after.
struct ProgramRun {
  int status;
  std::string out;
  std::string err;
};

std::string contents(std::FILE* file) {
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) {
    text.push_back(static_cast<char>(c));
  }
  std::fclose(file);
  return text;
}

// Another C stream on the file of `file`, for runProgram to close.
std::FILE* sameFile(std::FILE* file) {
#ifdef _WIN32
  return _fdopen(_dup(_fileno(file)), "w");
#else
  return fdopen(dup(fileno(file)), "w");
#endif
}

ProgramRun runAsProgram(const std::string& input) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  std::FILE* closedByTheRun = out != nullptr ? sameFile(out) : nullptr;
  if (in == nullptr || out == nullptr || err == nullptr || closedByTheRun == nullptr) {
    ADD_FAILURE() << "no temporary file";
    return {-1, {}, {}};
  }
  std::fputs(input.c_str(), in);
  std::rewind(in);
  const int status = purchase::runProgram("shop", kKeeping, in, closedByTheRun, err);
  std::fclose(in);
  return {status, contents(out), contents(err)};
}

TEST(Program, CompletedPurchaseExitsZeroAndSaysNothing) {
  const ProgramRun run = runAsProgram("Putter\n5\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, opening(kKeeping) + summary("Putter", "5.00", "0.40", "5.40"));
  EXPECT_EQ(run.err, "");
}

TEST(Program, FailureIsOneLineNamedAfterTheProgram) {
  const ProgramRun run = runAsProgram("Putter\nabc\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, opening(kKeeping) + "\n");
  EXPECT_EQ(run.err, "shop: price \"abc\" is not a number" HINT "\n");
}

#ifdef PURCHASE_HAVE_FOPENCOOKIE
// Standard output on a file system that reports a failed write only when the
// file is closed, as NFS and quotas may: what is written is kept, and the
// close fails.
struct FailsAtClose {
  std::string written;

  static ssize_t write(void* cookie, const char* data, std::size_t size) {
    static_cast<FailsAtClose*>(cookie)->written.append(data, size);
    return static_cast<ssize_t>(size);
  }
  static int close(void* /*cookie*/) {
    errno = EDQUOT;
    return -1;
  }
};

TEST(Program, ErrorWhenOutputIsClosedIsAWriteError) {
  for (const char* input : {"Putter\n5\n", "Putter\nabc\n"}) {
    FailsAtClose file;
    cookie_io_functions_t functions{};
    functions.write = FailsAtClose::write;
    functions.close = FailsAtClose::close;
    std::FILE* out = fopencookie(&file, "w", functions);
    std::FILE* in = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ASSERT_NE(in, nullptr);
    ASSERT_NE(err, nullptr);
    std::fputs(input, in);
    std::rewind(in);
    const int status = purchase::runProgram("shop", kKeeping, in, out, err);
    std::fclose(in);
    EXPECT_EQ(status, 1) << input;
    // The first error stands: a bad price is told, not the close after it.
    const bool completed = std::string(input).find("abc") == std::string::npos;
    EXPECT_EQ(contents(err), completed
                                 ? "shop: write error: " + std::string(std::strerror(EDQUOT)) + "\n"
                                 : "shop: price \"abc\" is not a number" HINT "\n");
    EXPECT_EQ(file.written, completed
                                ? opening(kKeeping) + summary("Putter", "5.00", "0.40", "5.40")
                                : opening(kKeeping) + "\n");
  }
}
#endif

}  // namespace
