#include "ProgramPaths.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <vector>

#include "Quoting.h"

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

namespace {

#if defined(_WIN32)
constexpr const char *kModuleFile = "tarvock.dll";
constexpr char kSeparator = '\\';
#else
constexpr const char *kModuleFile = "tarvock.so";
constexpr char kSeparator = '/';
#endif

// Where the module is looked for, in order: beside the program, where an
// install puts it, where the archive has it. The relative paths are written
// with '/'; on Windows they are shown with the system's own separator, as
// the program's folder is.
std::vector<std::string> DefaultModulePlaces() {
  std::vector<std::string> places{ProgramFolder() + kModuleFile};
  for (std::string fromProgram :
       {TARVOCK_MODULE_FROM_PROGRAM, TARVOCK_ARCHIVE_MODULE_FROM_PROGRAM}) {
    std::replace(fromProgram.begin(), fromProgram.end(), '/', kSeparator);
    places.push_back(ProgramFolder() + fromProgram + kSeparator + kModuleFile);
  }
  return places;
}

}  // namespace

std::string DefaultModulePath() {
  const std::vector<std::string> places = DefaultModulePlaces();
  std::error_code ignored;
  for (const std::string &place : places) {
    if (std::filesystem::exists(FileSystemPath(place), ignored)) {
      return place;
    }
  }
  return places.front();
}

std::string MissingDefaultModule() {
  const std::vector<std::string> places = DefaultModulePlaces();
  std::error_code ignored;
  std::string list;
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (std::filesystem::exists(FileSystemPath(places[i]), ignored)) {
      return {};
    }
    list += (i == 0 ? "" : i + 1 == places.size() ? " and " : ", ") + AsWritten(places[i]);
  }
  return std::string("cannot find the module ") + kModuleFile + ": looked for it at " + list +
         " (give its path with --module FILE)";
}

}  // namespace standin
