#include "Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "Quoting.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "Utf8.h"
#endif

namespace standin {

namespace {

constexpr const char *kStandardInput = "-";

std::string CannotRead(const std::string &path, const std::string &why) {
  return "cannot read " + AsWritten(DisplayPath(path)) + ": " + AsWritten(why);
}

#if defined(_WIN32)
bool Describe(const std::string &path, struct _stat64 &info) {
  // The C library's stat fails on a folder named with a separator at its
  // end ("show\\"): the folder is the same without it.
  std::string trimmed = path;
  while (trimmed.size() > 1 && (trimmed.back() == '\\' || trimmed.back() == '/') &&
         trimmed[trimmed.size() - 2] != ':') {
    trimmed.pop_back();
  }
  return _wstat64(WideFromUtf8(trimmed).c_str(), &info) == 0;
}
#endif

// The reason a file that opened is still no input: a directory or a device.
std::string NotAFile(std::FILE *file) {
#if defined(_WIN32)
  struct _stat64 info {};
  if (_fstat64(_fileno(file), &info) != 0) {
    return std::strerror(errno);
  }
#else
  struct stat info {};
  if (fstat(fileno(file), &info) != 0) {
    return std::strerror(errno);
  }
#endif
  if (S_ISDIR(info.st_mode)) {
    return std::strerror(EISDIR);
  }
  if (S_ISCHR(info.st_mode)) {
    return "a device, not a file";
  }
  return {};
}

// Opens a named file that can be read as input; null with the reason in why.
std::FILE *OpenInput(const std::string &path, std::string &why) {
#if defined(_WIN32)
  // The system will not open a directory as a file: say what it is.
  struct _stat64 info {};
  if (Describe(path, info) && (info.st_mode & _S_IFDIR) != 0) {
    why = std::strerror(EISDIR);
    return nullptr;
  }
  // A file named with a separator after it is taken for a folder, as
  // elsewhere, and is not one.
  std::string trimmed = path;
  while (trimmed.size() > 1 && (trimmed.back() == '\\' || trimmed.back() == '/')) {
    trimmed.pop_back();
  }
  if (trimmed.size() != path.size() && Describe(trimmed, info) && (info.st_mode & _S_IFREG) != 0) {
    why = std::strerror(ENOTDIR);
    return nullptr;
  }
#endif
  std::FILE *file = OpenFile(path, why);
  if (file == nullptr) {
    return nullptr;
  }
  why = NotAFile(file);
  if (!why.empty()) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

bool ReadAll(std::FILE *file, std::string &contents, std::string &why) {
  contents.clear();
  char buffer[65536];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
    contents.append(buffer, got);
    if (got < sizeof buffer) {
      break;
    }
  }
  if (std::ferror(file) != 0) {
    why = std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  return true;
}

}  // namespace

// The file's bytes for the stream, a block at a time; a read that fails ends
// the stream and keeps the reason.
class InputFile::Buffer : public std::streambuf {
 public:
  explicit Buffer(std::FILE *file, bool owned) : mFile(file), mOwned(owned) {}
  ~Buffer() override {
    if (mOwned && mFile != nullptr) {
      std::fclose(mFile);
    }
  }
  Buffer(const Buffer &) = delete;
  Buffer &operator=(const Buffer &) = delete;

  const std::string &Failure() const { return mFailure; }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) {
      return traits_type::to_int_type(*gptr());
    }
    errno = 0;
    const std::size_t got = std::fread(mBlock, 1, sizeof mBlock, mFile);
    if (got == 0) {
      if (std::ferror(mFile) != 0) {
        mFailure = std::strerror(errno != 0 ? errno : EIO);
      }
      return traits_type::eof();
    }
    setg(mBlock, mBlock, mBlock + got);
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::FILE *mFile;
  bool mOwned;
  char mBlock[65536];
  std::string mFailure;
};

InputFile::InputFile() : mStream(nullptr) {}

InputFile::~InputFile() = default;

bool InputFile::Open(const std::string &path, std::string &error) {
  mPath = path;
  if (path == kStandardInput) {
#if defined(_WIN32)
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    mBuffer = std::make_unique<Buffer>(stdin, false);
  } else {
    std::string why;
    std::FILE *file = OpenInput(path, why);
    if (file == nullptr) {
      error = CannotRead(path, why);
      return false;
    }
    mBuffer = std::make_unique<Buffer>(file, true);
  }
  mStream.rdbuf(mBuffer.get());
  mStream.clear();
  return true;
}

bool InputFile::ReadWell(std::string &error) const {
  if (mBuffer == nullptr || mBuffer->Failure().empty()) {
    return true;
  }
  error = CannotRead(mPath, mBuffer->Failure());
  return false;
}

std::string DisplayPath(const std::string &path) {
  return path == kStandardInput ? "(standard input)" : path;
}

bool ReadWholeFile(const std::string &path, std::string &contents, std::string &error) {
  std::string why;
  if (path == kStandardInput) {
#if defined(_WIN32)
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    errno = 0;
    if (!ReadAll(stdin, contents, why)) {
      error = CannotRead(path, why);
      return false;
    }
    return true;
  }
  std::FILE *file = OpenInput(path, why);
  if (file == nullptr) {
    error = CannotRead(path, why);
    return false;
  }
  errno = 0;
  const bool read = ReadAll(file, contents, why);
  std::fclose(file);
  if (!read) {
    // A directory opens on some systems and fails at the first read.
    error = CannotRead(path, why);
  }
  return read;
}

bool CanReadFile(const std::string &path, std::string &error) {
  std::string why;
  std::FILE *file = OpenInput(path, why);
  if (file == nullptr) {
    error = CannotRead(path, why);
    return false;
  }
  std::fclose(file);
  return true;
}

}  // namespace standin
