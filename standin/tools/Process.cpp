#include "Process.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "Signals.h"

#if defined(_WIN32)
#include <windows.h>

#include "Utf8.h"
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#endif

namespace standin {

namespace {

using Deadline = std::chrono::steady_clock::time_point;

// The moment the watchdog ends the child, or never for a timeout of 0.
Deadline DeadlineIn(int timeoutSeconds) {
  return timeoutSeconds > 0
             ? std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds)
             : Deadline::max();
}

// Output as it arrives: told to whoever listens, else kept.
void Heard(const ChildInput &given, const char *bytes, std::size_t size, ProcessResult &result) {
  if (given.mOnOutput) {
    given.mOnOutput(std::string(bytes, size));
  } else {
    result.mOutput.append(bytes, size);
  }
}

}  // namespace

#if defined(_WIN32)

namespace {

// Quotes an argument the way the C runtime splits a command line.
std::string QuoteArgument(const std::string &argument) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

// The job every child runs in: the system kills them all when the last
// handle to it closes, which is when this process ends, however it ends.
HANDLE JobForChildren() {
  static const HANDLE job = [] {
    HANDLE created = CreateJobObjectW(nullptr, nullptr);
    if (created != nullptr) {
      JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
      limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
      SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    return created;
  }();
  return job;
}

// This process's environment with entry added, as CreateProcessW takes it.
std::wstring EnvironmentWith(const std::string &entry) {
  std::wstring block;
  wchar_t *strings = GetEnvironmentStringsW();
  for (const wchar_t *at = strings; at != nullptr && *at != L'\0'; at += wcslen(at) + 1) {
    block.append(at, wcslen(at) + 1);
  }
  FreeEnvironmentStringsW(strings);
  if (!entry.empty()) {
    block += WideFromUtf8(entry);
    block += L'\0';
  }
  block += L'\0';
  return block;
}

// An inheritable copy of this process's standard error, for one child; null
// when there is none.
HANDLE InheritableError() {
  HANDLE copy = nullptr;
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error == nullptr || error == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), error, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return copy;
}

// The child inherits the handles listed and no other, whatever other
// threads are starting at the same moment.
struct InheritList {
  std::vector<HANDLE> mHandles;
  std::vector<char> mStorage;
  LPPROC_THREAD_ATTRIBUTE_LIST mList = nullptr;

  explicit InheritList(std::vector<HANDLE> handles) : mHandles(std::move(handles)) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    mStorage.resize(size);
    auto *list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(mStorage.data());
    if (InitializeProcThreadAttributeList(list, 1, 0, &size)) {
      mList = list;
      UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, mHandles.data(),
                                mHandles.size() * sizeof(HANDLE), nullptr, nullptr);
    }
  }
  ~InheritList() {
    if (mList != nullptr) {
      DeleteProcThreadAttributeList(mList);
    }
  }
  InheritList(const InheritList &) = delete;
  InheritList &operator=(const InheritList &) = delete;
};

// Starts the program suspended with its standard input and output on the
// pipe ends given, puts it in the job, then lets it run.
bool StartChild(const std::string &program, const std::vector<std::string> &args,
                const std::string &environment, HANDLE input, HANDLE output,
                PROCESS_INFORMATION &process) {
  std::string commandLine = QuoteArgument(program);
  for (const std::string &argument : args) {
    commandLine += " " + QuoteArgument(argument);
  }
  std::wstring wideCommandLine = WideFromUtf8(commandLine);
  std::wstring block = EnvironmentWith(environment);
  const HANDLE error = InheritableError();
  std::vector<HANDLE> handles{input, output};
  if (error != nullptr) {
    handles.push_back(error);
  }
  const InheritList inherit(handles);
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input;
  startup.StartupInfo.hStdOutput = output;
  startup.StartupInfo.hStdError = error;
  startup.lpAttributeList = inherit.mList;
  const DWORD flags = CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT |
                      (inherit.mList != nullptr ? EXTENDED_STARTUPINFO_PRESENT : 0);
  const bool started =
      CreateProcessW(WideFromUtf8(program).c_str(), wideCommandLine.data(), nullptr, nullptr, TRUE,
                     flags, block.data(), nullptr, &startup.StartupInfo, &process) != 0;
  if (error != nullptr) {
    CloseHandle(error);
  }
  if (!started) {
    return false;
  }
  const HANDLE job = JobForChildren();
  if (job != nullptr) {
    AssignProcessToJobObject(job, process.hProcess);
  }
  ResumeThread(process.hThread);
  return true;
}

// Reads what the child writes until it ends, or ends it at the deadline.
void CollectUntilExit(HANDLE readEnd, HANDLE child, Deadline deadline, const ChildInput &given,
                      ProcessResult &result) {
  char buffer[4096];
  for (;;) {
    DWORD available = 0;
    while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
      DWORD got = 0;
      if (!ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) || got == 0) {
        break;
      }
      Heard(given, buffer, got, result);
    }
    if (WaitForSingleObject(child, 20) == WAIT_OBJECT_0) {
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      TerminateProcess(child, 0xDEAD);
      WaitForSingleObject(child, INFINITE);
      result.mTimedOut = true;
      break;
    }
  }
  DWORD got = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    Heard(given, buffer, got, result);
  }
}

void NoteHowEnded(HANDLE child, ProcessResult &result) {
  DWORD exitCode = 0;
  GetExitCodeProcess(child, &exitCode);
  if (result.mTimedOut) {
    return;
  }
  if (exitCode >= 0xC0000000u) {
    char text[64];
    std::snprintf(text, sizeof text, "exception 0x%08lX", static_cast<unsigned long>(exitCode));
    result.mHowEnded = text;
  } else {
    result.mExited = true;
    result.mExitCode = static_cast<int>(exitCode);
    result.mHowEnded = "exit status " + std::to_string(exitCode);
  }
}

void WriteAll(HANDLE to, const std::string &bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    DWORD wrote = 0;
    const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    if (!WriteFile(to, bytes.data() + done, size, &wrote, nullptr) || wrote == 0) {
      return;  // the child ended without reading it all: its verdict says why
    }
    done += wrote;
  }
}

// A pipe whose end for the child (read or write) alone is inheritable.
bool MakePipe(HANDLE &readEnd, HANDLE &writeEnd, bool childReads) {
  if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0)) {
    return false;
  }
  SetHandleInformation(childReads ? readEnd : writeEnd, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return true;
}

long long ReadRaw(char *buffer, std::size_t size) {
  DWORD got = 0;
  if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, static_cast<DWORD>(size), &got, nullptr)) {
    return -1;
  }
  return got;
}

}  // namespace

ProcessResult RunProcess(const std::string &program, const std::vector<std::string> &args,
                         int timeoutSeconds, const ChildInput &given) {
  ProcessResult result;
  HANDLE outRead = nullptr;
  HANDLE outWrite = nullptr;
  HANDLE inRead = nullptr;
  HANDLE inWrite = nullptr;
  if (!MakePipe(outRead, outWrite, false)) {
    return result;
  }
  if (!MakePipe(inRead, inWrite, true)) {
    CloseHandle(outRead);
    CloseHandle(outWrite);
    return result;
  }
  PROCESS_INFORMATION process{};
  const bool started = StartChild(program, args, given.mEnvironment, inRead, outWrite, process);
  CloseHandle(outWrite);
  CloseHandle(inRead);
  if (started) {
    result.mStarted = true;
    // The input goes from a thread of its own while the output is read here.
    std::thread writer([inWrite, &given]() { WriteAll(inWrite, given.mInput); });
    const Deadline deadline = DeadlineIn(timeoutSeconds);
    CollectUntilExit(outRead, process.hProcess, deadline, given, result);
    writer.join();
    NoteHowEnded(process.hProcess, result);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(inWrite);
  CloseHandle(outRead);
  return result;
}

#else

namespace {

// Every descriptor made here closes on exec, so that a child started by
// another thread at the same moment inherits none of them.
bool MakePipe(int ends[2]) {
  return pipe2(ends, O_CLOEXEC) == 0;
}

// What execve takes, made before fork: the child may only call what is
// safe between fork and exec in a threaded process.
struct ExecArguments {
  std::vector<std::string> mEnvironment;
  std::vector<char *> mArgv;
  std::vector<char *> mEnvp;

  ExecArguments(const std::string &program, const std::vector<std::string> &args,
                const std::string &entry) {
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

// The child between fork and exec: dies with its parent, takes its input
// and output, and reports a failed exec on the status pipe.
[[noreturn]] void BecomeChild(const ExecArguments &exec, pid_t parent, int input, int output,
                              int status) {
#if defined(__linux__)
  // A parent that ended before this call is no longer the parent.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
    _exit(127);
  }
#else
  (void)parent;
#endif
  if (dup2(input, STDIN_FILENO) >= 0 && dup2(output, STDOUT_FILENO) >= 0) {
    execve(exec.mArgv[0], exec.mArgv.data(), exec.mEnvp.data());
  }
  const int why = errno;
  (void)!write(status, &why, sizeof why);
  _exit(127);
}

// Starts the program with its standard input and output on the pipe ends.
bool StartChild(const ExecArguments &exec, int input, int output, pid_t &pid) {
  int status[2];
  if (!MakePipe(status)) {
    return false;
  }
  const pid_t parent = getpid();
  pid = fork();
  if (pid == 0) {
    BecomeChild(exec, parent, input, output, status[1]);
  }
  close(status[1]);
  int why = 0;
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

// Writes what the pipe takes of the rest of the input; false once the child
// will take no more.
bool WriteSome(int to, const std::string &input, std::size_t &written) {
  const ssize_t wrote = write(to, input.data() + written, input.size() - written);
  if (wrote < 0) {
    return errno == EINTR || errno == EAGAIN;
  }
  written += static_cast<std::size_t>(wrote);
  return written < input.size();
}

// Hands the child its input and reads what it writes until it closes its
// output, or kills it at the deadline.
void Exchange(int inputEnd, const ChildInput &given, int outputEnd, pid_t pid, Deadline deadline,
              ProcessResult &result) {
  const std::string &input = given.mInput;
  char buffer[4096];
  std::size_t written = 0;
  bool writing = !input.empty();
  for (bool open = true; open;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      kill(pid, SIGKILL);
      result.mTimedOut = true;
      return;
    }
    pollfd waitFor[2] = {{outputEnd, POLLIN, 0}, {writing ? inputEnd : -1, POLLOUT, 0}};
    if (poll(waitFor, 2, static_cast<int>(left < 100 ? left : 100)) <= 0) {
      continue;
    }
    if (waitFor[1].revents != 0) {
      writing = WriteSome(inputEnd, input, written);
    }
    if (waitFor[0].revents != 0) {
      const ssize_t got = read(outputEnd, buffer, sizeof buffer);
      if (got > 0) {
        Heard(given, buffer, static_cast<std::size_t>(got), result);
      } else if (got == 0 || errno != EINTR) {
        open = false;  // end of output: the child is ending
      }
    }
  }
}

// The output is closed; the child may still be running (it closed stdout
// early or forked): the watchdog keeps counting.
int WaitForExit(pid_t pid, Deadline deadline, ProcessResult &result) {
  int status = 0;
  while (!result.mTimedOut) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      return status;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      result.mTimedOut = true;
      break;
    }
    usleep(2000);
  }
  waitpid(pid, &status, 0);
  return status;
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
  const ExecArguments exec(program, args, given.mEnvironment);
  int output[2];
  int input[2];
  if (!MakePipe(output)) {
    return result;
  }
  if (!MakePipe(input)) {
    close(output[0]);
    close(output[1]);
    return result;
  }
  const HoldBrokenPipe hold;
  fcntl(input[1], F_SETFL, fcntl(input[1], F_GETFL) | O_NONBLOCK);
  pid_t pid = 0;
  result.mStarted = StartChild(exec, input[0], output[1], pid);
  close(output[1]);
  close(input[0]);
  if (result.mStarted) {
    const Deadline deadline = DeadlineIn(timeoutSeconds);
    Exchange(input[1], given, output[0], pid, deadline, result);
    const int status = WaitForExit(pid, deadline, result);
    if (!result.mTimedOut) {
      NoteHowEnded(status, result);
    }
  }
  // Held open until the child has ended: its end is the parent's.
  close(input[1]);
  close(output[0]);
  return result;
}

#endif

long long ReadStandardInput(char *buffer, std::size_t size) {
  return ReadRaw(buffer, size);
}

void EndWhenInputEnds() {
  std::thread([]() {
    char buffer[256];
    while (ReadRaw(buffer, sizeof buffer) > 0) {
    }
    std::_Exit(2);
  }).detach();
}

}  // namespace standin
