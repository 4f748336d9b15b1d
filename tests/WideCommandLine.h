// A command line for CreateProcessW built from arguments, quoted so that
// the child's CommandLineToArgvW reads each back as it was. For the test
// programs that start another one on Windows.
#pragma once

#include <string>

// One argument as CommandLineToArgvW reads it back.
inline std::wstring Quoted(const wchar_t *argument) {
  std::wstring quoted = L"\"";
  std::size_t slashes = 0;
  for (const wchar_t *at = argument; *at != L'\0'; ++at) {
    if (*at == L'\\') {
      ++slashes;
      continue;
    }
    quoted.append(*at == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    quoted += *at;
  }
  quoted.append(slashes * 2, L'\\');
  return quoted + L"\"";
}

// arguments[from] to arguments[count - 1], each quoted, between blanks.
inline std::wstring CommandLine(wchar_t **arguments, int from, int count) {
  std::wstring line;
  for (int i = from; i < count; ++i) {
    line += (i > from ? L" " : L"") + Quoted(arguments[i]);
  }
  return line;
}
