// Windows speaks UTF-16 to its wide-character calls; the stand-in host keeps
// every path and argument in UTF-8 and converts at the call.
#pragma once

#include <filesystem>
#include <string>

#if defined(_WIN32)
#include <windows.h>

namespace standin {

inline std::wstring WideFromUtf8(const std::string &text) {
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

inline std::string Utf8FromWide(const std::wstring &wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}

inline std::filesystem::path PathFromUtf8(const std::string &path) {
  return {WideFromUtf8(path)};
}

}  // namespace standin
#else
namespace standin {

// The path a UTF-8 name stands for, on either system.
inline std::filesystem::path PathFromUtf8(const std::string &path) {
  return {path};
}

}  // namespace standin
#endif
