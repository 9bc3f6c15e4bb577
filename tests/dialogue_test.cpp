#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

#include "dialogue.h"
#include "table.h"

namespace purchase {

// Names a setting in test names by what it does: the same in every build.
void PrintTo(const Settings& settings, std::ostream* os) {
  *os << (settings.discardAfterPrice ? "discarding" : "keeping");
}

}  // namespace purchase

// Names a row of the table in gtest's messages by its input.
void PrintTo(const Transcript& t, std::ostream* os) { *os << testing::PrintToString(t.input); }

namespace {

// Test names: the case's own, then the setting's where there are both.
template <typename Case>
std::string byName(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

const purchase::Settings kDiscarding{"Banner that discards\n\n", true};
const purchase::Settings kKeeping{" Banner that keeps\n\n", false};

// What the dialogue reports for a line on standard error such as
// "{program}: MESSAGE\n" of the tables: MESSAGE, or none for no line.
std::optional<std::string> reported(const std::string& err) {
  const std::string prefix = "{program}: ";
  if (err.empty()) {
    return std::nullopt;
  }
  if (err.rfind(prefix, 0) != 0 || err.back() != '\n') {
    ADD_FAILURE() << "standard error is not \"{program}: \", a message and a line feed: " << err;
    return err;
  }
  return err.substr(prefix.size(), err.size() - prefix.size() - 1);
}

const std::vector<Transcript> kTranscripts = readTranscripts(PURCHASE_TRANSCRIPTS);

// What the dialogue reports where a run is not one on a pipe of input.
std::string conditionError(const std::string& name, int reason = 0) {
  return reported(conditionMessage(PURCHASE_CONDITIONS, name, "{program}",
                                   std::generic_category().message(reason)))
      .value_or("");
}

const Transcript& transcript(const std::string& name) {
  static const Transcript none{};
  if (const Transcript* found = findTranscript(kTranscripts, name)) {
    return *found;
  }
  ADD_FAILURE() << PURCHASE_TRANSCRIPTS << " has no transcript " << name;
  return none;
}

// The prompts as the table shows them, each line ended where the input
// ends: the item's alone where it ends at once, both where it ends after
// the item.
std::string promptsWhereInputEnds(const std::string& name) {
  const std::string out = transcript(name).out;
  return out.empty() ? "" : out.substr(0, out.size() - 1);
}
const std::string kItemPrompt = "\n\n" + promptsWhereInputEnds("no-input");
const std::string kPrompts = "\n\n" + promptsWhereInputEnds("no-price");
const std::string kPricePrompt = kPrompts.substr(std::min(kItemPrompt.size(), kPrompts.size()));

std::string opening(const purchase::Settings& settings) {
  return std::string(settings.banner) + kPrompts;
}

// All that follows the banner for a Putter at 5.
std::string putterAt5(const purchase::Settings& settings) {
  return std::string(settings.banner) + "\n\n" + transcript("putter").out;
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

// The store's sales-tax rate, at which the transcripts' figures are.
constexpr double kStoreRate = 0.08;

// An amount as the dialogue prints it.
std::string printed(double amount) {
  std::ostringstream out;
  out.precision(2);
  out << std::fixed << amount;
  return out.str();
}

// An amount as printed, such as "-3.24", in cents.
long cents(std::string amount) {
  amount.erase(amount.find('.'), 1);
  return std::stol(amount);
}

// Whether a double lies exactly halfway between two cents: 100 times it
// is an odd number of halves, so eight times it an odd whole number.
bool isTie(double amount) {
  const double eighths = std::fabs(amount * 8);
  return eighths == std::floor(eighths) && std::fmod(eighths, 2) == 1;
}

// The price of a row, as its second line gives it.
double priceOf(const Transcript& t) {
  const auto line = t.input.find('\n') + 1;
  return std::strtod(t.input.c_str() + line, nullptr);
}

// The price, the tax and the total that a price gives at the store's rate,
// by the test's own arithmetic, as printed.
std::vector<std::string> atTheStoreRate(double price) {
  const double salesTax = price * kStoreRate;
  return {printed(price), printed(salesTax), printed(price + salesTax)};
}

std::string joined(const std::vector<std::string>& figures) {
  std::string text;
  for (const std::string& figure : figures) {
    text += (text.empty() ? "" : ", ") + figure;
  }
  return text;
}

// What is wrong with the figures of a row kept for a fault, or nothing:
// they are not those the build prints, `printed` after the banner, or the
// build's are not those of the rate in kStoreRate, at which the premise is
// checked.
std::string staleFigures(const Transcript& t, const std::string& printedOut) {
  if (t.premise.empty()) {
    return "";
  }
  const std::vector<std::string> shown = amounts(t.out);
  const std::vector<std::string> built = amounts(printedOut);
  if (shown != built) {
    return "figures out of date: the row has " + joined(shown) + " where the build prints " +
           joined(built) + "; the update-transcripts target writes them in";
  }
  // kStoreRate's figures are those of IEEE double arithmetic, not an x87's.
  if (FLT_EVAL_METHOD == 0 && atTheStoreRate(priceOf(t)) != built) {
    return "the build prints " + joined(built) + ", the rate in kStoreRate gives " +
           joined(atTheStoreRate(priceOf(t))) + ": kStoreRate is not the store's rate";
  }
  return "";
}

// What is wrong with the row's premise, or nothing where it holds: the
// wrong computation of the fault that the row is there to catch prints
// other figures than the right one, both at the rate in kStoreRate.
std::string brokenPremise(const Transcript& t) {
  // A premise is a fact of double arithmetic, checked where the test's own
  // is IEEE's: not where an x87 computes it.
  if (t.premise.empty() || FLT_EVAL_METHOD != 0) {
    return "";
  }
  const double price = priceOf(t);
  const double salesTax = price * kStoreRate;
  const double totalPurchase = price + salesTax;
  const std::vector<std::string> right = atTheStoreRate(price);
  if (t.premise == "x87") {
    // The tax held at the x87's 64 bits, as an x87 at its own precision
    // holds it in a register: printed from there, and added to the price.
    if (std::numeric_limits<long double>::digits != 64) {
      return "";  // long double here is not the x87's format: nothing to compare with
    }
    const long double tax = static_cast<long double>(price) * kStoreRate;
    const auto total = static_cast<double>(price + tax);
    if (printed(static_cast<double>(tax)) == right[1] && printed(total) == right[2]) {
      return "the x87's extended precision prints the same tax and total";
    }
  } else if (t.premise == "price-plus-tax") {
    if (printed(price * (1 + kStoreRate)) == right[2]) {
      return "the total as price times one plus the rate prints the same total";
    }
  } else if (t.premise == "tie") {
    if (!isTie(price) && !isTie(salesTax) && !isTie(totalPurchase)) {
      return "no amount lies exactly halfway between two cents, for a library to round otherwise";
    }
  } else if (t.premise == "rounded-apart") {
    if (cents(right[0]) + cents(right[1]) == cents(right[2])) {
      return "its printed figures add up: " + right[0] + " + " + right[1] + " = " + right[2];
    }
  } else {
    return "no such premise: " + t.premise;
  }
  return "";
}

// Test names: the row's own, in CamelCase, and the setting.
std::string rowName(
    const testing::TestParamInfo<std::tuple<Transcript, purchase::Settings>>& info) {
  const auto& [t, settings] = info.param;
  std::string name;
  bool upper = true;
  for (const char c : t.name) {
    if (c == '-') {
      upper = true;
    } else {
      name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      upper = false;
    }
  }
  return name + (settings.discardAfterPrice ? "_Discarding" : "_Keeping");
}

class Transcripts : public testing::TestWithParam<std::tuple<Transcript, purchase::Settings>> {};

// Every run of the table, with either setting: the output after the banner,
// and the message where there is one; a row chosen for a property still has it.
TEST_P(Transcripts, AreWhatTheDialogueShows) {
  const auto& [t, settings] = GetParam();
  const Session result = run(settings, t.input);
  const std::size_t bannerEnd = std::string(settings.banner).size() + 2;
  EXPECT_EQ(staleFigures(t, result.output.substr(std::min(bannerEnd, result.output.size()))), "")
      << "the row " << t.name << " (" << t.premise << ")";
  EXPECT_EQ(brokenPremise(t), "") << "the row " << t.name << " (" << t.premise
                                  << ") has lost its point: choose another price";
  EXPECT_EQ(result.outcome.error, reported(t.err));
  EXPECT_EQ(result.output, std::string(settings.banner) + "\n\n" + t.out);
  EXPECT_EQ(t.status, t.err.empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Table, Transcripts,
                         testing::Combine(testing::ValuesIn(kTranscripts),
                                          testing::Values(kDiscarding, kKeeping)),
                         rowName);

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

const std::string kNoSpace = conditionError("unwritable-output", ENOSPC);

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
const std::size_t kSessionSize = putterAt5(kDiscarding).size();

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
  const std::string prompted = opening(kKeeping);
  const std::vector<std::string> expected{
      prompted.substr(0, prompted.size() - kPricePrompt.size()),
      prompted,
      upTo("Putter\n"),
      upTo(amounts(session).at(0) + "\n"),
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
  EXPECT_EQ(outcome.error, conditionError("unwritable-output-without-reason"));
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

const std::string kIO = conditionError("unreadable-input", EIO);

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
    EXPECT_EQ(result.outcome.error, reported(transcript("no-input").err));
    EXPECT_EQ(result.output, std::string(settings.banner) + kItemPrompt + "\n");
  }
}

// Serves `first`, then the byte `repeated` without end.
class Endless : public std::streambuf {
 public:
  Endless(const std::string& first, char repeated) : first_(first) {
    std::fill(std::begin(chunk_), std::end(chunk_), repeated);
    setg(first_.data(), first_.data(), first_.data() + first_.size());
  }

 protected:
  int_type underflow() override {
    setg(chunk_, chunk_, std::end(chunk_));
    return traits_type::to_int_type(chunk_[0]);
  }

 private:
  std::string first_;
  char chunk_[1 << 16];
};

// A line longer than a string can hold, as a 32-bit target's can be, is no
// end of input: memory runs out, as where it is longer than memory, and the
// new handler is called.
struct Exhausted {};

TEST(LongLine, IsMoreThanMemoryHolds) {
  if (std::string().max_size() > 0xffffffffU) {
    GTEST_SKIP() << "a string here can hold more than memory can";
  }
  const std::new_handler previous = std::set_new_handler([] { throw Exhausted{}; });
  for (const char* first : {"", "Putter\n"}) {
    Endless endless(first, first[0] == '\0' ? 'x' : '5');
    std::istream in(&endless);
    std::ostringstream out;
    EXPECT_THROW(purchase::runDialogue(kKeeping, in, out), Exhausted) << first;
  }
  std::set_new_handler(previous);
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

// A file of the test's own, opened for update in binary as std::tmpfile()
// opens one, but in the folder that the test runs in, the build folder, and
// gone once it is closed.
std::FILE* scratchFile() {
  char name[] = "purchase-test-XXXXXX";
#ifdef _WIN32
  if (_mktemp_s(name, sizeof name) != 0) {
    return nullptr;
  }
  const int fd =
      _open(name, _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY, _S_IREAD | _S_IWRITE);
  std::FILE* file = fd >= 0 ? _fdopen(fd, "w+b") : nullptr;
  if (file == nullptr && fd >= 0) {
    _close(fd);
  }
#else
  const int fd = mkstemp(name);
  if (fd >= 0) {
    unlink(name);
  }
  std::FILE* file = fd >= 0 ? fdopen(fd, "w+") : nullptr;
  if (file == nullptr && fd >= 0) {
    close(fd);
  }
#endif
  return file;
}

ProgramRun runAsProgram(const std::string& input) {
  std::FILE* in = scratchFile();
  std::FILE* out = scratchFile();
  std::FILE* err = scratchFile();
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
  EXPECT_EQ(run.out, putterAt5(kKeeping));
  EXPECT_EQ(run.err, "");
}

TEST(Program, FailureIsOneLineNamedAfterTheProgram) {
  const ProgramRun run = runAsProgram("Putter\nabc\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, opening(kKeeping) + "\n");
  EXPECT_EQ(run.err, filledIn(transcript("letters").err, "{program}", "shop"));
}

#ifdef PURCHASE_HAVE_FOPENCOOKIE
// Standard output on a file system that reports a failed write only when the
// file is closed, as NFS and quotas may: what is written is kept, and the
// close fails.
struct FailsAtClose {
  std::string written;
  int reason;  // errno of the failed close, 0 for none

  static ssize_t write(void* cookie, const char* data, std::size_t size) {
    static_cast<FailsAtClose*>(cookie)->written.append(data, size);
    return static_cast<ssize_t>(size);
  }
  // A close that fails without a reason leaves errno as it finds it.
  static int close(void* cookie) {
    if (const int reason = static_cast<FailsAtClose*>(cookie)->reason; reason != 0) {
      errno = reason;
    }
    return -1;
  }
};

TEST(Program, ErrorWhenOutputIsClosedIsAWriteError) {
  for (const int reason : {EDQUOT, 0}) {
    for (const char* input : {"Putter\n5\n", "Putter\nabc\n"}) {
      FailsAtClose file{{}, reason};
      cookie_io_functions_t functions{};
      functions.write = FailsAtClose::write;
      functions.close = FailsAtClose::close;
      std::FILE* out = fopencookie(&file, "w", functions);
      std::FILE* in = scratchFile();
      std::FILE* err = scratchFile();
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
      const std::string closing =
          reason != 0
              ? conditionMessage(PURCHASE_CONDITIONS, "unwritable-output", "shop",
                                 std::strerror(reason))
              : conditionMessage(PURCHASE_CONDITIONS, "unwritable-output-without-reason", "shop");
      EXPECT_EQ(contents(err),
                completed ? closing : filledIn(transcript("letters").err, "{program}", "shop"));
      EXPECT_EQ(file.written, completed ? putterAt5(kKeeping) : opening(kKeeping) + "\n");
    }
  }
}
#endif

}  // namespace
