/*
 * Holds the system-independent half of running a child: deadline, output routing and error text,
 * plus the child's own watch on its standard input.
 */
#include "Process.h"

#include <cstdlib>
#include <thread>

#include "ExitStatus.h"
#include "ProcessParts.h"
#include "Quoting.h"

namespace standin {

namespace child_process {

Deadline DeadlineIn(int timeoutSeconds) {
  return timeoutSeconds > 0
             ? std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds)
             : Deadline::max();
}

void Heard(const ChildInput &given, const char *bytes, std::size_t size, ProcessResult &result) {
  if (given.mOnOutput) {
    given.mOnOutput(std::string(bytes, size));
  } else {
    result.mOutput.append(bytes, size);
  }
}

void KeepErrors(const char *bytes, std::size_t size, ProcessResult &result) {
  result.mErrors.append(bytes, size);
  // Trimmed after appending: 16000 bytes kept plus 4096 new make 20096, so the oldest 3712 go.
  if (result.mErrors.size() > kErrorsKept) {
    result.mErrors.erase(0, result.mErrors.size() - kErrorsKept);
  }
}

std::string CannotStart(const std::string &program, const std::string &why) {
  return "cannot start " + AsWritten(program) + ": " + AsWritten(why);
}

}  // namespace child_process

void EndWhenInputEnds() {
  std::thread([]() {
    char buffer[256];
    // Swallows whatever arrives, so nothing else may read standard input from here on; a read
    // error ends the process too.
    while (ReadStandardInput(buffer, sizeof buffer) > 0) {
    }
    std::_Exit(kExitError);
  }).detach();
}

}  // namespace standin
