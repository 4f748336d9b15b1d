// Runs a program as a child process with a watchdog, handing it its input
// and collecting its standard output, so that a crash or a hang is a verdict
// and not the end of the run. A child never outlives this process: on Linux
// it gets a parent-death signal, on Windows it runs in a job that ends with
// this process, and on both its standard input (a pipe held open until it
// has ended) reaches its end when this process does. A child's end is its
// exit, not the end of its pipes, which a process it started may hold.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace standin {

struct ProcessResult {
  bool mStarted = false;
  bool mTimedOut = false;
  bool mStopped = false;  // ended because the caller asked, through ChildInput::mStop
  bool mExited = false;   // ended by itself with an exit status
  // The signal that held it stopped until it was ended (ChildInput::mStoppedLimit), or 0.
  int mStoppedBy = 0;
  int mExitCode = 0;
  // "signal 11 (Segmentation fault)", "exception 0xC0000005", "exit status 2",
  // or why it did not start: "cannot start PROGRAM: Too many open files".
  std::string mHowEnded;
  std::string mOutput;  // kept when nobody hears it as it comes
  std::string mErrors;  // its standard error, when kept: the last kErrorsKept bytes
};

inline constexpr std::size_t kErrorsKept = 16384;

// What the child gets beside its arguments, and who hears its output as it
// comes (from the thread that called RunProcess) instead of its result.
struct ChildInput {
  std::string mInput;  // written to its standard input
  // Written after mInput without being copied: the caller keeps it alive.
  const std::string *mMoreInput = nullptr;
  std::string mEnvironment;  // "NAME=value" added to its environment, or empty
  std::function<void(const std::string &chunk)> mOnOutput;
  // Its standard error to the result's mErrors, instead of this process's.
  bool mKeepErrors = false;
  // When set (from any thread), the child is ended and the result says so.
  const std::atomic<bool> *mStop = nullptr;
  // On POSIX systems, a child stopped by a signal (SIGSTOP, SIGTSTP) for
  // this many seconds is ended and the result says so; 0 leaves it
  // stopped. The seconds are those this process runs through: while it is
  // stopped too (the whole job stopped at a terminal), none go by.
  int mStoppedLimit = 0;
  // The program is this very program: on Linux the file it was started
  // from runs, even when its path has since been replaced or deleted.
  bool mThisProgram = false;
};

// A child still running timeoutSeconds after its start is ended and the
// result says so; 0 waits as long as the child runs.
ProcessResult RunProcess(const std::string &program, const std::vector<std::string> &args,
                         int timeoutSeconds, const ChildInput &given = {});

// The child's side: one read of up to size bytes of standard input, as the
// system answers it: how many, 0 at its end, negative on an error.
long long ReadStandardInput(char *buffer, std::size_t size);

// From now on, ends this process with exit status 2 when standard input
// reaches its end: the parent that held it open has ended.
void EndWhenInputEnds();

}  // namespace standin
