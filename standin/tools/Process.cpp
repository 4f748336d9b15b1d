#include "Process.h"

#include <chrono>
#include <cstdio>

#if defined(_WIN32)
#include <windows.h>
#else
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace standin {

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

using Deadline = std::chrono::steady_clock::time_point;

// Starts the program with its standard output on writeEnd.
bool StartChild(const std::string &program, const std::vector<std::string> &args, HANDLE writeEnd,
                PROCESS_INFORMATION &process) {
  std::string commandLine = QuoteArgument(program);
  for (const std::string &argument : args) {
    commandLine += " " + QuoteArgument(argument);
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  return CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &process) != 0;
}

// Reads what the child writes until it ends, or ends it at the deadline.
void CollectUntilExit(HANDLE readEnd, HANDLE child, Deadline deadline, ProcessResult &result) {
  char buffer[4096];
  for (;;) {
    DWORD available = 0;
    while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
      DWORD got = 0;
      if (!ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) || got == 0) {
        break;
      }
      result.mOutput.append(buffer, got);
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
    result.mOutput.append(buffer, got);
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

}  // namespace

ProcessResult RunProcess(const std::string &program, const std::vector<std::string> &args,
                         int timeoutSeconds) {
  ProcessResult result;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
    return result;
  }
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  PROCESS_INFORMATION process{};
  const bool started = StartChild(program, args, writeEnd, process);
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    return result;
  }
  result.mStarted = true;
  const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  CollectUntilExit(readEnd, process.hProcess, deadline, result);
  NoteHowEnded(process.hProcess, result);
  CloseHandle(readEnd);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return result;
}

#else

namespace {

using Deadline = std::chrono::steady_clock::time_point;

// Starts the program with its standard output on the pipe's write end.
bool StartChild(const std::string &program, const std::vector<std::string> &args,
                const int pipeEnds[2], pid_t &pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  std::vector<char *> argv;
  argv.push_back(const_cast<char *>(program.c_str()));
  for (const std::string &argument : args) {
    argv.push_back(const_cast<char *>(argument.c_str()));
  }
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0;
}

// Reads what the child writes until it closes its output, or kills it at
// the deadline.
void CollectOutput(int readEnd, pid_t pid, Deadline deadline, ProcessResult &result) {
  char buffer[4096];
  for (bool open = true; open;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      kill(pid, SIGKILL);
      result.mTimedOut = true;
      return;
    }
    pollfd waitFor{readEnd, POLLIN, 0};
    if (poll(&waitFor, 1, static_cast<int>(left < 100 ? left : 100)) > 0) {
      const ssize_t got = read(readEnd, buffer, sizeof buffer);
      if (got > 0) {
        result.mOutput.append(buffer, static_cast<std::size_t>(got));
      } else {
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
    result.mHowEnded = std::string("signal ") + std::to_string(WTERMSIG(status)) + " (" +
                       strsignal(WTERMSIG(status)) + ")";
  } else {
    result.mExited = true;
    result.mExitCode = WEXITSTATUS(status);
    result.mHowEnded = "exit status " + std::to_string(result.mExitCode);
  }
}

}  // namespace

ProcessResult RunProcess(const std::string &program, const std::vector<std::string> &args,
                         int timeoutSeconds) {
  ProcessResult result;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    return result;
  }
  pid_t pid = 0;
  const bool started = StartChild(program, args, pipeEnds, pid);
  close(pipeEnds[1]);
  if (!started) {
    close(pipeEnds[0]);
    return result;
  }
  result.mStarted = true;
  const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  CollectOutput(pipeEnds[0], pid, deadline, result);
  close(pipeEnds[0]);
  const int status = WaitForExit(pid, deadline, result);
  if (!result.mTimedOut) {
    NoteHowEnded(status, result);
  }
  return result;
}

#endif

}  // namespace standin
