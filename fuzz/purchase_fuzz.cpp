// Runs the dialogue on arbitrary input with either discard setting and
// checks it against a separate reading of the same input: either the whole
// summary, exact to the byte, with the amounts that the price gives at the
// store's rate, or no summary and a one-line error, which quotes the price
// where there is one. The wording is that of the tests' table.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue.h"
#include "table.h"

namespace {

// The store's sales-tax rate, 8 percent.
constexpr double kTaxRate = 0.08;

const purchase::Settings kSettings[] = {{" Banner that discards\n\n", true},
                                        {" Banner that keeps\n\n", false}};

// What the table shows after the banner, split where a run's own text
// goes: before the item, after it and around the three amounts.
struct Wording {
  std::string itemPrompt;  // and the line feed that ends it, where the input ends
  std::string prompts;     // both, and the line feed after them
  std::string pieces[5];
};
Wording wording;

const Transcript& transcript(const std::string& name) {
  static const std::vector<Transcript> rows = readTranscripts(PURCHASE_TRANSCRIPTS);
  if (const Transcript* found = findTranscript(rows, name)) {
    return *found;
  }
  std::fprintf(stderr, "%s has no transcript %s\n", PURCHASE_TRANSCRIPTS, name.c_str());
  std::abort();
}

// The text with C's escapes for quotes, backslashes and every byte that is
// not printable ASCII, so that a report shows each byte of it.
std::string escaped(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      shown += '\\';
      shown += c;
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (byte < 0x20 || byte >= 0x7f) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      shown += hex;
    } else {
      shown += c;
    }
  }
  return shown;
}

// Stops the fuzzer where `holds` is false, with the input and `details`.
void require(bool holds, const char* what, const std::string& input,
             const std::string& details = "") {
  if (!holds) {
    std::fprintf(stderr, "broken: %s\ninput (%zu bytes): \"%s\"\n%s", what, input.size(),
                 escaped(input).c_str(), details.c_str());
    std::abort();
  }
}

// The price as a complaint quotes it, read apart from the quoting's code:
// each character is decoded by its lead byte alone, then held to the
// range of its length. Printable ASCII stays, with a backslash before a
// quote or backslash; other characters are their code points, and other
// bytes two hex digits each. The first 40 bytes are shown, but nothing of
// a character that the 40th byte would cut, and a cut is marked outside
// the quotes.
std::string quotedPrice(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::string shown = "\"";
  std::size_t at = 0;
  for (; at < text.size() && at < kShown; ++at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    std::uint32_t value = lead;
    if (lead >= 0xc0 && lead < 0xf8) {
      length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
      value = lead & (0x3fU >> (length - 1));
    }
    std::size_t i = 1;
    for (; i < length && at + i < text.size(); ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      if ((next & 0xc0U) != 0x80) {
        break;
      }
      value = value << 6U | (next & 0x3fU);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool character = length > 1 && i == length && value >= least[length] &&
                           value <= 0x10ffff && (value < 0xd800 || value > 0xdfff);
    char escape[16];
    if (character) {
      if (at + length > kShown) {
        break;
      }
      std::snprintf(escape, sizeof escape, "\\u{%04x}", static_cast<unsigned>(value));
      shown += escape;
      at += length - 1;
    } else if (lead == '"' || lead == '\\') {
      shown += '\\';
      shown += static_cast<char>(lead);
    } else if (lead >= 0x20 && lead < 0x7f) {
      shown += static_cast<char>(lead);
    } else {
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(lead));
      shown += escape;
    }
  }
  return shown + (at < text.size() ? "\"..." : "\"");
}

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// True when `text` is a decimal number as a price is written: an optional
// sign, digits with an optional decimal point, an optional exponent.
bool isDecimal(std::string_view text) {
  std::size_t at = 0;
  const auto digits = [&] {
    const std::size_t start = at;
    while (at < text.size() && isDigit(text[at])) {
      ++at;
    }
    return at - start;
  };
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    ++at;
  }
  std::size_t mantissa = digits();
  if (at < text.size() && text[at] == '.') {
    ++at;
    mantissa += digits();
  }
  if (mantissa == 0) {
    return false;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      ++at;
    }
    if (digits() == 0) {
      return false;
    }
  }
  return at == text.size();
}

std::string amount(double value) {
  const int length = std::snprintf(nullptr, 0, "%.2f", value);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.2f", value);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// The input as a user meant it: the first line is the item, without the
// carriage return of a DOS line end; the price is the next line that is not
// blank, without the white space around it.
struct Reading {
  bool hasItem = false;
  std::string item;
  std::string price;
  bool hasPrice = false;
};

Reading read(const std::string& input) {
  Reading reading;
  const std::size_t itemEnd = input.find('\n');
  reading.hasItem = !input.empty();
  reading.item = input.substr(0, itemEnd);
  if (!reading.item.empty() && reading.item.back() == '\r') {
    reading.item.pop_back();
  }
  if (itemEnd == std::string::npos) {
    return reading;
  }
  std::size_t start = itemEnd + 1;
  while (start < input.size() && isSpace(input[start])) {
    ++start;
  }
  std::size_t end = input.find('\n', start);
  if (end == std::string::npos) {
    end = input.size();
  }
  while (end > start && isSpace(input[end - 1])) {
    --end;
  }
  reading.price = input.substr(start, end - start);
  reading.hasPrice = !reading.price.empty();
  return reading;
}

void check(const purchase::Settings& settings, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  const purchase::Outcome outcome = purchase::runDialogue(settings, in, out);
  const std::string output = out.str();
  const std::string itemPrompt = std::string(settings.banner) + "\n\n" + wording.itemPrompt;
  const std::string opening = std::string(settings.banner) + "\n\n" + wording.prompts;

  const Reading reading = read(input);
  if (!reading.hasItem) {
    require(outcome.error.has_value(), "a purchase without an item", input);
    require(output == itemPrompt, "other output than the item prompt line", input);
    return;
  }
  double price = 0;
  bool good = reading.hasPrice && isDecimal(reading.price);
  if (good) {
    price = std::strtod(reading.price.c_str(), nullptr);
    good = std::isfinite(price);
  }
  const double salesTax = price * kTaxRate;
  const double totalPurchase = price + salesTax;
  good = good && std::isfinite(totalPurchase);

  if (outcome.error) {
    require(!good, "a good price was refused", input);
    require(output == opening, "output other than banner and prompt lines after an error", input);
    require(!outcome.error->empty(), "an error without a message", input);
    require(outcome.error->find('\n') == std::string::npos, "an error of more than one line",
            input);
    const std::string quoted = "price " + quotedPrice(reading.price) + " ";
    require(!reading.hasPrice || outcome.error->compare(0, quoted.size(), quoted) == 0,
            "a complaint that quotes the price otherwise", input,
            "expected it to begin: \"" + escaped(quoted) + "\"\nerror: \"" +
                escaped(*outcome.error) + "\"\n");
    return;
  }
  require(good, "a bad price was taken", input,
          "price as read: \"" + escaped(reading.price) + "\"\n");
  const std::string expected = std::string(settings.banner) + "\n\n" + wording.pieces[0] +
                               reading.item + wording.pieces[1] + amount(price) +
                               wording.pieces[2] + amount(salesTax) + wording.pieces[3] +
                               amount(totalPurchase) + wording.pieces[4];
  require(output == expected, "a summary other than the one its price gives", input,
          "price as read: \"" + escaped(reading.price) + "\", so price " + amount(price) +
              ", tax " + amount(salesTax) + " and total $" + amount(totalPurchase) +
              "\nexpected: \"" + escaped(expected) + "\"\nactual:   \"" + escaped(output) + "\"\n");
}

}  // namespace

// The wording, from the purchase of the transcript putter and the run
// without input: the item as this reading takes it, and the amounts that
// its price gives at kTaxRate, split out of its summary.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  wording.itemPrompt = transcript("no-input").out;
  wording.prompts = transcript("no-price").out;
  const std::string& out = transcript("putter").out;
  const Reading putter = read(transcript("putter").input);
  const double price = std::strtod(putter.price.c_str(), nullptr);
  std::size_t at = 0;
  int piece = 0;
  for (const std::string& own :
       {putter.item, amount(price), amount(price * kTaxRate), amount(price + price * kTaxRate)}) {
    const std::size_t found = out.find(own, at);
    if (found == std::string::npos) {
      std::fprintf(stderr, "the transcript putter shows no %s, which kTaxRate gives\n",
                   own.c_str());
      std::abort();
    }
    wording.pieces[piece++] = out.substr(at, found - at);
    at = found + own.size();
  }
  wording.pieces[piece] = out.substr(at);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  for (const purchase::Settings& settings : kSettings) {
    check(settings, input);
  }
  return 0;
}
