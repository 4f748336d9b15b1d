#include "Console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "Utf8.h"

namespace standin {

std::vector<std::string> ProgramArguments(int argc, char **argv) {
  int count = 0;
  wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide != nullptr) {
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
      arguments.push_back(Utf8FromWide(wide[i]));
    }
    LocalFree(wide);
    // "/?" is how a Windows user asks a program for its help; after "--"
    // it is a name like any other.
    for (std::size_t i = 1; i < arguments.size() && arguments[i] != "--"; ++i) {
      if (arguments[i] == "/?") {
        arguments[i] = "--help";
      }
    }
    return arguments;
  }
  return {argv, argv + argc};
}

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

long long WriteToDescriptor(int descriptor, const char *bytes, std::size_t size) noexcept {
  // The C runtime's write takes an unsigned count: a large one in pieces.
  const unsigned chunk = size > 65536 ? 65536 : static_cast<unsigned>(size);
  const int written = _write(descriptor, bytes, chunk);
  if (written < 0) {
    // A pipe being closed, closed, or with no reader left at all: the C
    // runtime says EINVAL, where it is the broken pipe it is elsewhere.
    const DWORD code = GetLastError();
    if (code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE || code == ERROR_PIPE_NOT_CONNECTED) {
      errno = EPIPE;
    }
  }
  return written;
}

bool ErrorIsTerminal() {
  return _isatty(_fileno(stderr)) != 0;
}

std::size_t TerminalColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info) != 0) {
    return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
  }
  return 80;
}

namespace {

std::atomic<InterruptAction> sAction{nullptr};

BOOL WINAPI OnConsoleBreak(DWORD /*event*/) {
  if (const InterruptAction action = sAction.load()) {
    action();
  }
  return FALSE;  // the system's own handling follows: the program ends
}

}  // namespace

void RunOnInterrupt(InterruptAction action, bool on) {
  if (on) {
    sAction = action;
  }
  SetConsoleCtrlHandler(OnConsoleBreak, on ? TRUE : FALSE);
}

}  // namespace standin
