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
#include "Utf8Text.h"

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

namespace {

// A console shows text in its own code page: what the program writes there
// goes through the wide-character call, each descriptor with what its last
// write cut short of a character. A descriptor's pieces are taken by one
// writer at a time; another at once (an interrupt, a crash report) writes
// without them rather than wait.
struct ConsolePieces {
  std::atomic<int> mDescriptor{-1};
  std::atomic_flag mBusy = ATOMIC_FLAG_INIT;
  Utf16Pieces mPieces;
};
ConsolePieces sConsoles[4];

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

ConsolePieces *PiecesOf(int descriptor) {
  for (ConsolePieces &console : sConsoles) {
    int expected = -1;
    if (console.mDescriptor.load() == descriptor ||
        console.mDescriptor.compare_exchange_strong(expected, descriptor)) {
      return &console;
    }
  }
  return nullptr;
}

long long WriteToConsole(HANDLE console, int descriptor, const char *bytes, std::size_t size) {
  const std::size_t taken = size < Utf16Pieces::kMostBytes ? size : Utf16Pieces::kMostBytes;
  char16_t units[Utf16Pieces::kMostUnits];
  ConsolePieces *pieces = PiecesOf(descriptor);
  std::size_t count = 0;
  if (pieces != nullptr && !pieces->mBusy.test_and_set()) {
    count = pieces->mPieces.Convert(bytes, taken, units);
    pieces->mBusy.clear();
  } else {
    count = Utf16Pieces().Convert(bytes, taken, units);
  }
  wchar_t wide[Utf16Pieces::kMostUnits];
  for (std::size_t i = 0; i < count; ++i) {
    wide[i] = static_cast<wchar_t>(units[i]);
  }
  for (std::size_t done = 0; done < count;) {
    DWORD written = 0;
    if (WriteConsoleW(console, wide + done, static_cast<DWORD>(count - done), &written, nullptr) ==
            0 ||
        written == 0) {
      errno = EIO;
      return -1;
    }
    done += written;
  }
  return static_cast<long long>(taken);
}

}  // namespace

long long WriteToDescriptor(int descriptor, const char *bytes, std::size_t size) noexcept {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  if (IsConsole(handle)) {
    return WriteToConsole(handle, descriptor, bytes, size);
  }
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

// A console, not merely a character device: the NUL device is one too.
bool ErrorIsTerminal() {
  return IsConsole(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr))));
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
