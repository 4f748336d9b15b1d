#include "Library.h"

#include <dlfcn.h>

#include <cstring>

namespace standin {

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

std::string LibraryFileInUse(const std::string & /*path*/) {
  return {};  // an open file keeps nobody out
}

LibraryFunction FindLibraryFunction(void *library, const char *name) {
  dlerror();
  void *symbol = dlsym(library, name);
  LibraryFunction function = nullptr;
  std::memcpy(&function, &symbol, sizeof function);
  return function;
}

void CloseLibrary(void *library) {
  dlclose(library);
}

bool LibraryIsFound(const std::string & /*name*/, const std::string & /*folder*/) {
  return true;  // dlerror names a library it cannot find
}

LibraryVersion LibraryFileVersion(const std::string & /*path*/) {
  return {};
}

}  // namespace standin
