#include "Module.h"

#include <cstring>

#include "ModuleCall.h"
#include "Quoting.h"
#include "SystemError.h"

#if defined(_WIN32)
#include <windows.h>

#include "Utf8.h"
#else
#include <dlfcn.h>
#endif

namespace standin {

namespace {

#if defined(_WIN32)
// The system's module loader: open by path, find the entry point by name,
// close. A null handle or entry is the failure; why says the system's reason.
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
  HMODULE handle = LoadLibraryExW(full.empty() ? wide.c_str() : full.c_str(), nullptr,
                                  LOAD_WITH_ALTERED_SEARCH_PATH);
  SetErrorMode(previousMode);
  if (handle == nullptr) {
    why = LastSystemError();
  }
  return handle;
}

GetActorInfoProc FindEntry(void *handle) {
  const FARPROC symbol = GetProcAddress(static_cast<HMODULE>(handle), "GetActorInfo");
  GetActorInfoProc entry = nullptr;
  std::memcpy(&entry, &symbol, sizeof entry);
  return entry;
}

void CloseLibrary(void *handle) {
  FreeLibrary(static_cast<HMODULE>(handle));
}
#else
void *OpenLibrary(const std::string &path, std::string &why) {
  // A path, never a name to search for: without a slash the loader would
  // search its library path instead of the current folder.
  const std::string asPath = path.find('/') == std::string::npos ? "./" + path : path;
  // Immediate binding: an unresolved symbol fails the load, not a later call.
  void *handle = dlopen(asPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char *reason = dlerror();
    why = reason != nullptr ? reason : "unknown error";
  }
  return handle;
}

GetActorInfoProc FindEntry(void *handle) {
  dlerror();
  void *symbol = dlsym(handle, "GetActorInfo");
  GetActorInfoProc entry = nullptr;
  std::memcpy(&entry, &symbol, sizeof entry);
  return entry;
}

void CloseLibrary(void *handle) {
  dlclose(handle);
}
#endif

}  // namespace

namespace {

// The module's own code runs as it is loaded and unloaded (its constructors
// and destructors, DllMain): a crash or an exit there is the module's.
void *OpenModuleLibrary(const std::string &path, std::string &why) {
  const ModuleCall call("its load-time code");
  return OpenLibrary(path, why);
}

void CloseModuleLibrary(void *handle) {
  const ModuleCall call("its unload code");
  CloseLibrary(handle);
}

}  // namespace

std::unique_ptr<Module> Module::Load(const std::string &path, std::string &error) {
  std::string why;
  void *handle = OpenModuleLibrary(path, why);
  if (handle == nullptr) {
    error = "cannot load module " + EscapedText(path) + ": " + EscapedText(why);
    return nullptr;
  }
  const GetActorInfoProc entry = FindEntry(handle);
  if (entry == nullptr) {
    error = "module " + EscapedText(path) + " has no GetActorInfo";
    CloseModuleLibrary(handle);
    return nullptr;
  }
  return std::unique_ptr<Module>(new Module(handle, entry));
}

Module::Module(void *handle, GetActorInfoProc entry) : mHandle(handle), mEntry(entry) {
  bool guardsIntact = true;
  std::string fault;
  const std::vector<uint8_t> bytes = FillRecord(kRecordFill, nullptr, guardsIntact, &fault);
  std::memcpy(&mRecord, bytes.data(), sizeof mRecord);
  if (!guardsIntact) {
    NoteModuleFault(fault + " in GetActorInfo");
  }
}

Module::~Module() {
  CloseModuleLibrary(mHandle);
}

std::vector<uint8_t> Module::FillRecord(uint8_t fill, void *firstArgument, bool &guardsIntact,
                                        std::string *fault) const {
  GuardedBuffer record(sizeof(ActorInfo), fill, "the actor record", alignof(ActorInfo));
  {
    const ModuleCall call("GetActorInfo");
    mEntry(firstArgument, reinterpret_cast<ActorInfo *>(record.data()));
  }
  guardsIntact = record.GuardsIntact();
  if (fault != nullptr) {
    *fault = record.GuardFault();
  }
  return {record.data(), record.data() + record.size()};
}

ModuleFileVersionInfo ModuleFileVersion(const std::string &path) {
#if defined(_WIN32)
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
  ModuleFileVersionInfo version;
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
#else
  (void)path;
  return {};
#endif
}

}  // namespace standin
