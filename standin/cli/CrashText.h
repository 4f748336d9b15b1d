// The report of a crashed or hung program, put together without
// allocating, written at once, and the end of the process.
#pragma once

#include <cstddef>

#include "Commands.h"
#include "Crash.h"
#include "Crashes.h"
#include "Descendants.h"
#include "ModuleCall.h"
#include "Output.h"
#include "Progress.h"
#include "Role.h"
#include "WorkerProtocol.h"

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
  // What a failure's line begins with where the role says it:
  // "standin: " on standard error, the worker protocol's "failed " on a
  // check worker's results.
  void BeginFailure() noexcept {
    Add(ProcessRole::FailuresOnResults() ? kChildFailed : "standin: ");
  }
  void AddWhere() noexcept { AddWhere(CurrentModuleCall()); }
  void AddWhere(const char *handler) noexcept {
    if (handler != nullptr) {
      Add(" in ");
      Add(handler);
    }
    Add("\n");
  }
  // Written where the role says its failures, unless to names a descriptor.
  [[noreturn]] void WriteAndExit(int to = kFailureChannel, int status = kExitError) noexcept {
    ClearProgressLine();
    EndDescendants();  // nothing the module started outlives the report
    if (to == kFailureChannel) {
      to = ProcessRole::FailuresOnResults() ? ResultsDescriptor() : 2;
    }
    WriteAndEndProcess(to, mText, mLength, status);
  }
  static constexpr int kFailureChannel = -1;

 private:
  char mText[512] = {};
  std::size_t mLength = 0;
};

}  // namespace standin
