// Preloaded into a program by the process tests, fails one allocation of
// its run: the Nth call of malloc, calloc or realloc after main starts, N
// from PURCHASE_FAIL_ALLOCATION, as memory that runs out there would.
// operator new of libstdc++ and of libc++ calls malloc, so their
// allocations count too. Where one fails, it writes on the descriptor
// PURCHASE_FAIL_REPORT_FD (standard error where that is unset) how many
// bytes the program had written to standard output, a file, by then, its
// stdio buffer included, or "closed" where the file has no offset, closed
// by the program; where none fails, nothing. It uses no C++ runtime, so
// that it runs under either library: glibc's own entry points give it the
// allocator and the start of main.
#include <dlfcn.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// glibc's own allocator, under glibc's names.
extern "C" {
void* __libc_malloc(std::size_t size);                     // NOLINT(bugprone-reserved-identifier)
void* __libc_calloc(std::size_t nmemb, std::size_t size);  // NOLINT(bugprone-reserved-identifier)
void* __libc_realloc(void* ptr, std::size_t size);         // NOLINT(bugprone-reserved-identifier)
}

namespace {

unsigned long failing = 0;  // the allocation to fail, from 1; 0 for none
unsigned long made = 0;     // allocations since main started
int reportTo = -1;
bool armed = false;

unsigned long number(const char* text) {
  unsigned long value = 0;
  for (; text != nullptr && *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + static_cast<unsigned long>(*text - '0');
  }
  return value;
}

// Says how much had been written, with no allocation of its own.
void report() {
  char text[32];
  std::size_t length = 0;
  const off_t offset = lseek(STDOUT_FILENO, 0, SEEK_CUR);
  if (offset < 0) {
    std::memcpy(text, "closed", length = 6);
  } else {
    unsigned long long written = static_cast<unsigned long long>(offset) + __fpending(stdout);
    char digits[24];
    std::size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + written % 10);
      written /= 10;
    } while (written != 0);
    while (count != 0) {
      text[length++] = digits[--count];
    }
  }
  text[length++] = '\n';
  if (write(reportTo, text, length) != static_cast<ssize_t>(length)) {
    _exit(126);  // the test could not tell what happened
  }
}

bool failsNow() {
  if (!armed || ++made != failing) {
    return false;
  }
  armed = false;
  report();
  errno = ENOMEM;
  return true;
}

using Main = int (*)(int, char**, char**);
Main programMain = nullptr;

int armedMain(int argc, char** argv, char** environment) {
  failing = number(std::getenv("PURCHASE_FAIL_ALLOCATION"));
  const char* const reportFd = std::getenv("PURCHASE_FAIL_REPORT_FD");
  reportTo = reportFd != nullptr ? static_cast<int>(number(reportFd)) : STDERR_FILENO;
  armed = failing != 0;
  return programMain(argc, argv, environment);
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) { return failsNow() ? nullptr : __libc_malloc(size); }

void* calloc(std::size_t nmemb, std::size_t size) {
  return failsNow() ? nullptr : __libc_calloc(nmemb, size);
}

void* realloc(void* ptr, std::size_t size) {
  return failsNow() ? nullptr : __libc_realloc(ptr, size);
}

// What the program's start-up calls to run main: here it runs armedMain.
int __libc_start_main(Main main,  // NOLINT(bugprone-reserved-identifier)
                      int argc, char** argv, Main init, void (*fini)(), void (*loaderFini)(),
                      void* stackEnd) {
  using Start = int (*)(Main, int, char**, Main, void (*)(), void (*)(), void*);
  const auto start = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "__libc_start_main"));
  if (start == nullptr) {
    _exit(126);
  }
  programMain = main;
  return start(armedMain, argc, argv, init, fini, loaderFini, stackEnd);
}
}
