// Runs a program as a child process with a watchdog, collecting its
// standard output, so that a crash or a hang is a verdict and not the end
// of the run.
#pragma once

#include <string>
#include <vector>

namespace standin {

struct ProcessResult {
  bool mStarted = false;
  bool mTimedOut = false;
  bool mExited = false;  // ended by itself with an exit status
  int mExitCode = 0;
  std::string mHowEnded;  // "signal 11", "exception 0xC0000005", ...
  std::string mOutput;
};

ProcessResult RunProcess(const std::string &program, const std::vector<std::string> &args,
                         int timeoutSeconds);

}  // namespace standin
