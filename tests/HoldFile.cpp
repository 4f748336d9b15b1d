// Holds a file open with no sharing, as another program writing it does,
// while it runs a program: "hold_file FILE PROGRAM ARGS...";
// "hold_file --share-read FILE PROGRAM ARGS..." lets others read it while
// it is open for writing, as a program that copies it may. Its answer is
// the program's exit status, and the program's output is its own. Windows
// alone: elsewhere an open file does not keep others out.
#include <windows.h>

#include <string>

#include "WideCommandLine.h"

int main() {
  int count = 0;
  wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  const int first =
      arguments != nullptr && count > 1 && wcscmp(arguments[1], L"--share-read") == 0 ? 2 : 1;
  if (arguments == nullptr || count < first + 2) {
    return 125;
  }
  const HANDLE held =
      CreateFileW(arguments[first], GENERIC_READ | GENERIC_WRITE, first == 2 ? FILE_SHARE_READ : 0,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    return 126;
  }
  std::wstring line = CommandLine(arguments, first + 1, count);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  for (const HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return 127;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(held);
  return static_cast<int>(status);
}
