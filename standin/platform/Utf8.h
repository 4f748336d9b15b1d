// Windows speaks UTF-16 to its wide-character calls; the stand-in host keeps
// every path and argument in UTF-8 and converts at the call.
#pragma once

#include <filesystem>
#include <string>

#if defined(_WIN32)
#include <windows.h>

#include "Utf8Text.h"

namespace standin {

// A name of the system's holds any UTF-16, paired surrogates or not: each
// unpaired one is kept as the three bytes UTF-8 would give it, so that the
// name opens again as itself and shows marked as no valid UTF-8.
inline std::wstring WideFromUtf8(const std::string &text) {
  const std::u16string wide = Utf16FromUtf8(text);
  return {wide.begin(), wide.end()};
}

inline std::string Utf8FromWide(const std::wstring &wide) {
  return Utf8FromUtf16(std::u16string(wide.begin(), wide.end()));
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
