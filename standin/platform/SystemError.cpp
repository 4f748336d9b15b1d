#include "SystemError.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>

#include "Utf8.h"
#endif

namespace standin {

std::string FilledInserts(const std::string &message, const std::string &name) {
  if (name.empty()) {
    return message;
  }
  std::string filled;
  std::size_t at = 0;
  while (at < message.size()) {
    const bool insert =
        message.compare(at, 2, "%1") == 0 &&
        (at + 2 == message.size() || message[at + 2] < '0' || message[at + 2] > '9');
    if (!insert) {
      filled += message[at++];
      continue;
    }
    filled += name;
    at += 2;
    // "%1!s!": the printf format the insert would have taken.
    if (at < message.size() && message[at] == '!') {
      const std::size_t end = message.find('!', at + 1);
      at = end != std::string::npos ? end + 1 : at;
    }
  }
  return filled;
}

std::string LastSystemError(const std::string &about) {
#if defined(_WIN32)
  const DWORD code = GetLastError();
  wchar_t *text = nullptr;
  // The wide text: the narrow one is in the ANSI code page, which is not
  // UTF-8 and on a German or Japanese system holds its letters as such.
  FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
  std::string message = text != nullptr ? Utf8FromWide(text) : std::string();
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(code) : FilledInserts(message, about);
#else
  (void)about;
  const int code = errno;
  const char *message = std::strerror(code);
  return message != nullptr && *message != '\0' ? message : "error " + std::to_string(code);
#endif
}

}  // namespace standin
