// The report of a crashed or hung program, put together without
// allocating, written at once, and the end of the process.
#pragma once

#include <cstddef>

#include "Commands.h"
#include "Crashes.h"
#include "ModuleCall.h"
#include "Progress.h"

namespace standin {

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
    WriteAndEndProcess(to, mText, mLength, status);
  }

 private:
  char mText[512] = {};
  std::size_t mLength = 0;
};

}  // namespace standin
