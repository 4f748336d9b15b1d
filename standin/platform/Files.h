// Reading a whole input file as bytes: a regular file, a pipe or FIFO, or
// standard input for "-". Read once, so that a pipe is not read empty a
// second time.
#pragma once

#include <cstdio>
#include <istream>
#include <memory>
#include <string>

#include "OpenFile.h"

namespace standin {

// How a path is named in messages: "(standard input)" for "-".
std::string DisplayPath(const std::string &path);

// Every byte the path holds. False with "cannot read PATH: reason" in error
// when it is missing or unreadable, a directory or a device (standard input
// is taken whatever it is).
bool ReadWholeFile(const std::string &path, std::string &contents, std::string &error);

// A file read as a stream, a block at a time as it is taken, so that a
// reader that stops at an error stops reading there: a file of a gigabyte
// that is not text is never read whole for the error on its first line. The
// same files as ReadWholeFile, read once.
class InputFile {
 public:
  InputFile();
  ~InputFile();
  InputFile(const InputFile &) = delete;
  InputFile &operator=(const InputFile &) = delete;

  // False with "cannot read PATH: reason" in error when it does not open.
  bool Open(const std::string &path, std::string &error);
  std::istream &Stream() { return mStream; }
  // Once reading is done: false with "cannot read PATH: reason" in error
  // when a read failed (the stream then ended there).
  bool ReadWell(std::string &error) const;

 private:
  class Buffer;
  std::unique_ptr<Buffer> mBuffer;
  std::istream mStream;
  std::string mPath;
};

// Whether the path names a file that opens for reading: false with
// "cannot read PATH: reason" in error otherwise.
bool CanReadFile(const std::string &path, std::string &error);

}  // namespace standin
