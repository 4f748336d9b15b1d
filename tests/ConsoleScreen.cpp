// Runs a program on a console of its own and prints what the console then
// shows, as UTF-8: "console_screen PROGRAM ARGS...". Standard output and
// error are the console; its answer is the program's exit status. It shows
// what a person at a Windows console reads, where a program's bytes are
// taken in the console's code page unless it writes wide characters.
//
// A pseudo console has no window, so it works with no display (under Wine
// too). The program runs within a second copy of this one, started on the
// pseudo console, which can read the screen back: the first keeps the
// pseudo console's own output drained and prints what the second read.
// Windows alone.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "WideCommandLine.h"

namespace {

constexpr COORD kScreen = {160, 60};
constexpr const wchar_t *kInside = L"--inside";

std::string Utf8(const std::wstring &wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}

// Inside the pseudo console: runs the program with the console as its
// standard output and error, then writes the screen's lines, up to the
// cursor's, each without the blanks after it, to the file named.
int Inside(wchar_t **arguments, int count) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherited, OPEN_EXISTING, 0, nullptr);
  const HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherited, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE || nothing == INVALID_HANDLE_VALUE) {
    return 126;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nothing;
  startup.hStdOutput = console;
  startup.hStdError = console;
  std::wstring line = CommandLine(arguments, 3, count);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return 127;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(console, &info);
  std::string screen;
  for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
    std::wstring cells(static_cast<std::size_t>(info.dwSize.X), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(console, cells.data(), static_cast<DWORD>(cells.size()),
                                COORD{0, row}, &read);
    cells.resize(read);
    cells.erase(cells.find_last_not_of(L' ') + 1);
    if (row < info.dwCursorPosition.Y || !cells.empty()) {
      screen += Utf8(cells) + "\n";
    }
  }
  FILE *file = _wfopen(arguments[2], L"wb");
  if (file == nullptr) {
    return 126;
  }
  std::fwrite(screen.data(), 1, screen.size(), file);
  std::fclose(file);
  return static_cast<int>(status);
}

// Starts this program again, inside a pseudo console, and prints the
// screen it read.
int Outside(wchar_t **arguments, int count) {
  HANDLE inRead = nullptr;
  HANDLE inWrite = nullptr;
  HANDLE outRead = nullptr;
  HANDLE outWrite = nullptr;
  HPCON pseudo = nullptr;
  if (!CreatePipe(&inRead, &inWrite, nullptr, 0) || !CreatePipe(&outRead, &outWrite, nullptr, 0) ||
      CreatePseudoConsole(kScreen, inRead, outWrite, 0, &pseudo) != S_OK) {
    return 125;
  }
  // The pseudo console's rendering of the screen, unread, would fill its
  // pipe and stop it.
  std::thread drain([outRead] {
    char ignored[4096];
    DWORD read = 0;
    while (ReadFile(outRead, ignored, sizeof ignored, &read, nullptr) && read > 0) {
    }
  });
  wchar_t folder[MAX_PATH];
  wchar_t screenFile[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  GetTempFileNameW(folder, L"scr", 0, screenFile);
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> list(size);
  auto *attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list.data());
  InitializeProcThreadAttributeList(attributes, 1, 0, &size);
  UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, pseudo,
                            sizeof pseudo, nullptr, nullptr);
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.lpAttributeList = attributes;
  std::wstring line = Quoted(arguments[0]) + L" " + kInside + L" " + Quoted(screenFile) + L" " +
                      CommandLine(arguments, 1, count);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, EXTENDED_STARTUPINFO_PRESENT,
                      nullptr, nullptr, &startup.StartupInfo, &process)) {
    return 127;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  ClosePseudoConsole(pseudo);
  CloseHandle(outWrite);
  drain.join();
  _setmode(_fileno(stdout), _O_BINARY);
  FILE *file = _wfopen(screenFile, L"rb");
  if (file != nullptr) {
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
      std::fwrite(buffer, 1, read, stdout);
    }
    std::fclose(file);
  }
  DeleteFileW(screenFile);
  std::fflush(stdout);
  return static_cast<int>(status);
}

}  // namespace

int main() {
  int count = 0;
  wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count < 2) {
    return 125;
  }
  if (count >= 4 && std::wstring(arguments[1]) == kInside) {
    return Inside(arguments, count);
  }
  return Outside(arguments, count);
}
