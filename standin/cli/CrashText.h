// The report of a crashed or hung program, put together without
// allocating and written at once, and the end of the process past the
// _exit a module is given in place of the system's.
#pragma once

#include <cstddef>

#include "Commands.h"
#include "ModuleCall.h"
#include "Progress.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif
#if defined(TARVOCK_CATCH_EXIT)
#include <sys/syscall.h>
#endif

namespace standin {

// Ends the process at once with status, past the _exit a module is given in
// place of the system's (below).
[[noreturn]] inline void EndProcess(int status) noexcept {
#if defined(TARVOCK_CATCH_EXIT)
  syscall(SYS_exit_group, status);
  __builtin_unreachable();
#else
  _exit(status);
#endif
}

// The message is put together in a fixed buffer: a crashed program may not
// allocate.
class CrashText {
 public:
  void Add(const char *text) noexcept {
    for (; text != nullptr && *text != '\0' && mLength + 1 < sizeof mText; ++text) {
      mText[mLength++] = *text;
    }
  }
  void AddNumber(unsigned long number, unsigned base) noexcept {
    char digits[24];
    std::size_t count = 0;
    do {
      digits[count++] = "0123456789ABCDEF"[number % base];
      number /= base;
    } while (number != 0 && count < sizeof digits);
    while (count > 0 && mLength + 1 < sizeof mText) {
      mText[mLength++] = digits[--count];
    }
  }
  void AddWhere() noexcept { AddWhere(CurrentModuleCall()); }
  void AddWhere(const char *handler) noexcept {
    if (handler != nullptr) {
      Add(" in ");
      Add(handler);
    }
    Add("\n");
  }
  [[noreturn]] void WriteAndExit(int to = 2, int status = kExitError) noexcept {
    ClearProgressLine();
#if defined(_WIN32)
    _write(to, mText, static_cast<unsigned>(mLength));
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
#endif
    (void)!write(to, mText, mLength);
    EndProcess(status);
  }

 private:
  char mText[512] = {};
  std::size_t mLength = 0;
};

}  // namespace standin
