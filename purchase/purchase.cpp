// What a program adds to the dialogue: the C streams it runs on, its exit
// status and one-line message, and what running out of memory does.
#include "purchase.h"

#include "dialogue.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <new>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#ifdef PURCHASE_BINARY_INPUT
#include <fcntl.h>
#include <io.h>
#endif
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

// A stream buffer that hands each write straight to a C stream, as
// std::cout does while it is synchronized with stdio: the C stream buffers,
// and its errors leave their reason in errno.
class FileOutput : public std::streambuf {
 public:
  explicit FileOutput(std::FILE* file) : file_(file) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
      return traits_type::not_eof(c);
    }
    return std::fputc(traits_type::to_char_type(c), file_) == EOF ? traits_type::eof() : c;
  }

  std::streamsize xsputn(const char* text, std::streamsize size) override {
    return static_cast<std::streamsize>(
        std::fwrite(text, 1, static_cast<std::size_t>(size), file_));
  }

  int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

 private:
  std::FILE* file_;
};

// Whether `in` and `out` are one terminal (or console) that echoes what is
// typed, the Enter key's line feed among it.
bool echoedOn(std::FILE* in, std::FILE* out) {
#ifdef _WIN32
  // A process has one console at most: `out` is on it where it is a screen
  // buffer of a console.
  const auto handle = [](std::FILE* file) {
    const int fd = _fileno(file);
    return fd >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(fd)) : INVALID_HANDLE_VALUE;
  };
  DWORD inputModes = 0;
  DWORD outputModes = 0;
  return GetConsoleMode(handle(in), &inputModes) != 0 && (inputModes & ENABLE_ECHO_INPUT) != 0 &&
         GetConsoleMode(handle(out), &outputModes) != 0;
#else
  const int input = fileno(in);
  const int output = fileno(out);
  struct stat inputStatus {};
  struct stat outputStatus {};
  termios modes{};
  if (input < 0 || output < 0 || isatty(input) == 0 || isatty(output) == 0 ||
      fstat(input, &inputStatus) != 0 || fstat(output, &outputStatus) != 0 ||
      tcgetattr(input, &modes) != 0 || (modes.c_lflag & (ECHO | ECHONL)) == 0) {
    return false;
  }
  // One device, or both the session's controlling terminal, which /dev/tty
  // reaches under a device number of its own.
  const pid_t session = getsid(0);
  return inputStatus.st_rdev == outputStatus.st_rdev ||
         (session != -1 && tcgetsid(input) == session && tcgetsid(output) == session);
#endif
}

// Running out of memory anywhere writes one line and exits, as coreutils'
// xalloc_die does: what the dialogue wrote is flushed first, and writing
// an existing stdio buffer, or to an unbuffered C stream, needs no memory.
// The dialogue calls the new handler too, where a line outgrows a string
// or a library's malloc fails.
class OutOfMemory {
 public:
  OutOfMemory(std::string_view programName, std::FILE* out, std::FILE* err) {
    programName_ = programName;
    out_ = out;
    err_ = err;
    previous_ = std::set_new_handler(handle);
  }
  OutOfMemory(const OutOfMemory&) = delete;
  OutOfMemory& operator=(const OutOfMemory&) = delete;
  ~OutOfMemory() { std::set_new_handler(previous_); }

  // `out` is about to be closed, and is no longer flushed.
  static void outputClosed() { out_ = nullptr; }

 private:
  [[noreturn]] static void handle() {
    static constexpr char kMessage[] = ": memory exhausted\n";
    if (out_ != nullptr) {
      std::fflush(out_);
    }
    std::fwrite(programName_.data(), 1, programName_.size(), err_);
    std::fwrite(kMessage, 1, sizeof kMessage - 1, err_);
    std::fflush(err_);  // _Exit flushes nothing, where `err` is buffered
    std::_Exit(1);
  }

  static inline std::string_view programName_;
  static inline std::FILE* out_ = nullptr;
  static inline std::FILE* err_ = nullptr;
  std::new_handler previous_;
};

}  // namespace

int runProgram(std::string_view programName, const Settings& settings, std::FILE* in,
               std::FILE* out, std::FILE* err) {
  const OutOfMemory outOfMemory(programName, out, err);
#ifdef PURCHASE_BINARY_INPUT
  // Read as text, a byte 0x1A would end the input, and a carriage return
  // before a line feed be dropped, which the dialogue does itself, as it
  // does everywhere. A console keeps its text mode: there Ctrl-Z ends what
  // is typed, as Ctrl-D does at a terminal, and is no byte of the answer.
  if (const int fd = _fileno(in); fd >= 0 && _isatty(fd) == 0) {
    _setmode(fd, _O_BINARY);
  }
#endif
  FileInput input(in);
  FileOutput output(out);
  std::istream inStream(&input);
  std::ostream outStream(&output);
  std::optional<std::string> error =
      runDialogue(settings, inStream, outStream, echoedOn(in, out)).error;
  // Some file systems (NFS, a quota) report a failed write only when the
  // file is closed: as coreutils' close_stdout does, that is an error too.
  errno = 0;
  OutOfMemory::outputClosed();
  if (std::fclose(out) != 0 && !error) {
    error = errno != 0 ? "write error: " + std::generic_category().message(errno) : "write error";
  }
  if (!error) {
    return 0;
  }
  std::fprintf(err, "%.*s: %s\n", static_cast<int>(programName.size()), programName.data(),
               error->c_str());
  return 1;
}

}  // namespace purchase
