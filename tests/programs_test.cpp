// Runs the built programs as processes: through pipes, with standard output
// on a full device, and on a pseudo-terminal as a user at a console would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "table.h"

namespace {

struct Program {
  std::string name;
  std::string path;
  std::string banner;  // with the two line feeds that end it
  bool discards;       // the line feed after the price
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

const char* const kBuiltList = PURCHASE_BUILT_PROGRAMS;
// The tests' own statement of each program and its settings.
const char* const kExpectedPrograms = PURCHASE_EXPECTED_PROGRAMS;
const char* const kTranscripts = PURCHASE_TRANSCRIPTS;
const char* const kConditions = PURCHASE_CONDITIONS;

// Each program of the tests' table, with what it is to show and where the
// build put it.
std::vector<Program> programs() {
  std::vector<Program> found;
  const auto paths = tableRows(kBuiltList, 2, 2);
  for (const auto& fields : tableRows(kExpectedPrograms, 3, 3)) {
    const auto built = std::find_if(paths.begin(), paths.end(),
                                    [&](const auto& path) { return path[0] == fields[0]; });
    if (built == paths.end()) {
      throw std::runtime_error(std::string(kBuiltList) + " has no path of " + fields[0]);
    }
    found.push_back({fields[0], (*built)[1], fields[2] + "\n\n", fields[1] == "yes"});
  }
  return found;
}

const std::vector<Program> kPrograms = programs();

// Each suite's test names end in the program's name.
std::string programName(const testing::TestParamInfo<Program>& info) { return info.param.name; }

// What `program` writes on each of its outputs for a transcript.
std::string outOf(const Transcript& piped, const Program& program) {
  return program.banner + "\n\n" + piped.out;
}
std::string errOf(const Transcript& piped, const Program& program) {
  return filledIn(piped.err, "{program}", program.name);
}

const std::vector<Transcript> kPiped = readTranscripts(kTranscripts);

const Transcript& piped(const std::string& name) {
  static const Transcript none{};
  if (const Transcript* found = findTranscript(kPiped, name)) {
    return *found;
  }
  ADD_FAILURE() << kTranscripts << " has no transcript " << name;
  return none;
}

// The prompts as the transcripts show them, each line ended where the input
// ends: the item's alone where it ends at once, both where it ends after
// the item. Read before any test runs, so a missing one is told by a test.
std::string promptsWhereInputEnds(const std::string& name) {
  const Transcript* found = findTranscript(kPiped, name);
  return found == nullptr || found->out.empty() ? "" : found->out.substr(0, found->out.size() - 1);
}
const std::string kItemPrompt = promptsWhereInputEnds("no-input");
const std::string kPrompts = promptsWhereInputEnds("no-price");
const std::string kPricePrompt = kPrompts.substr(std::min(kItemPrompt.size(), kPrompts.size()));

// All that a program writes for a Putter at 5 when nothing is echoed.
std::string putterAt5(const Program& program) { return outOf(piped("putter"), program); }

struct Finished {
  std::string out;
  std::string err;
  int status;  // exit status, or -1 when the process did not exit normally
};

// What a child that could not set itself up exits with, instead of running
// the program: each failure its own status, which the parent reports.
enum SetupFailure {
  kCannotOpen = 121,
  kCannotRedirect = 122,
  kCannotClose = 123,
  kCannotLimit = 124,
  kCannotExec = 120,  // not 127, which the dynamic loader exits with
  kCannotSetTerminal = 125,
};

// What each of those failures means.
const struct {
  int status;
  const char* what;
} kSetupFailures[] = {
    {kCannotOpen, "open a file for a standard stream"},
    {kCannotRedirect, "move a descriptor onto a standard stream"},
    {kCannotClose, "close a standard stream"},
    {kCannotLimit, "limit its resources"},
    {kCannotSetTerminal, "turn off its terminal's echo"},
    {kCannotExec, "start the program"},
};

// The exit status of `pid`, or -1 when it did not exit normally. A child
// that failed to set itself up fails the test, and so does a child that was
// never started: only a process of the test's own is waited for.
int statusOf(pid_t pid) {
  if (pid <= 0) {
    ADD_FAILURE() << "no process was started to wait for";
    return -1;
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
    return -1;
  }
  for (const auto& failure : kSetupFailures) {
    if (WEXITSTATUS(status) == failure.status) {
      ADD_FAILURE() << "the child could not " << failure.what;
    }
  }
  return WEXITSTATUS(status);
}

// Where a child's standard stream comes from: a descriptor of the parent's,
// a file opened by name, or nowhere (closed).
struct Stream {
  int descriptor = -1;
  const char* file = nullptr;
  int flags = 0;
};

Stream descriptor(int fd) { return {fd, nullptr, 0}; }
Stream file(const char* path, int flags) { return {-1, path, flags}; }
Stream closed() { return {}; }

struct Launch {
  Stream in = closed();
  Stream out = file("/dev/null", O_WRONLY);
  Stream err = file("/dev/null", O_WRONLY);
  bool onTerminal = false;               // all three on a new pseudo-terminal instead,
  tcflag_t echo = ECHO;                  // which echoes so (ECHO, ECHONL, both or none),
  std::optional<Stream> outElsewhere;    // but standard output here, where set,
  bool inThroughTty = false;             // and standard input through /dev/tty, where set
  int resource = RLIMIT_AS;              // a resource of the child's to limit
  rlim_t limit = 0;                      // its limit, 0 for none
  std::vector<std::string> environment;  // NAME=VALUE to set, NAME alone to unset
};

struct Started {
  pid_t pid;     // -1 where no process could be started
  int terminal;  // the terminal's other end, where there is one
  int error;     // errno of the failed fork or forkpty
};

// Ends a process that the test started and gives up waiting for. A
// pid is signalled only where it is > 0 and one of this process's own
// children still to be waited for: kill(-1) would reach every process the
// user may signal. WNOWAIT leaves the child for statusOf to wait for.
void stop(pid_t pid) {
  siginfo_t info{};
  if (pid > 0 && waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
    kill(pid, SIGKILL);
  }
}

// In the child: puts `stream` on `target`, or exits with the failure.
void place(const Stream& stream, int target) {
  int fd = stream.descriptor;
  if (stream.file != nullptr) {
    fd = open(stream.file, stream.flags | O_CLOEXEC);
    if (fd < 0) {
      _exit(kCannotOpen);
    }
  }
  if (fd < 0) {
    if (close(target) != 0 && errno != EBADF) {
      _exit(kCannotClose);
    }
    return;
  }
  // A descriptor already in place keeps its close-on-exec flag through dup2.
  const bool placed = fd == target ? fcntl(fd, F_SETFD, 0) == 0 : dup2(fd, target) == target;
  if (!placed) {
    _exit(kCannotRedirect);
  }
}

// Starts the program at `path` with `args` and its standard streams set up
// as `setup` says. Every test that runs a program starts it here.
Started start(const std::string& path, const std::vector<std::string>& args, const Launch& setup) {
  int terminal = -1;
  const pid_t pid = setup.onTerminal ? forkpty(&terminal, nullptr, nullptr, nullptr) : fork();
  if (pid < 0) {
    return {-1, -1, errno};
  }
  if (pid > 0) {
    return {pid, terminal, 0};
  }
  if (!setup.onTerminal) {
    place(setup.in, STDIN_FILENO);
    place(setup.out, STDOUT_FILENO);
    place(setup.err, STDERR_FILENO);
  } else {
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) != 0) {
      _exit(kCannotSetTerminal);
    }
    modes.c_lflag = (modes.c_lflag & ~static_cast<tcflag_t>(ECHO | ECHONL)) | setup.echo;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &modes) != 0) {
      _exit(kCannotSetTerminal);
    }
    if (setup.outElsewhere) {
      place(*setup.outElsewhere, STDOUT_FILENO);
    }
    if (setup.inThroughTty) {
      place(file("/dev/tty", O_RDONLY), STDIN_FILENO);
    }
  }
  if (setup.limit != 0) {
    const rlimit limit{setup.limit, setup.limit};
    if (setrlimit(setup.resource, &limit) != 0) {
      _exit(kCannotLimit);
    }
  }
  for (const std::string& variable : setup.environment) {
    if (variable.find('=') == std::string::npos) {
      unsetenv(variable.c_str());
    } else {
      putenv(const_cast<char*>(variable.c_str()));
    }
  }
  // What the test ignores, the program must not.
  signal(SIGPIPE, SIG_DFL);
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
  _exit(kCannotExec);
}

// Runs `path` with `input` on its standard input (closed when there is none)
// and collects both of its outputs. With `stdinFile` set, standard input
// is that file instead; with `limit` set, the child's `resource` is limited
// to it.
Finished runProcess(const std::string& path, const std::vector<std::string>& args,
                    const std::optional<std::string>& input, const char* stdinFile = nullptr,
                    int resource = RLIMIT_AS, rlim_t limit = 0) {
  // A child may exit before it has read its input: the write then fails.
  signal(SIGPIPE, SIG_IGN);
  int in[2];
  int out[2];
  int err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << errno;
    return {{}, {}, -1};
  }
  Launch setup;
  setup.in = stdinFile != nullptr ? file(stdinFile, O_RDONLY)
             : input              ? descriptor(in[0])
                                  : closed();
  setup.out = descriptor(out[1]);
  setup.err = descriptor(err[1]);
  setup.resource = resource;
  setup.limit = limit;
  const Started started = start(path, args, setup);
  const pid_t pid = started.pid;
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(started.error);
    for (const int fd : {in[1], out[0], err[0]}) {
      close(fd);
    }
    return {{}, {}, -1};
  }

  Finished finished{{}, {}, -1};
  std::string pending = input.value_or("");
  int toChild = in[1];
  if (pending.empty()) {
    close(toChild);
    toChild = -1;
  }
  std::vector<pollfd> fds{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  // As long as it takes: CTest's timeout, which a packager may raise, is
  // the only limit, so that a loaded machine fails no test.
  int openOutputs = 2;
  while (openOutputs > 0 || toChild >= 0) {
    fds.resize(2);
    if (toChild >= 0) {
      fds.push_back({toChild, POLLOUT, 0});
    }
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      stop(pid);
      ADD_FAILURE() << path << " did not finish";
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd >= 0 && fds[i].revents != 0) {
        char buffer[4096];
        const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          (i == 0 ? finished.out : finished.err).append(buffer, static_cast<std::size_t>(n));
        } else {
          close(fds[i].fd);
          fds[i].fd = -1;
          --openOutputs;
        }
      }
    }
    if (toChild >= 0 && fds.size() == 3 && fds[2].revents != 0) {
      const ssize_t n = write(toChild, pending.data(), pending.size());
      if (n > 0) {
        pending.erase(0, static_cast<std::size_t>(n));
      }
      if (n <= 0 || pending.empty()) {
        close(toChild);
        toChild = -1;
      }
    }
  }
  finished.status = statusOf(pid);
  return finished;
}

class Programs : public testing::TestWithParam<Program> {};

// Every transcript of the table, on pipes.
TEST_P(Programs, ShowWhatTheTranscriptsSay) {
  const Program& program = GetParam();
  ASSERT_FALSE(kPiped.empty()) << "no transcripts in " << kTranscripts;
  for (const Transcript& piped : kPiped) {
    // An empty input is a pipe that ends at once.
    const Finished finished = runProcess(program.path, {}, piped.input);
    EXPECT_EQ(finished.out, outOf(piped, program)) << piped.name;
    EXPECT_EQ(finished.err, errOf(piped, program)) << piped.name;
    EXPECT_EQ(finished.status, piped.status) << piped.name;
  }
}

TEST_P(Programs, ArgumentsChangeNothing) {
  const Program& program = GetParam();
  for (const std::string& input : {piped("putter").input, piped("letters").input}) {
    const Finished plain = runProcess(program.path, {}, input);
    const Finished withArguments =
        runProcess(program.path, {"--help", "-x", "two words", ""}, input);
    EXPECT_EQ(withArguments.out, plain.out) << input;
    EXPECT_EQ(withArguments.err, plain.err) << input;
    EXPECT_EQ(withArguments.status, plain.status) << input;
  }
}

// Read errors are not an end of input.
TEST_P(Programs, ReadErrorIsReportedWithoutSummary) {
  const Program& program = GetParam();
  const struct {
    const char* stdinFile;  // closed when there is none
    int reason;
  } errors[] = {{nullptr, EBADF}, {"/", EISDIR}};
  for (const auto& error : errors) {
    const Finished finished = runProcess(program.path, {}, std::nullopt, error.stdinFile);
    // The prompt line is ended before the message.
    EXPECT_EQ(finished.out, std::string(program.banner) + "\n\n" + kItemPrompt + "\n");
    EXPECT_EQ(finished.err, conditionMessage(kConditions, "unreadable-input", program.name,
                                             std::strerror(error.reason)));
    EXPECT_EQ(finished.status, 1);
  }
}

// A file of the test's own, already gone from the file system.
int anonymousFile() {
  char name[] = "purchase-test-XXXXXX";  // in the build folder, where ctest runs it
  const int fd = mkstemp(name);
  if (fd >= 0) {
    unlink(name);
  }
  return fd;
}

// All that can be read from `fd`, up to its end.
std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// What a program leaves of a file that it shares with a later reader, as in
// `(kestrum; cat) < file`: only what it read may be gone.
TEST_P(Programs, LeavesTheRestOfASharedFile) {
  const Program& program = GetParam();
  const int shared = anonymousFile();
  ASSERT_GE(shared, 0);
  const std::string input = "Putter\n5\nrest\n";
  ASSERT_EQ(write(shared, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  lseek(shared, 0, SEEK_SET);

  Launch setup;
  setup.in = descriptor(shared);
  EXPECT_EQ(statusOf(start(program.path, {}, setup).pid), 0);
  std::string rest(64, '\0');
  const ssize_t n = read(shared, rest.data(), rest.size());
  close(shared);
  rest.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  // Discarding takes the line feed after the price, and nothing more.
  EXPECT_EQ(rest, program.discards ? "rest\n" : "\nrest\n")
      << program.name << " is to " << (program.discards ? "discard" : "leave unread")
      << " the line feed after the price";
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER
#endif

// Tests of a program under a limit on its address space, which leaves room
// for any C and C++ library to start.
class Memory : public testing::TestWithParam<Program> {
 protected:
  static constexpr rlim_t kLimit = 16 << 20;
  void SetUp() override {
#ifdef UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer cannot run under a limit on address space";
#endif
  }
};

// A line too long for the memory that the program may have runs out.
TEST_P(Memory, RunningOutOfMemoryIsAnError) {
  const Program& program = GetParam();
  const std::string huge(24 << 20, '7');
  for (const std::string& input : {huge + "\n5\n", "Putter\n" + huge + "\n"}) {
    int in[2];
    int err[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    Launch setup;
    setup.in = descriptor(in[0]);
    setup.err = descriptor(err[1]);
    setup.limit = kLimit;
    const Started started = start(program.path, {}, setup);
    close(in[0]);
    close(err[1]);
    ASSERT_GT(started.pid, 0) << "fork: " << std::strerror(started.error);
    const pid_t pid = started.pid;
    signal(SIGPIPE, SIG_IGN);  // as in runProcess
    // The program stops reading once it is out of memory.
    for (std::size_t at = 0; at < input.size();) {
      const ssize_t n = write(in[1], input.data() + at, input.size() - at);
      if (n <= 0) {
        break;
      }
      at += static_cast<std::size_t>(n);
    }
    close(in[1]);
    const std::string said = readAll(err[0]);
    close(err[0]);
    EXPECT_EQ(said, conditionMessage(kConditions, "out-of-memory", program.name));
    EXPECT_EQ(statusOf(pid), 1);
  }
}

// Waiting for the price takes no more memory however many empty lines come
// first: more of them than the program may have memory for.
TEST_P(Memory, WhiteSpaceBeforeThePriceIsNotKept) {
  const Program& program = GetParam();
  const std::string blank(24 << 20, '\n');
  const Finished finished =
      runProcess(program.path, {}, "Putter\n" + blank + " \t5\n", nullptr, RLIMIT_AS, kLimit);
  EXPECT_EQ(finished.out, putterAt5(program));
  EXPECT_EQ(finished.err, "");
  EXPECT_EQ(finished.status, 0);
}

// The library that fails one allocation of a program's run, or why there
// is none: it is preloaded, so the programs must be linked dynamically and
// not sanitized.
const char* const kFailingAllocation = PURCHASE_FAILING_ALLOCATION;
const char* const kNoFailingAllocation = PURCHASE_NO_FAILING_ALLOCATION;

class Allocations : public testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    if (*kNoFailingAllocation != '\0') {
      GTEST_SKIP() << kNoFailingAllocation;
    }
  }
};

// Each allocation of a run fails in turn, the first, the second and so on,
// until a run has none that fails. Each run ends one way or the other:
// with the summary, where the program could do without that memory, or
// with the one line that memory ran out and status 1, all that it had
// written by then on standard output, and nothing after it. The figures of
// 1e300 are formatted with malloc by libc++.
TEST_P(Allocations, EachOneFailingEndsTheRunInOneOfTwoWays) {
  const Program& program = GetParam();
  for (const char* name : {"putter", "huge", "letters"}) {
    const Transcript& transcript = piped(name);
    const std::string whole = outOf(transcript, program);
    int exhausted = 0;
    bool failedNone = false;
    for (unsigned long failing = 1; !failedNone; ++failing) {
      const std::string run = std::string(name) + ", allocation " + std::to_string(failing);
      const int in = anonymousFile();
      const int out = anonymousFile();
      const int err = anonymousFile();
      const int report = anonymousFile();
      ASSERT_TRUE(in >= 0 && out >= 0 && err >= 0 && report >= 0) << std::strerror(errno);
      ASSERT_EQ(write(in, transcript.input.data(), transcript.input.size()),
                static_cast<ssize_t>(transcript.input.size()));
      lseek(in, 0, SEEK_SET);
      Launch setup;
      setup.in = descriptor(in);
      setup.out = descriptor(out);
      setup.err = descriptor(err);
      setup.environment = {std::string("LD_PRELOAD=") + kFailingAllocation,
                           "PURCHASE_FAIL_ALLOCATION=" + std::to_string(failing),
                           "PURCHASE_FAIL_REPORT_FD=" + std::to_string(report)};
      const int status = statusOf(start(program.path, {}, setup).pid);
      const auto contents = [](int fd) {
        lseek(fd, 0, SEEK_SET);
        std::string text = readAll(fd);
        close(fd);
        return text;
      };
      close(in);
      const std::string written = contents(out);
      const std::string message = contents(err);
      const std::string reported = contents(report);
      failedNone = reported.empty();
      if (failedNone || (status == transcript.status && message == errOf(transcript, program) &&
                         written == whole)) {
        EXPECT_EQ(status, transcript.status) << run;
        EXPECT_EQ(written, whole) << run;
        EXPECT_EQ(message, errOf(transcript, program)) << run;
        continue;
      }
      ++exhausted;
      // What had been written when the allocation failed, by the library's count.
      const std::size_t before = reported == "closed\n" ? whole.size() : std::stoul(reported);
      EXPECT_EQ(status, 1) << run;
      EXPECT_EQ(message, conditionMessage(kConditions, "out-of-memory", program.name)) << run;
      EXPECT_EQ(written, whole.substr(0, before)) << run;
    }
    // Some allocations cannot be done without: a run in which none failed
    // the program proves nothing.
    EXPECT_GT(exhausted, 0) << name << ": no allocation that failed ended a run";
  }
}

INSTANTIATE_TEST_SUITE_P(Each, Programs, testing::ValuesIn(kPrograms), programName);
INSTANTIATE_TEST_SUITE_P(Each, Memory, testing::ValuesIn(kPrograms), programName);
INSTANTIATE_TEST_SUITE_P(Each, Allocations, testing::ValuesIn(kPrograms), programName);

std::string afterFirstLine(const std::string& text) { return text.substr(text.find('\n')); }

// Standard error with the program's name taken off the front.
std::string withoutName(const std::string& err, const std::string& name) {
  return err.rfind(name + ":", 0) == 0 ? err.substr(name.size()) : err;
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Each program against the first: a banner line of its own, and the rest
// the same.
TEST(AllPrograms, DifferOnlyInTheBannerLine) {
  ASSERT_FALSE(kPrograms.empty());
  for (const Transcript& piped : kPiped) {
    std::vector<Finished> runs;
    runs.reserve(kPrograms.size());
    for (const Program& program : kPrograms) {
      runs.push_back(runProcess(program.path, {}, piped.input));
    }
    for (std::size_t i = 1; i < runs.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        EXPECT_NE(firstLine(runs[i].out), firstLine(runs[j].out))
            << kPrograms[j].name << ", " << kPrograms[i].name;
      }
      EXPECT_EQ(afterFirstLine(runs[i].out), afterFirstLine(runs[0].out)) << piped.name;
      EXPECT_EQ(withoutName(runs[i].err, kPrograms[i].name),
                withoutName(runs[0].err, kPrograms[0].name))
          << piped.name;
      EXPECT_EQ(runs[i].status, runs[0].status) << piped.name;
    }
  }
}

// A program started for a conversation: answers are typed into `typing`, and
// what it shows is read from `showing`.
struct Conversation {
  pid_t pid;  // -1 where none could be started
  int typing;
  int showing;
  int error;  // errno of the failed start
};

// On a pseudo-terminal, which echoes what is typed as a console does. With
// `echo` 0, as after `stty -echo`, what is typed is not shown, and with
// ECHONL alone only the Enter is; with `outElsewhere` set, standard output
// is there instead of on the terminal.
Conversation startOnTerminal(const Program& program, tcflag_t echo = ECHO,
                             std::optional<Stream> outElsewhere = std::nullopt,
                             bool inThroughTty = false) {
  Launch setup;
  setup.onTerminal = true;
  setup.echo = echo;
  setup.outElsewhere = outElsewhere;
  setup.inThroughTty = inThroughTty;
  const Started started = start(program.path, {}, setup);
  return {started.pid, started.terminal, started.terminal, started.error};
}

// On pipes, where nothing but the program's own flushing puts a prompt in
// front of the user before the program waits. With `stdoutFile` set, only
// standard error is shown and standard output goes to that file.
Conversation startOnPipes(const Program& program, const char* stdoutFile = nullptr) {
  int in[2];
  int out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
    return {-1, -1, -1, errno};
  }
  Launch setup;
  setup.in = descriptor(in[0]);
  setup.out = stdoutFile != nullptr ? file(stdoutFile, O_WRONLY) : descriptor(out[1]);
  setup.err = descriptor(out[1]);
  const Started started = start(program.path, {}, setup);
  close(in[0]);
  close(out[1]);
  return {started.pid, in[1], out[0], started.error};
}

struct Answer {
  std::string prompt;
  std::string typed;
};

struct Transcript {
  std::string screen;
  int status;
};

// Plays a user: each answer is typed only once its prompt is on the screen.
// After the last one nothing more is typed and input stays open, so a
// program that waited for more would never end, and its test fails by
// CTest's timeout.
// `beforeEachAnswer`, where given, is called as each prompt is seen.
Transcript converse(const Conversation& conversation, const std::vector<Answer>& answers,
                    const std::function<void()>& beforeEachAnswer = nullptr) {
  Transcript transcript{{}, -1};
  bool ended = false;  // the program closed its output
  if (conversation.pid <= 0) {
    ADD_FAILURE() << "the program could not be started: " << std::strerror(conversation.error);
    return transcript;
  }
  // No limit of its own, as in runProcess.
  const auto watch = [&] {
    pollfd fd{conversation.showing, POLLIN, 0};
    if (poll(&fd, 1, -1) > 0) {
      char buffer[4096];
      const ssize_t n = read(conversation.showing, buffer, sizeof buffer);
      if (n > 0) {
        transcript.screen.append(buffer, static_cast<std::size_t>(n));
      } else {
        ended = true;
      }
    }
  };
  std::size_t seen = 0;
  for (const Answer& answer : answers) {
    while (transcript.screen.find(answer.prompt, seen) == std::string::npos && !ended) {
      watch();
    }
    seen = transcript.screen.find(answer.prompt, seen);
    if (seen == std::string::npos) {
      ADD_FAILURE() << "no prompt \"" << answer.prompt << "\" on: " << transcript.screen;
      break;
    }
    seen += answer.prompt.size();
    if (beforeEachAnswer) {
      beforeEachAnswer();
    }
    if (write(conversation.typing, answer.typed.data(), answer.typed.size()) !=
        static_cast<ssize_t>(answer.typed.size())) {
      ADD_FAILURE() << "could not type " << answer.typed;
    }
  }
  while (!ended) {
    watch();
  }
  close(conversation.typing);
  if (conversation.showing != conversation.typing) {
    close(conversation.showing);
  }
  transcript.status = statusOf(conversation.pid);
  return transcript;
}

// The banner's words, as the first line of a screen.
std::string bannerLine(const Program& program) {
  const std::string banner = program.banner;
  return banner.substr(0, banner.find('\n'));
}

// What a terminal shows up to the item prompt: the banner's line and three
// empty ones, each line feed shown as CR LF, then the prompt.
std::string terminalOpening(const Program& program) {
  return bannerLine(program) + "\r\n\r\n\r\n\r\n" + kItemPrompt;
}

// A text as a terminal shows it, each line feed as CR LF.
std::string onTerminal(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    if (c == '\n') {
      shown += '\r';
    }
    shown += c;
  }
  return shown;
}

// The message of a transcript's failure, as a terminal shows it.
std::string messageOnTerminal(const std::string& transcript, const Program& program) {
  return onTerminal(errOf(piped(transcript), program));
}

// Why no pseudo-terminal can be opened here, as in a chroot or container
// without a usable /dev/pts; empty where one can.
std::string noTerminal() {
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    return std::string("no pseudo-terminal can be opened here: ") + std::strerror(errno);
  }
  close(master);
  close(slave);
  return "";
}

// Tests on a pseudo-terminal, skipped where the machine has none, and those
// on pipes that play a user.
class Terminal : public testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    if (const std::string why = noTerminal(); !why.empty()) {
      GTEST_SKIP() << why;
    }
  }
};
class Interactive : public testing::TestWithParam<Program> {};

TEST_P(Terminal, ConsoleShowsTheSummaryOnceThePriceIsEntered) {
  const Program& program = GetParam();
  const Conversation conversation = startOnTerminal(program);
  ASSERT_GT(conversation.pid, 0) << std::strerror(conversation.error);
  // The Enter key sends a carriage return, which the terminal turns into a line feed.
  const Transcript transcript =
      converse(conversation, {{kItemPrompt, "Putter\r"}, {kPricePrompt, "5\r"}});
  EXPECT_EQ(transcript.status, 0);

  // The terminal echoes what is typed, each answer after its prompt, and
  // shows each line feed as CR LF.
  std::string expected = outOf(piped("putter"), program);
  expected.insert(expected.find(kItemPrompt) + kItemPrompt.size(), "Putter\n");
  expected.insert(expected.find(kPricePrompt) + kPricePrompt.size(), "5\n");
  EXPECT_EQ(transcript.screen, onTerminal(expected));
}

TEST_P(Interactive, PipedPromptsArriveBeforeEachRead) {
  const Program& program = GetParam();
  const Conversation conversation = startOnPipes(program);
  ASSERT_GT(conversation.pid, 0) << std::strerror(conversation.error);
  const Transcript transcript =
      converse(conversation, {{kItemPrompt, "Putter\n"}, {kPricePrompt, "5\n"}});
  EXPECT_EQ(transcript.status, 0);
  EXPECT_EQ(transcript.screen, putterAt5(program));
}

TEST_P(Terminal, EndOfInputAtTheItemPromptIsOnALineOfItsOwn) {
  const Program& program = GetParam();
  const Conversation conversation = startOnTerminal(program);
  ASSERT_GT(conversation.pid, 0) << std::strerror(conversation.error);
  // Ctrl-D at the start of a line ends the input.
  const Transcript transcript = converse(conversation, {{kItemPrompt, "\x04"}});
  EXPECT_EQ(transcript.status, 1);
  EXPECT_EQ(transcript.screen,
            terminalOpening(program) + "\r\n" + messageOnTerminal("no-input", program));
}

// At a terminal the echo of the Enter that ends an answer has ended the
// prompt line, and the message follows on the next; where the input ends
// without one, the program ends the prompt line itself.
TEST_P(Terminal, MessageAfterAnAnswerStartsTheNextLine) {
  const Program& program = GetParam();
  struct Ending {
    const char* typed;
    const char* echoed;
    const char* transcript;  // whose message it is
  };
  const Ending endings[] = {
      {"abc\r", "abc\r\n", "letters"},
      {"\r\r5abc\r", "\r\n\r\n5abc\r\n", "letters-after"},
      {"1.7e308\r", "1.7e308\r\n", "too-large-to-total"},
      // Ctrl-D, at the start of a line and after white space.
      {"\x04", "\r\n", "no-price"},
      {"\r  \x04\x04", "\r\n  \r\n", "no-price"},
      // Enter, then Ctrl-D on the empty line: the Enter ended the line.
      {"\r\x04", "\r\n", "no-price"},
  };
  for (const Ending& ending : endings) {
    const Conversation conversation = startOnTerminal(program);
    ASSERT_GT(conversation.pid, 0) << std::strerror(conversation.error);
    const Transcript transcript =
        converse(conversation, {{kItemPrompt, "Putter\r"}, {kPricePrompt, ending.typed}});
    EXPECT_EQ(transcript.status, 1);
    std::string expected = terminalOpening(program);
    expected += "Putter\r\n";
    expected += kPricePrompt;
    expected += ending.echoed;
    expected += messageOnTerminal(ending.transcript, program);
    EXPECT_EQ(transcript.screen, expected) << testing::PrintToString(ending.typed);
  }
}

// Input read through /dev/tty, as in `kestrum < /dev/tty`, is echoed on the
// same terminal as the output, under another device number.
TEST_P(Terminal, InputThroughDevTtyIsEchoedOnTheSameScreen) {
  const Program& program = GetParam();
  const Conversation conversation = startOnTerminal(program, ECHO, std::nullopt, true);
  ASSERT_GT(conversation.pid, 0) << std::strerror(conversation.error);
  const Transcript transcript =
      converse(conversation, {{kItemPrompt, "Putter\r"}, {kPricePrompt, "abc\r"}});
  EXPECT_EQ(transcript.status, 1);
  EXPECT_EQ(transcript.screen, terminalOpening(program) + "Putter\r\n" + kPricePrompt + "abc\r\n" +
                                   messageOnTerminal("letters", program));
}

// bash, for the tests under a shell's job control; empty where there is none.
const char* const kBash = PURCHASE_BASH;

// At an interactive shell with job control, as bash is at every prompt, the
// program runs in a process group of its own, which the shell makes the
// terminal's foreground group, in the shell's session; started in the
// background (`&`), it is stopped at its first read, and `fg` brings it to
// the foreground. Its input, typed there or read through /dev/tty, is
// echoed on the screen it writes to, and the message follows the answer's
// line with no empty line before it.
TEST_P(Terminal, UnderJobControlAMessageFollowsTheAnswer) {
  const Program& program = GetParam();
  if (*kBash == '\0') {
    GTEST_SKIP() << "bash not found";
  }
  const struct {
    const char* command;  // $0 is the program
    const char* first;    // typed at the item prompt before the answers,
    const char* shown;    // and its echo
  } commands[] = {
      {"\"$0\"", "", ""},
      {"\"$0\" < /dev/tty", "", ""},
      // The Enter, once the program waits in the background, lets the shell's
      // read end, and the shell brings the program forward.
      {"\"$0\" < /dev/tty & read -r; fg > /dev/null", "\r", "\r\n"},
  };
  for (const auto& command : commands) {
    Launch setup;
    setup.onTerminal = true;
    // The shell's own start-up files stay out of it; it exits with the
    // program's status once the program ends.
    setup.environment = {"BASH_ENV", "ENV"};
    const Started started =
        start(kBash,
              {"--norc", "--noprofile", "-c",
               std::string("set -m; ") + command.command + "; exit $?", program.path},
              setup);
    ASSERT_GT(started.pid, 0) << std::strerror(started.error);
    std::vector<pid_t> foreground;
    const Transcript transcript =
        converse({started.pid, started.terminal, started.terminal, started.error},
                 {{kItemPrompt, std::string(command.first) + "Putter\r"}, {kPricePrompt, "abc\r"}},
                 [&] { foreground.push_back(tcgetpgrp(started.terminal)); });
    EXPECT_EQ(transcript.status, 1) << command.command;
    EXPECT_EQ(transcript.screen, terminalOpening(program) + command.shown + "Putter\r\n" +
                                     kPricePrompt + "abc\r\n" +
                                     messageOnTerminal("letters", program))
        << command.command;
    // The shell leads the session, and the program reads in a group of its own.
    ASSERT_FALSE(foreground.empty());
    EXPECT_GT(foreground.back(), 0) << command.command;
    EXPECT_NE(foreground.back(), started.pid)
        << command.command << ": the program ran in the shell's group";
  }
}

// Where the terminal does not echo the Enter that ends an answer, as after
// `stty -echo`, the program ends the prompt line itself; after `stty -echo
// echonl` the terminal echoes the Enter alone, which has ended it.
TEST_P(Terminal, WithoutEchoThePromptLineIsEndedOnce) {
  const Program& program = GetParam();
  struct Modes {
    const char* stty;
    tcflag_t echo;
    const char* enterShows;  // on the screen, for each Enter typed
  };
  for (const Modes& modes : {Modes{"-echo", 0, ""}, Modes{"-echo echonl", ECHONL, "\r\n"}}) {
    const Conversation conversation = startOnTerminal(program, modes.echo);
    ASSERT_GT(conversation.pid, 0) << std::strerror(conversation.error);
    const Transcript transcript =
        converse(conversation, {{kItemPrompt, "Putter\r"}, {kPricePrompt, "abc\r"}});
    EXPECT_EQ(transcript.status, 1) << modes.stty;
    EXPECT_EQ(transcript.screen, terminalOpening(program) + modes.enterShows + kPricePrompt +
                                     "\r\n" + messageOnTerminal("letters", program))
        << "stty " << modes.stty;
  }
}

// Answers typed at a terminal before anything is shown there, and what the
// terminal then shows where standard output is elsewhere: their echo, and
// the message about the price.
const char* const kTypedAtOnce = "Putter\rabc\r";
std::string typedAtOnceShows(const Program& program) {
  return "Putter\r\nabc\r\n" + messageOnTerminal("letters", program);
}

// With the answers typed at a terminal and standard output elsewhere, the
// echo is not in the output, and the program ends the prompt line there:
// in a file, as in `kestrum > log.txt`, and on another terminal, which shows
// each line feed as CR LF.
TEST_P(Terminal, OutputElsewhereHasItsPromptLineEnded) {
  const Program& program = GetParam();
  for (const bool onAnotherTerminal : {false, true}) {
    int reading = -1;
    int writing = -1;
    if (onAnotherTerminal) {
      ASSERT_EQ(openpty(&reading, &writing, nullptr, nullptr, nullptr), 0);
    } else {
      writing = reading = anonymousFile();
      ASSERT_GE(writing, 0);
    }
    const Conversation conversation = startOnTerminal(program, ECHO, descriptor(writing));
    if (onAnotherTerminal) {
      close(writing);
    }
    ASSERT_GT(conversation.pid, 0) << std::strerror(conversation.error);
    // Nothing is shown on the terminal to wait for: the answers are typed at once.
    const Transcript transcript = converse(conversation, {{"", kTypedAtOnce}});
    const char* const where = onAnotherTerminal ? "another terminal" : "a file";
    EXPECT_EQ(transcript.status, 1) << where;
    EXPECT_EQ(transcript.screen, typedAtOnceShows(program)) << where;
    lseek(reading, 0, SEEK_SET);
    EXPECT_EQ(readAll(reading), onAnotherTerminal
                                    ? terminalOpening(program) + kPricePrompt + "\r\n"
                                    : std::string(program.banner) + "\n\n" + kPrompts + "\n")
        << where;
    close(reading);
  }
}

// A program whose output cannot be written says so at once, without
// waiting for answers that nobody could see the prompts for.
TEST_P(Interactive, FullOutputDeviceStopsBeforeTheFirstRead) {
  const Program& program = GetParam();
  const Conversation conversation = startOnPipes(program, "/dev/full");
  ASSERT_GT(conversation.pid, 0) << std::strerror(conversation.error);
  const Transcript transcript = converse(conversation, {});
  EXPECT_EQ(transcript.status, 1);
  EXPECT_EQ(transcript.screen, conditionMessage(kConditions, "unwritable-output", program.name,
                                                std::strerror(ENOSPC)));
}

// Tests under limits on the resources of the process.
class Limits : public testing::TestWithParam<Program> {};

// Short of memory, a run completes, says so in one line and exits 1, or is
// refused by the loader; never a signal or half a summary. Where the limits
// fall differs by library and machine, so a range of them is swept.
TEST_P(Limits, ShortOfMemoryAnywhereEndsInOneLine) {
#ifdef UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer cannot run under a limit on data";
#endif
#ifndef PURCHASE_DYNAMICALLY_LINKED
  // A static program's C library cannot start at all under such limits:
  // no line of the program's runs.
  GTEST_SKIP() << "the programs are linked statically";
#endif
  const Program& program = GetParam();
  int completed = 0;
  for (rlim_t kib = 192; kib <= 448; kib += 8) {
    const Finished finished =
        runProcess(program.path, {}, "Putter\n5\n", nullptr, RLIMIT_DATA, kib << 10);
    const std::string limit = "under " + std::to_string(kib) + " KiB";
    if (finished.status == 0) {
      ++completed;
      EXPECT_EQ(finished.out, putterAt5(program)) << limit;
      EXPECT_EQ(finished.err, "") << limit;
    } else if (finished.status == 1) {
      EXPECT_EQ(finished.err, conditionMessage(kConditions, "out-of-memory", program.name))
          << limit;
    } else {
      // The loader's own complaint, and nothing of the program's.
      EXPECT_EQ(finished.status, 127) << limit << ": " << finished.err;
      EXPECT_EQ(finished.out, "") << limit;
    }
  }
  EXPECT_GT(completed, 0) << "no purchase completed under any of the limits";
}

INSTANTIATE_TEST_SUITE_P(Each, Terminal, testing::ValuesIn(kPrograms), programName);
INSTANTIATE_TEST_SUITE_P(Each, Interactive, testing::ValuesIn(kPrograms), programName);
INSTANTIATE_TEST_SUITE_P(Each, Limits, testing::ValuesIn(kPrograms), programName);

}  // namespace
