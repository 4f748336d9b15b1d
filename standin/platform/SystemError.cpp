#include "SystemError.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace standin {

std::string LastSystemError() {
#if defined(_WIN32)
  const DWORD code = GetLastError();
  char text[512] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 sizeof text, nullptr);
  std::string message(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(code) : message;
#else
  const int code = errno;
  const char *message = std::strerror(code);
  return message != nullptr && *message != '\0' ? message : "error " + std::to_string(code);
#endif
}

}  // namespace standin
