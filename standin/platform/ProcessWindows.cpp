#include "Process.h"

#include <thread>

#include <windows.h>

#include "ProcessParts.h"
#include "SystemError.h"
#include "Utf8.h"

namespace standin {

using child_process::CannotStart;
using child_process::Deadline;
using child_process::DeadlineIn;
using child_process::Heard;
using child_process::KeepErrors;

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

// Starts the program suspended with its standard streams on the handles
// given (error null: this process's own), puts it in the job, then lets it
// run.
bool StartChild(const std::string &program, const std::vector<std::string> &args,
                const std::string &environment, HANDLE input, HANDLE output, HANDLE errors,
                PROCESS_INFORMATION &process) {
  std::string commandLine = QuoteArgument(program);
  for (const std::string &argument : args) {
    commandLine += " " + QuoteArgument(argument);
  }
  std::wstring wideCommandLine = WideFromUtf8(commandLine);
  std::wstring block = EnvironmentWith(environment);
  const HANDLE error = errors != nullptr ? errors : InheritableError();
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
  const DWORD why = GetLastError();
  if (error != nullptr && error != errors) {
    CloseHandle(error);
  }
  if (!started) {
    SetLastError(why);
    return false;
  }
  const HANDLE job = child_process::ChildrenJob();
  if (job != nullptr) {
    AssignProcessToJobObject(job, process.hProcess);
  }
  ResumeThread(process.hThread);
  return true;
}

// Reads what a pipe holds now, without waiting.
void ReadReady(HANDLE from, const std::function<void(const char *, std::size_t)> &heard) {
  char buffer[4096];
  DWORD available = 0;
  while (from != nullptr && PeekNamedPipe(from, nullptr, 0, nullptr, &available, nullptr) &&
         available > 0) {
    DWORD got = 0;
    if (!ReadFile(from, buffer, sizeof buffer, &got, nullptr) || got == 0) {
      break;
    }
    heard(buffer, got);
  }
}

// Reads what the child writes until it ends (not until its pipes end), or
// ends it at the deadline or when the caller asks.
void CollectUntilExit(HANDLE outputEnd, HANDLE errorsEnd, HANDLE child, Deadline deadline,
                      const ChildInput &given, ProcessResult &result) {
  const auto heardOutput = [&given, &result](const char *bytes, std::size_t size) {
    Heard(given, bytes, size, result);
  };
  const auto heardErrors = [&result](const char *bytes, std::size_t size) {
    KeepErrors(bytes, size, result);
  };
  for (;;) {
    ReadReady(outputEnd, heardOutput);
    ReadReady(errorsEnd, heardErrors);
    if (WaitForSingleObject(child, 20) == WAIT_OBJECT_0) {
      break;
    }
    const bool stop = given.mStop != nullptr && given.mStop->load();
    if (stop || std::chrono::steady_clock::now() > deadline) {
      TerminateProcess(child, 0xDEAD);
      WaitForSingleObject(child, INFINITE);
      (stop ? result.mStopped : result.mTimedOut) = true;
      break;
    }
  }
  // What the child wrote is in the pipes now that it has ended: read what
  // they hold, and wait for no end. Another process may hold a pipe's
  // write end open for long after (one the system starts at a crash, such
  // as a debugger, inherits the child's handles), and must not hold this one.
  ReadReady(outputEnd, heardOutput);
  ReadReady(errorsEnd, heardErrors);
}

void NoteHowEnded(HANDLE child, ProcessResult &result) {
  DWORD exitCode = 0;
  GetExitCodeProcess(child, &exitCode);
  if (result.mTimedOut || result.mStopped) {
    return;
  }
  // An exception's code, error (0xC...) or warning (0x8..., a breakpoint).
  if (exitCode >= 0x80000000u) {
    char text[64];
    std::snprintf(text, sizeof text, "exception 0x%08lX", static_cast<unsigned long>(exitCode));
    result.mHowEnded = text;
  } else {
    result.mExited = true;
    result.mExitCode = static_cast<int>(exitCode);
    result.mHowEnded = "exit status " + std::to_string(exitCode);
  }
}

bool WriteAll(HANDLE to, const std::string &bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    DWORD wrote = 0;
    const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    if (!WriteFile(to, bytes.data() + done, size, &wrote, nullptr) || wrote == 0) {
      return false;  // the child ended without reading it all: its verdict says why
    }
    done += wrote;
  }
  return true;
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

// The pipes of one child, closed when dropped; errors only when kept.
struct ChildPipes {
  HANDLE mInRead = nullptr, mInWrite = nullptr;
  HANDLE mOutRead = nullptr, mOutWrite = nullptr;
  HANDLE mErrRead = nullptr, mErrWrite = nullptr;
  ChildPipes() = default;
  ChildPipes(const ChildPipes &) = delete;
  ChildPipes &operator=(const ChildPipes &) = delete;
  ~ChildPipes() {
    for (HANDLE *end : {&mInRead, &mInWrite, &mOutRead, &mOutWrite, &mErrRead, &mErrWrite}) {
      CloseIf(*end);
    }
  }
  static void CloseIf(HANDLE &end) {
    if (end != nullptr) {
      CloseHandle(end);
      end = nullptr;
    }
  }
  bool Make(bool keepErrors) {
    return MakePipe(mOutRead, mOutWrite, false) && MakePipe(mInRead, mInWrite, true) &&
           (!keepErrors || MakePipe(mErrRead, mErrWrite, false));
  }
};

}  // namespace

ProcessResult RunProcess(const std::string &program, const std::vector<std::string> &args,
                         int timeoutSeconds, const ChildInput &given) {
  ProcessResult result;
  ChildPipes pipes;
  if (!pipes.Make(given.mKeepErrors)) {
    result.mHowEnded = CannotStart(program, LastSystemError(program));
    return result;
  }
  PROCESS_INFORMATION process{};
  const bool started = StartChild(program, args, given.mEnvironment, pipes.mInRead, pipes.mOutWrite,
                                  pipes.mErrWrite, process);
  const std::string why = started ? std::string() : LastSystemError(program);
  ChildPipes::CloseIf(pipes.mOutWrite);
  ChildPipes::CloseIf(pipes.mInRead);
  ChildPipes::CloseIf(pipes.mErrWrite);
  if (!started) {
    result.mHowEnded = CannotStart(program, why);
    return result;
  }
  result.mStarted = true;
  // The input goes from a thread of its own while the output is read here.
  const HANDLE inWrite = pipes.mInWrite;
  std::thread writer([inWrite, &given]() {
    if (WriteAll(inWrite, given.mInput) && given.mMoreInput != nullptr) {
      WriteAll(inWrite, *given.mMoreInput);
    }
  });
  const Deadline deadline = DeadlineIn(timeoutSeconds);
  CollectUntilExit(pipes.mOutRead, pipes.mErrRead, process.hProcess, deadline, given, result);
  writer.join();
  NoteHowEnded(process.hProcess, result);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // The input is held open until the child has ended: its end is the parent's.
  return result;
}

long long ReadStandardInput(char *buffer, std::size_t size) {
  return ReadRaw(buffer, size);
}

}  // namespace standin
