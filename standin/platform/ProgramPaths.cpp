#include "ProgramPaths.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>

#if defined(_WIN32)
#include <windows.h>

#include "Utf8.h"
#else
#include <unistd.h>
#endif

namespace standin {

#if defined(_WIN32)
std::string ProgramPath() {
  std::wstring buffer(32768, L'\0');
  const DWORD length =
      GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  buffer.resize(length);
  return Utf8FromWide(buffer);
}
#else
std::string ProgramPath() {
  char buffer[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}
#endif

namespace {

// A path held in UTF-8 as the file system takes it (UTF-16 on Windows).
std::filesystem::path FileSystemPath(const std::string &path) {
#if defined(_WIN32)
  return {WideFromUtf8(path)};
#else
  return {path};
#endif
}

}  // namespace

std::string ProgramFolder() {
  const std::string path = ProgramPath();
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

#ifndef TARVOCK_MODULE_FROM_PROGRAM
#define TARVOCK_MODULE_FROM_PROGRAM "../lib/tarvock/plugins"
#endif
#ifndef TARVOCK_ARCHIVE_MODULE_FROM_PROGRAM
#define TARVOCK_ARCHIVE_MODULE_FROM_PROGRAM "../plugins"
#endif

std::string DefaultModulePath() {
#if defined(_WIN32)
  constexpr const char *kModuleFile = "tarvock.dll";
  constexpr char kSeparator = '\\';
#else
  constexpr const char *kModuleFile = "tarvock.so";
  constexpr char kSeparator = '/';
#endif
  std::string beside = ProgramFolder() + kModuleFile;
  // Where an install puts the module, and where the archive has it, from
  // the program's folder. The relative paths are written with '/'; on
  // Windows they are shown with the system's own separator, as the
  // program's folder is.
  std::error_code ignored;
  if (!std::filesystem::exists(FileSystemPath(beside), ignored)) {
    for (std::string fromProgram :
         {TARVOCK_MODULE_FROM_PROGRAM, TARVOCK_ARCHIVE_MODULE_FROM_PROGRAM}) {
      std::replace(fromProgram.begin(), fromProgram.end(), '/', kSeparator);
      std::string installed = ProgramFolder() + fromProgram + kSeparator + kModuleFile;
      if (std::filesystem::exists(FileSystemPath(installed), ignored)) {
        return installed;
      }
    }
  }
  return beside;
}

}  // namespace standin
