#include "Process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include "ProcessParts.h"
#include "Signals.h"

namespace standin {

using child_process::CannotStart;
using child_process::Deadline;
using child_process::DeadlineIn;
using child_process::Heard;
using child_process::KeepErrors;

namespace {

// Every descriptor made here closes on exec, so that a child started by
// another thread at the same moment inherits none of them.
bool MakePipe(int ends[2]) {
  return pipe2(ends, O_CLOEXEC) == 0;
}

void CloseIf(int &fd) {
  if (fd >= 0) {
    close(fd);
    fd = -1;
  }
}

// The pipes of one child, closed when dropped: its standard input, its
// standard output, and its standard error when that is kept.
struct ChildPipes {
  int mInput[2] = {-1, -1};
  int mOutput[2] = {-1, -1};
  int mErrors[2] = {-1, -1};
  ChildPipes() = default;
  ChildPipes(const ChildPipes &) = delete;
  ChildPipes &operator=(const ChildPipes &) = delete;
  ~ChildPipes() {
    for (int *ends : {mInput, mOutput, mErrors}) {
      CloseIf(ends[0]);
      CloseIf(ends[1]);
    }
  }
  // False with the system's reason in errno.
  bool Make(bool keepErrors) {
    return MakePipe(mInput) && MakePipe(mOutput) && (!keepErrors || MakePipe(mErrors));
  }
};

// What execve takes, made before fork: the child may only call what is
// safe between fork and exec in a threaded process.
struct ExecArguments {
  std::string mFile;
  std::vector<std::string> mEnvironment;
  std::vector<char *> mArgv;
  std::vector<char *> mEnvp;

  ExecArguments(const std::string &program, const std::vector<std::string> &args,
                const std::string &entry, bool thisProgram)
      // This very program, even when its file has been replaced or deleted
      // since it started; its path stays its name.
      : mFile(thisProgram ? "/proc/self/exe" : program) {
    for (char **at = environ; *at != nullptr; ++at) {
      mEnvironment.emplace_back(*at);
    }
    if (!entry.empty()) {
      mEnvironment.push_back(entry);
    }
    mArgv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &argument : args) {
      mArgv.push_back(const_cast<char *>(argument.c_str()));
    }
    mArgv.push_back(nullptr);
    for (std::string &variable : mEnvironment) {
      mEnvp.push_back(variable.data());
    }
    mEnvp.push_back(nullptr);
  }
};

// The child between fork and exec: dies with its parent, takes its input,
// output and error, and reports a failed exec on the status pipe.
[[noreturn]] void BecomeChild(const ExecArguments &exec, pid_t parent, const ChildPipes &pipes,
                              int status) {
#if defined(__linux__)
  // A parent that ended before this call is no longer the parent.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
    _exit(127);
  }
#else
  (void)parent;
#endif
  if (dup2(pipes.mInput[0], STDIN_FILENO) >= 0 && dup2(pipes.mOutput[1], STDOUT_FILENO) >= 0 &&
      (pipes.mErrors[1] < 0 || dup2(pipes.mErrors[1], STDERR_FILENO) >= 0)) {
    execve(exec.mFile.c_str(), exec.mArgv.data(), exec.mEnvp.data());
  }
  const int why = errno;
  (void)!write(status, &why, sizeof why);
  _exit(127);
}

// Starts the program with its standard streams on the pipes; false with
// the system's reason in why.
bool StartChild(const ExecArguments &exec, const ChildPipes &pipes, pid_t &pid, int &why) {
  int status[2];
  if (!MakePipe(status)) {
    why = errno;
    return false;
  }
  const pid_t parent = getpid();
  pid = fork();
  if (pid == 0) {
    BecomeChild(exec, parent, pipes, status[1]);
  }
  why = pid < 0 ? errno : 0;
  close(status[1]);
  ssize_t got = 0;
  do {
    got = read(status[0], &why, sizeof why);  // nothing: the exec closed it
  } while (got < 0 && errno == EINTR);
  close(status[0]);
  if (pid > 0 && got > 0) {
    waitpid(pid, nullptr, 0);
    return false;
  }
  return pid > 0;
}

// The input, in its two parts, as one run of bytes.
class InputBytes {
 public:
  explicit InputBytes(const ChildInput &given) : mFirst(given.mInput), mMore(given.mMoreInput) {}
  std::size_t Size() const { return mFirst.size() + (mMore != nullptr ? mMore->size() : 0); }
  // The bytes from at to the end of the part that holds it.
  std::pair<const char *, std::size_t> From(std::size_t at) const {
    if (at < mFirst.size()) {
      return {mFirst.data() + at, mFirst.size() - at};
    }
    return {mMore->data() + (at - mFirst.size()), mMore->size() - (at - mFirst.size())};
  }

 private:
  const std::string &mFirst;
  const std::string *mMore;
};

// Writes what the pipe takes of the rest of the input; false once the child
// will take no more.
bool WriteSome(int to, const InputBytes &input, std::size_t &written) {
  const auto [bytes, size] = input.From(written);
  const ssize_t wrote = write(to, bytes, size);
  if (wrote < 0) {
    return errno == EINTR || errno == EAGAIN;
  }
  written += static_cast<std::size_t>(wrote);
  return written < input.Size();
}

// Reads what the pipe holds; false at its end.
bool ReadSome(int from, const std::function<void(const char *, std::size_t)> &heard) {
  char buffer[4096];
  const ssize_t got = read(from, buffer, sizeof buffer);
  if (got > 0) {
    heard(buffer, static_cast<std::size_t>(got));
    return true;
  }
  return got < 0 && errno == EINTR;
}

bool StopAsked(const ChildInput &given) {
  return given.mStop != nullptr && given.mStop->load();
}

// Where the child stands, as waitpid tells this process: ended (and
// reaped), or stopped by a signal, and for how long as this process saw it.
struct ChildState {
  bool mEnded = false;
  int mStatus = 0;
  int mStopSignal = 0;
  std::chrono::steady_clock::duration mStoppedFor{0};
  std::chrono::steady_clock::time_point mLastLook = std::chrono::steady_clock::now();
};

// Takes what waitpid has to tell of the child now. Time stopped counts as
// this thread saw it pass, at most a fifth of a second a look: a look long
// after the last means this process was not running either (the whole job
// stopped), and that time is not the child's.
void LookAtChild(pid_t pid, ChildState &state) {
  int status = 0;
  while (!state.mEnded && waitpid(pid, &status, WNOHANG | WUNTRACED | WCONTINUED) == pid) {
    if (WIFSTOPPED(status)) {
      state.mStopSignal = WSTOPSIG(status);
    } else if (WIFCONTINUED(status)) {
      state.mStopSignal = 0;
      state.mStoppedFor = {};
    } else {
      state.mEnded = true;
      state.mStatus = status;
    }
  }
  const auto now = std::chrono::steady_clock::now();
  if (state.mStopSignal != 0) {
    state.mStoppedFor += std::min<std::chrono::steady_clock::duration>(
        now - state.mLastLook, std::chrono::milliseconds(200));
  }
  state.mLastLook = now;
}

// Reads what the pipe holds now, without waiting for more: a bounded
// amount, as a process the child started may write on for ever.
void ReadWhatIsThere(int from, const std::function<void(const char *, std::size_t)> &heard) {
  for (int reads = 0; from >= 0 && reads < 256; ++reads) {
    pollfd ready{from, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0 || (ready.revents & POLLIN) == 0 || !ReadSome(from, heard)) {
      return;
    }
  }
}

// Why the child is to be ended now, if it is: the deadline, the caller's
// asking, or a stop that lasted the limit.
bool EndNow(const ChildInput &given, Deadline deadline, const ChildState &state,
            ProcessResult &result) {
  if (std::chrono::steady_clock::now() >= deadline) {
    result.mTimedOut = true;
  } else if (StopAsked(given)) {
    result.mStopped = true;
  } else if (given.mStoppedLimit > 0 && state.mStopSignal != 0 &&
             state.mStoppedFor >= std::chrono::seconds(given.mStoppedLimit)) {
    result.mStoppedBy = state.mStopSignal;
  } else {
    return false;
  }
  return true;
}

// Hands the child its input and reads what it writes until it has ended,
// or kills it at the deadline, when the caller asks, or when it stays
// stopped too long. Its end is its exit: the pipes may be held open by a
// process it started, and what it wrote before its end is read from them
// then without waiting for theirs. Answers its wait status.
int Exchange(const ChildPipes &pipes, const ChildInput &given, pid_t pid, Deadline deadline,
             ProcessResult &result) {
  const InputBytes input(given);
  std::size_t written = 0;
  bool writing = input.Size() > 0;
  int output = pipes.mOutput[0];
  int errors = pipes.mErrors[0];
  const auto heardErrors = [&result](const char *bytes, std::size_t size) {
    KeepErrors(bytes, size, result);
  };
  const auto heardOutput = [&given, &result](const char *bytes, std::size_t size) {
    Heard(given, bytes, size, result);
  };
  ChildState state;
  for (LookAtChild(pid, state); !state.mEnded; LookAtChild(pid, state)) {
    if (EndNow(given, deadline, state, result)) {
      kill(pid, SIGKILL);
      int status = 0;
      waitpid(pid, &status, 0);
      return status;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    // Once both pipes have ended, the child's exit is looked for more often.
    const long long most = output >= 0 || errors >= 0 ? 100 : 2;
    const long long wait = std::max<long long>(std::min<long long>(left, most), 0);
    pollfd waitFor[3] = {
        {output, POLLIN, 0}, {errors, POLLIN, 0}, {writing ? pipes.mInput[1] : -1, POLLOUT, 0}};
    if (poll(waitFor, 3, static_cast<int>(wait)) <= 0) {
      continue;
    }
    if (waitFor[2].revents != 0) {
      writing = WriteSome(pipes.mInput[1], input, written);
    }
    if (waitFor[0].revents != 0 && !ReadSome(output, heardOutput)) {
      output = -1;
    }
    if (waitFor[1].revents != 0 && !ReadSome(errors, heardErrors)) {
      errors = -1;
    }
  }
  ReadWhatIsThere(output, heardOutput);
  ReadWhatIsThere(errors, heardErrors);
  return state.mStatus;
}

void NoteHowEnded(int status, ProcessResult &result) {
  if (WIFSIGNALED(status)) {
    const char *description = SignalDescription(WTERMSIG(status));
    result.mHowEnded = "signal " + std::to_string(WTERMSIG(status));
    if (description != nullptr) {
      result.mHowEnded += std::string(" (") + description + ")";
    }
  } else {
    result.mExited = true;
    result.mExitCode = WEXITSTATUS(status);
    result.mHowEnded = "exit status " + std::to_string(result.mExitCode);
  }
}

// A child that ends without reading all its input breaks the pipe: that is
// its verdict's business, not a signal that ends this process. SIGPIPE is
// held back in this thread while writing, and one that arose is taken.
class HoldBrokenPipe {
 public:
  HoldBrokenPipe() {
    sigemptyset(&mPipe);
    sigaddset(&mPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &mPipe, &mPrevious);
  }
  ~HoldBrokenPipe() {
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGPIPE) == 1 && sigismember(&mPrevious, SIGPIPE) == 0) {
      const timespec now{0, 0};
      sigtimedwait(&mPipe, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &mPrevious, nullptr);
  }
  HoldBrokenPipe(const HoldBrokenPipe &) = delete;
  HoldBrokenPipe &operator=(const HoldBrokenPipe &) = delete;

 private:
  sigset_t mPipe{};
  sigset_t mPrevious{};
};

long long ReadRaw(char *buffer, std::size_t size) {
  ssize_t got = 0;
  do {
    got = read(STDIN_FILENO, buffer, size);
  } while (got < 0 && errno == EINTR);
  return got;
}

}  // namespace

ProcessResult RunProcess(const std::string &program, const std::vector<std::string> &args,
                         int timeoutSeconds, const ChildInput &given) {
  ProcessResult result;
  const ExecArguments exec(program, args, given.mEnvironment, given.mThisProgram);
  ChildPipes pipes;
  if (!pipes.Make(given.mKeepErrors)) {
    result.mHowEnded = CannotStart(program, std::strerror(errno));
    return result;
  }
  const HoldBrokenPipe hold;
  fcntl(pipes.mInput[1], F_SETFL, fcntl(pipes.mInput[1], F_GETFL) | O_NONBLOCK);
  pid_t pid = 0;
  int why = 0;
  result.mStarted = StartChild(exec, pipes, pid, why);
  // The child's ends are the child's alone; the input's stays open below.
  CloseIf(pipes.mOutput[1]);
  CloseIf(pipes.mInput[0]);
  CloseIf(pipes.mErrors[1]);
  if (!result.mStarted) {
    result.mHowEnded = CannotStart(program, std::strerror(why));
    return result;
  }
  const int status = Exchange(pipes, given, pid, DeadlineIn(timeoutSeconds), result);
  if (result.mStoppedBy != 0) {
    const char *description = SignalDescription(result.mStoppedBy);
    result.mHowEnded = "stopped by signal " + std::to_string(result.mStoppedBy);
    if (description != nullptr) {
      result.mHowEnded += std::string(" (") + description + ")";
    }
  } else if (!result.mTimedOut && !result.mStopped) {
    NoteHowEnded(status, result);
  }
  // The input is held open until the child has ended: its end is the parent's.
  return result;
}

long long ReadStandardInput(char *buffer, std::size_t size) {
  return ReadRaw(buffer, size);
}

}  // namespace standin
