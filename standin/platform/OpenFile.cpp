#include "OpenFile.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include "Utf8.h"
#endif

namespace standin {

std::FILE *OpenFile(const std::string &path, std::string &why) {
  errno = 0;
#if defined(_WIN32)
  std::FILE *file = _wfopen(WideFromUtf8(path).c_str(), L"rb");
#else
  std::FILE *file = std::fopen(path.c_str(), "rb");
#endif
  if (file == nullptr) {
    why = errno != 0 ? std::strerror(errno) : "the system gives no reason";
  }
  return file;
}

}  // namespace standin
