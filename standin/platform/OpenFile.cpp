#include "OpenFile.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>

#include <cstdlib>

#include "Utf8.h"
#endif

namespace standin {

std::FILE *OpenFile(const std::string &path, std::string &why) {
  errno = 0;
#if defined(_WIN32)
  _doserrno = 0;
  std::FILE *file = _wfopen(WideFromUtf8(path).c_str(), L"rb");
  // Another program that holds the file open and shares it with no one
  // (as it writes it, say) is "Permission denied" to the C library.
  if (file == nullptr &&
      (_doserrno == ERROR_SHARING_VIOLATION || _doserrno == ERROR_LOCK_VIOLATION)) {
    why = "the file is in use by another program";
    return nullptr;
  }
#else
  std::FILE *file = std::fopen(path.c_str(), "rb");
#endif
  if (file == nullptr) {
    why = errno != 0 ? std::strerror(errno) : "the system gives no reason";
  }
  return file;
}

}  // namespace standin
