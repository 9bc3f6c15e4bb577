// Finds, for a tax rate, prices for the rows of tests/dialogue_test.cpp that
// were chosen for the rate, each with the premise that the test checks:
//  - halfway: a price of up to four decimals whose exact tax or total lies
//    halfway between two cents, and whose printed tax, or else total,
//    comes out otherwise where the arithmetic rounds twice, as the x87 unit
//    of 32-bit x86 does without the project's guard;
//  - nearHalfway: a price whose exact total lies a hair from halfway, and
//    whose total as price plus tax prints otherwise than price times one
//    plus the rate;
//  - roundedApart: a price whose printed price and tax do not add up to its
//    printed total.
// Each is printed as a row, with the figures that the dialogue's own
// arithmetic gives, then what was found against what the tests have at 8
// percent; it exits 1 where that is less.
//
// With --update, it writes into each file given the tax and the total that
// the dialogue now prints for each purchase there, as after a change of the
// rate: the rows of a C++ table ({"Name", "input", "item", "price", "tax",
// "total"), the transcripts of a table of tab-separated fields (name, input,
// standard output, ...), summary("item", "price", "tax", "total"), and
// elsewhere a summary as the programs print it, whose price is taken as
// typed.
//
//   tax_rows [RATE]    RATE a decimal such as 0.075; purchase/tax_rate.h's by default
//   tax_rows --update FILE...
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "dialogue.h"
#include "rounding.h"
#include "tax_rate.h"
#include "unescaped.h"

namespace {

// Wide enough for the exact tax of any price the search tries.
using Wide = __int128_t;

// A decimal rate: `units` over 10^`places`.
struct Rate {
  std::int64_t units = 0;
  int places = 0;
  std::int64_t scale = 1;  // 10^places
};

bool parse(const char* text, Rate& rate) {
  bool point = false;
  bool digits = false;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '.' && !point) {
      point = true;
    } else if (*c >= '0' && *c <= '9' && rate.places < 12) {
      rate.units = rate.units * 10 + (*c - '0');
      digits = true;
      if (point) {
        ++rate.places;
        rate.scale *= 10;
      }
    } else {
      return false;
    }
  }
  return digits;
}

// As the dialogue prints an amount, and in cents.
std::string shown(double amount) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", amount);
  return text;
}

long cents(const std::string& amount) {
  std::string digits = amount;
  digits.erase(digits.find('.'), 1);
  return std::strtol(digits.c_str(), nullptr, 10);
}

struct Figures {
  std::string price;
  std::string tax;
  std::string total;
};

Figures ieee(double price, double rate) {
  const purchase::Totals totals = purchase::totalled(price, rate);
  return {shown(price), shown(totals.salesTax), shown(totals.totalPurchase)};
}

// As the x87 unit computes them in its registers of 64 bits, rounded once
// more to a double: the total of the tax as stored, or as still held.
bool roundsApartOnX87(double price, double rate, const Figures& once) {
  const long double held = static_cast<long double>(price) * static_cast<long double>(rate);
  const auto tax = static_cast<double>(held);
  const auto stored = static_cast<double>(static_cast<long double>(price) + tax);
  const auto kept = static_cast<double>(static_cast<long double>(price) + held);
  return shown(tax) != once.tax || shown(stored) != once.total || shown(kept) != once.total;
}

// Whether units / 10^scale lies exactly halfway between two cents.
bool halfway(Wide units, Wide scale) {
  return units * 200 % scale == 0 && units * 100 % scale != 0;
}

void row(const char* name, const std::string& price, const Figures& f, const char* premise) {
  std::printf("    {\"%s\", \"Item\\n%s\\n\", \"Item\", \"%s\", \"%s\", \"%s\", Premise::%s},\n",
              name, price.c_str(), f.price.c_str(), f.tax.c_str(), f.total.c_str(), premise);
}

// A price of ten-thousandths as a plain decimal.
std::string decimal(std::int64_t tenThousandths) {
  std::string text = std::to_string(tenThousandths / 10000) + "." +
                     std::to_string(10000 + tenThousandths % 10000).substr(1);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') {
    text.pop_back();
  }
  return text;
}

int findHalfway(const Rate& rate, double rateDouble, int wanted) {
  int byTax = 0;
  int byTotal = 0;
  const Wide scale = Wide{10000} * rate.scale;
  for (std::int64_t k = 1; k < 100'000'000 && (byTax < wanted || byTotal < wanted); ++k) {
    if (!halfway(Wide{k} * rate.units, scale) &&
        !halfway(Wide{k} * (rate.scale + rate.units), scale)) {
      continue;
    }
    const double price = static_cast<double>(k) / 10000;
    const Figures once = ieee(price, rateDouble);
    if (!roundsApartOnX87(price, rateDouble, once)) {
      continue;
    }
    const long double held = static_cast<long double>(price) * static_cast<long double>(rateDouble);
    const bool byItsTax = shown(static_cast<double>(held)) != once.tax;
    int& found = byItsTax ? byTax : byTotal;
    if (found < wanted) {
      ++found;
      const std::string name =
          std::string(byItsTax ? "HalfwayTax" : "HalfwayTotal") + std::to_string(found);
      row(name.c_str(), decimal(k), once, "halfway");
    }
  }
  std::printf("// halfway, decided by the tax on x87: %d of %d; by the total: %d of %d\n", byTax,
              wanted, byTotal, wanted);
  return (byTax < wanted ? wanted - byTax : 0) + (byTotal < wanted ? wanted - byTotal : 0);
}

// The shortest text that reads back as `value`, in plain decimals.
std::string shortest(double value) {
  char text[64];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) {
      break;
    }
  }
  const std::string written = text;
  return written.find('e') == std::string::npos ? written : "";
}

// Whether the exact total of `price` (a plain decimal) lies a hair from
// halfway between two cents, but not on it: its digits past the cents
// begin 4999999999 or 5000000000, as the test reads them.
bool nearHalfway(const std::string& price, const Rate& rate) {
  Wide units = 0;
  int places = 0;
  bool point = false;
  for (const char c : price) {
    if (c == '.') {
      point = true;
    } else {
      units = units * 10 + (c - '0');
      places += point ? 1 : 0;
    }
  }
  // The total times 100, over 10^past.
  const Wide total = units * (rate.scale + rate.units);
  const int past = places + rate.places - 2;
  if (past < 10) {
    return false;
  }
  Wide power = 1;
  for (int i = 0; i < past; ++i) {
    power *= 10;
  }
  const Wide rest = total % power;
  const Wide tenth = power / 10'000'000'000;
  return rest != power / 2 && rest >= 4'999'999'999 * tenth && rest < 5'000'000'001 * tenth;
}

int findNearHalfway(const Rate& rate, double rateDouble) {
  char onePlus[64];
  std::snprintf(onePlus, sizeof onePlus, "%" PRId64 ".%0*" PRId64, 1 + rate.units / rate.scale,
                rate.places, rate.units % rate.scale);
  const double times = std::strtod(onePlus, nullptr);
  for (int n = 1; n < 1'000'000; ++n) {
    const double aim = (n + 0.5) / 100 / times;
    double price = aim;
    for (int step = 0; step < 8; ++step, price = std::nextafter(price, 1e300)) {
      const std::string text = shortest(price);
      if (text.empty() || !nearHalfway(text, rate)) {
        continue;
      }
      const Figures once = ieee(price, rateDouble);
      if (shown(price * times) != once.total) {
        row("TotalIsPricePlusTax", text, once, "nearHalfway");
        std::printf("// a hair from halfway, price plus tax apart from price times %s: 1 of 1\n",
                    onePlus);
        return 0;
      }
    }
  }
  std::printf("// a hair from halfway, price plus tax apart from price times %s: 0 of 1\n",
              onePlus);
  return 1;
}

int findRoundedApart(double rateDouble) {
  for (std::int64_t k = 1; k < 1'000'000; ++k) {
    const double price = static_cast<double>(k) / 1000;
    const Figures once = ieee(price, rateDouble);
    if (cents(once.price) + cents(once.tax) != cents(once.total)) {
      row("RoundedOnTheirOwn", decimal(k * 10), once, "roundedApart");
      std::printf("// printed figures that do not add up: 1 of 1\n");
      return 0;
    }
  }
  std::printf("// printed figures that do not add up: 0 of 1\n");
  return 1;
}

// The figures that the dialogue prints for `input`, where it prints a summary.
std::optional<Figures> printed(const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  purchase::runDialogue({"", false}, in, out);
  static const std::regex summary(
      "The price of your item is (\\S+)\nYour sales tax is (\\S+)\n\n\n\n"
      "Your total purchase is \\$(\\S+)\n");
  std::smatch found;
  const std::string said = out.str();
  if (!std::regex_search(said, found, summary)) {
    return std::nullopt;
  }
  return Figures{found[1], found[2], found[3]};
}

// Replaces each match of `pattern` in `text` by `replace(match)`.
template <typename Replace>
std::string rewritten(const std::string& text, const std::regex& pattern, Replace replace) {
  std::string result;
  auto last = text.cbegin();
  for (std::sregex_iterator it(text.cbegin(), text.cend(), pattern), end; it != end; ++it) {
    result.append(last, (*it)[0].first);
    result += replace(*it);
    last = (*it)[0].second;
  }
  result.append(last, text.cend());
  return result;
}

struct Count {
  int purchases = 0;
  int changed = 0;
};

// The match with its groups `price`, `tax` and `total` given the figures
// printed for `input`, where there are some.
std::string refigured(const std::smatch& match, int price, const std::string& input, Count& count) {
  const std::optional<Figures> figures = printed(input);
  if (!figures) {
    return match[0];
  }
  ++count.purchases;
  std::string result;
  auto last = match[0].first;
  const std::string* values[] = {&figures->price, &figures->tax, &figures->total};
  for (int group = price; group < price + 3; ++group) {
    result.append(last, match[group].first);
    result += *values[group - price];
    last = match[group].second;
  }
  result.append(last, match[0].second);
  if (result != match[0].str()) {
    ++count.changed;
  }
  return result;
}

int update(int files, char** names) {
  const std::string figure = "(-?[0-9]+\\.[0-9]{2,})";
  const std::string literal = "\"((?:[^\"\\\\]|\\\\.)*)\"";
  // {"Name", "input", "item", "price", "tax", "total"
  const std::regex row("\\{\"\\w+\",\\s*" + literal + ",\\s*" + literal + ",\\s*\"" + figure +
                       "\",\\s*\"" + figure + "\",\\s*\"" + figure + "\"");
  const std::regex call("summary\\(" + literal + ",\\s*\"" + figure + "\",\\s*\"" + figure +
                        "\",\\s*\"" + figure + "\"\\)");
  // Between the figures of a summary, in a C string, a manual page or a
  // document, lie the quotes, escapes or markup of its lines.
  const std::regex shown("The price of your item is " + figure + "[\\s\\S]*?Your sales tax is " +
                         figure + "[\\s\\S]*?Your total purchase is \\$" + figure);
  // A transcript: its name, input and standard output, then the rest.
  const std::regex transcript("([^\t#][^\t]*)\t([^\t]*)\t([^\t]*)(\t.*)");
  const std::regex escapedSummary("The price of your item is " + figure +
                                  "\\\\nYour sales tax is " + figure +
                                  "\\\\n\\\\n\\\\n\\\\nYour total purchase is \\$" + figure);
  int status = 0;
  for (int i = 0; i < files; ++i) {
    std::ifstream in(names[i], std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    if (!in) {
      std::fprintf(stderr, "tax_rows: cannot read %s\n", names[i]);
      status = 1;
      continue;
    }
    Count count;
    bool table = false;
    std::string result;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      std::smatch fields;
      if (std::regex_match(line, fields, transcript)) {
        table = true;
        const std::string input = unescaped(fields[2]);
        line = fields[1].str() + "\t" + fields[2].str() + "\t" +
               rewritten(fields[3], escapedSummary,
                         [&](const std::smatch& m) { return refigured(m, 1, input, count); }) +
               fields[4].str();
      }
      result += line;
      if (!lines.eof()) {
        result += '\n';
      }
    }
    result = rewritten(
        result, row, [&](const std::smatch& m) { return refigured(m, 3, unescaped(m[1]), count); });
    result = rewritten(result, call, [&](const std::smatch& m) {
      return refigured(m, 2, "Item\n" + m[2].str() + "\n", count);
    });
    if (!table) {
      result = rewritten(result, shown, [&](const std::smatch& m) {
        return refigured(m, 1, "Item\n" + m[1].str() + "\n", count);
      });
    }
    if (result != text) {
      std::ofstream out(names[i], std::ios::binary);
      out << result;
      out.close();
      if (!out) {
        std::fprintf(stderr, "tax_rows: cannot write %s\n", names[i]);
        status = 1;
        continue;
      }
    }
    std::printf("%s: %d of %d purchases refigured\n", names[i], count.changed, count.purchases);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) try {
  if (std::numeric_limits<long double>::digits != 64) {
    std::fprintf(stderr,
                 "tax_rows: the x87 unit's rounding is read from long double, which is "
                 "not x87's here: run it on x86\n");
    return 2;
  }
  if (argc > 1 && std::string(argv[1]) == "--update") {
    return update(argc - 2, argv + 2);
  }
  const char* const text = argc > 1 ? argv[1] : purchase::kTaxRateText;
  Rate rate;
  if (argc > 2 || !parse(text, rate)) {
    std::fprintf(stderr,
                 "usage: tax_rows [RATE] | --update FILE..., RATE a decimal such as 0.075\n");
    return 2;
  }
  const double rateDouble = std::strtod(text, nullptr);
  std::printf("// Rows for a tax rate of %s, with the figures of IEEE double arithmetic.\n", text);
  constexpr int kHalfwayOfEach = 3;
  const int missing = findHalfway(rate, rateDouble, kHalfwayOfEach) +
                      findNearHalfway(rate, rateDouble) + findRoundedApart(rateDouble);
  if (missing > 0) {
    std::printf(
        "// %d rows fewer than the tests have at 8 percent, among prices of up to four "
        "decimals under 10000: keep fewer such rows, or choose them by hand, with more "
        "digits\n",
        missing);
    return 1;
  }
  return 0;
} catch (const std::exception& error) {
  // Memory, or a table's \x escape that is no hexadecimal number.
  std::fprintf(stderr, "tax_rows: %s\n", error.what());
  return 2;
}
