// What a program adds to the dialogue: its exit status, its one-line error
// message, standard input read so that a read error is not mistaken for the
// end of the input, whether its terminal echoes what the user types, and
// what running out of memory does.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <new>
#include <ostream>
#include <streambuf>
#include <system_error>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

#include "dialogue.h"
#include "purchase.h"

namespace purchase {
namespace {

// A stream buffer over a C stream that holds nothing of its own: each
// character comes straight from the C stream, which keeps its place in a
// shared file exact, and a read error is thrown rather than read as an end.
class FileInput : public std::streambuf {
 public:
  explicit FileInput(std::FILE* file) : file_(file) {}

 protected:
  int_type underflow() override {
    const int_type next = uflow();
    if (!traits_type::eq_int_type(next, traits_type::eof())) {
      std::ungetc(next, file_);
    }
    return next;
  }

  int_type uflow() override {
    const int next = std::getc(file_);
    if (next != EOF) {
      return traits_type::to_int_type(static_cast<char>(next));
    }
    if (std::ferror(file_) != 0) {
      throw std::system_error(errno != 0 ? errno : EIO, std::generic_category());
    }
    return traits_type::eof();
  }

 private:
  std::FILE* file_;
};

// Whether `in` and standard output are one terminal that echoes what is
// typed, the Enter key's line feed among it.
bool echoedOnStandardOutput(std::FILE* in) {
#ifdef _WIN32
  // A process has one console at most: standard output is on it where it
  // is a screen buffer of a console.
  const int input = _fileno(in);
  const auto inputHandle =
      input >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(input)) : INVALID_HANDLE_VALUE;
  DWORD inputModes = 0;
  DWORD outputModes = 0;
  return inputHandle != INVALID_HANDLE_VALUE && GetConsoleMode(inputHandle, &inputModes) != 0 &&
         (inputModes & ENABLE_ECHO_INPUT) != 0 &&
         GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &outputModes) != 0;
#else
  const int input = fileno(in);
  struct stat inputStatus {};
  struct stat outputStatus {};
  termios modes{};
  return input >= 0 && isatty(input) != 0 && isatty(STDOUT_FILENO) != 0 &&
         fstat(input, &inputStatus) == 0 && fstat(STDOUT_FILENO, &outputStatus) == 0 &&
         inputStatus.st_rdev == outputStatus.st_rdev && tcgetattr(input, &modes) == 0 &&
         (modes.c_lflag & (ECHO | ECHONL)) != 0;
#endif
}

// Running out of memory, wherever it happens. The first time, a block set
// aside at the start is given back and std::bad_alloc thrown, which the
// dialogue reports as it reports any failure: the C++ runtime needs some
// memory to throw it, and may have had none to set aside for that at start.
// After that, or with nothing set aside, the one line is written straight
// to standard error, needing no memory, and the program exits.
class OutOfMemory {
 public:
  explicit OutOfMemory(std::string_view programName) {
    programName_ = programName;
    reserve_ = std::malloc(kReserve);
    previous_ = std::set_new_handler(handle);
  }
  OutOfMemory(const OutOfMemory&) = delete;
  OutOfMemory& operator=(const OutOfMemory&) = delete;
  ~OutOfMemory() {
    std::set_new_handler(previous_);
    std::free(reserve_);
    reserve_ = nullptr;
  }

 private:
  static constexpr std::size_t kReserve = std::size_t{16} << 10U;

  static void handle() {
    if (reserve_ != nullptr) {
      std::free(reserve_);
      reserve_ = nullptr;
      throw std::bad_alloc();
    }
    static constexpr char kMessage[] = ": memory exhausted\n";
    std::fwrite(programName_.data(), 1, programName_.size(), stderr);
    std::fwrite(kMessage, 1, sizeof kMessage - 1, stderr);
    std::_Exit(1);
  }

  static inline std::string_view programName_;
  static inline void* reserve_ = nullptr;
  std::new_handler previous_;
};

int exitStatus(std::string_view programName, const Outcome& outcome, std::ostream& err) {
  if (!outcome.error) {
    return 0;
  }
  err << programName << ": " << *outcome.error << '\n';
  return 1;
}

}  // namespace

int runProgram(std::string_view programName, const Settings& settings, std::istream& in,
               std::ostream& out, std::ostream& err) {
  return exitStatus(programName, runDialogue(settings, in, out), err);
}

int runProgram(std::string_view programName, const Settings& settings, std::FILE* in,
               std::ostream& out, std::ostream& err) {
  const OutOfMemory outOfMemory(programName);
  FileInput buffer(in);
  std::istream input(&buffer);
  return exitStatus(programName, runDialogue(settings, input, out, echoedOnStandardOutput(in)),
                    err);
}

}  // namespace purchase
