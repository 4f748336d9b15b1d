#include "Library.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "SystemError.h"
#include "Utf8.h"

namespace standin {

namespace {

constexpr char kInUse[] = "the file is in use by another program";

bool IsInUse(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// The loader's reason, where the system's words say little of it; the
// system's own with the module's name where they have a place for it.
std::string LoadFailure(DWORD error, const std::string &path) {
  if (IsInUse(error)) {
    return kInUse;
  }
  if (error == ERROR_DLL_INIT_FAILED) {
    return "DllMain refused the load (the module's, or that of a DLL it needs)";
  }
  SetLastError(error);
  return LastSystemError(path);
}

}  // namespace

std::string LibraryFileInUse(const std::string &path) {
  // As the loader opens it: to read and run, letting others read it too.
  const HANDLE file =
      CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_EXECUTE,
                  FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return IsInUse(GetLastError()) ? kInUse : "";
  }
  CloseHandle(file);
  return {};
}

void *OpenLibrary(const std::string &path, std::string &why) {
  // No error boxes: a bad file is an error message, not a dialogue.
  const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // A path, never a name to search for: made whole from the current folder,
  // and the module's own folder searched first for what it needs.
  const std::wstring wide = WideFromUtf8(path);
  std::wstring full(32768, L'\0');
  const DWORD length =
      GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  full.resize(length > 0 && length < full.size() ? length : 0);
  if (full.empty()) {
    full = wide;
  }
  // The loader adds ".dll" to a file name without an extension, and would
  // load another file than the one named: a trailing "." tells it to add
  // nothing (the whole path has dropped any trailing dot the user gave).
  const std::size_t name = full.find_last_of(L"\\/");
  if (full.find(L'.', name == std::wstring::npos ? 0 : name) == std::wstring::npos) {
    full += L'.';
  }
  HMODULE handle = LoadLibraryExW(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  SetErrorMode(previousMode);
  if (handle == nullptr) {
    why = LoadFailure(GetLastError(), path);
  }
  return handle;
}

LibraryFunction FindLibraryFunction(void *library, const char *name) {
  const FARPROC symbol = GetProcAddress(static_cast<HMODULE>(library), name);
  LibraryFunction function = nullptr;
  std::memcpy(&function, &symbol, sizeof function);
  return function;
}

void CloseLibrary(void *library) {
  FreeLibrary(static_cast<HMODULE>(library));
}

bool LibraryIsFound(const std::string &name, const std::string &folder) {
  const std::wstring wide = WideFromUtf8(name);
  // An API set (api-ms-win-..., ext-ms-...) is resolved by the loader, with
  // no file of that name; a library already loaded is found.
  const std::wstring lower = [&] {
    std::wstring text = wide;
    CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
  }();
  if (lower.rfind(L"api-ms-", 0) == 0 || lower.rfind(L"ext-ms-", 0) == 0 ||
      GetModuleHandleW(wide.c_str()) != nullptr) {
    return true;
  }
  const std::wstring beside = WideFromUtf8(folder) + L"\\" + wide;
  if (!folder.empty() && GetFileAttributesW(beside.c_str()) != INVALID_FILE_ATTRIBUTES) {
    return true;
  }
  // The program's folder, the system's folders and PATH, as the loader
  // searches them.
  std::wstring found(32768, L'\0');
  return SearchPathW(nullptr, wide.c_str(), nullptr, static_cast<DWORD>(found.size()), found.data(),
                     nullptr) != 0;
}

LibraryVersion LibraryFileVersion(const std::string &path) {
  DWORD ignored = 0;
  const std::wstring wide = WideFromUtf8(path);
  const DWORD size = GetFileVersionInfoSizeW(wide.c_str(), &ignored);
  if (size == 0) {
    return {};
  }
  std::vector<char> data(size);
  void *fixed = nullptr;
  UINT fixedSize = 0;
  if (!GetFileVersionInfoW(wide.c_str(), 0, size, data.data()) ||
      !VerQueryValueW(data.data(), L"\\", &fixed, &fixedSize) ||
      fixedSize < sizeof(VS_FIXEDFILEINFO)) {
    return {};
  }
  const auto *info = static_cast<const VS_FIXEDFILEINFO *>(fixed);
  LibraryVersion version;
  version.mVersion = std::to_string(HIWORD(info->dwFileVersionMS)) + "." +
                     std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
                     std::to_string(HIWORD(info->dwFileVersionLS)) + "." +
                     std::to_string(LOWORD(info->dwFileVersionLS));
  // The commit, in the US English string table the build writes. Its
  // length is the answer's, not a terminator the file may lack.
  void *commit = nullptr;
  UINT commitLength = 0;
  if (VerQueryValueW(data.data(), L"\\StringFileInfo\\040904B0\\Commit", &commit, &commitLength) &&
      commit != nullptr && commitLength > 0) {
    std::wstring text(static_cast<const wchar_t *>(commit), commitLength);
    while (!text.empty() && text.back() == L'\0') {
      text.pop_back();
    }
    version.mCommit = Utf8FromWide(text);
  }
  return version;
}

}  // namespace standin
