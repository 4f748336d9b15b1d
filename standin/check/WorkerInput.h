// How a check worker reads its task: lines and counted bytes from its input
// source, read ahead in blocks, and a counted part of it as a stream. For
// WorkerProtocol.cpp alone.
#pragma once

#include <algorithm>
#include <cstddef>
#include <streambuf>
#include <string>

#include "WorkerProtocol.h"

namespace standin::worker {

// Lines and counted bytes from an input source, read ahead in blocks.
class InputReader {
 public:
  explicit InputReader(const InputSource &source) : mSource(source) {}

  bool Line(std::string &line) {
    std::size_t end = 0;
    while ((end = mAhead.find('\n')) == std::string::npos) {
      if (!More()) {
        return false;
      }
    }
    line.assign(mAhead, 0, end);
    mAhead.erase(0, end + 1);
    return true;
  }

  // What was read ahead first, then the rest straight into out.
  bool Bytes(std::size_t size, std::string &out) {
    const std::size_t taken = std::min(size, mAhead.size());
    out.assign(mAhead, 0, taken);
    mAhead.erase(0, taken);
    out.resize(size);
    for (std::size_t done = taken; done < size;) {
      const long long got = mSource(out.data() + done, size - done);
      if (got <= 0) {
        return false;
      }
      done += static_cast<std::size_t>(got);
    }
    return true;
  }

  // Up to size bytes into out: what was read ahead first, else one read of
  // the source; 0 at its end.
  std::size_t Some(char *out, std::size_t size) {
    if (!mAhead.empty()) {
      const std::size_t taken = std::min(size, mAhead.size());
      mAhead.copy(out, taken);
      mAhead.erase(0, taken);
      return taken;
    }
    const long long got = mSource(out, size);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }

 private:
  bool More() {
    char buffer[4096];
    const long long got = mSource(buffer, sizeof buffer);
    if (got <= 0) {
      return false;
    }
    mAhead.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  const InputSource &mSource;
  std::string mAhead;
};

// The next size bytes of the input as a stream, read as they are parsed, so
// that the show is never held as text beside the bins read from it.
class CountedBytes : public std::streambuf {
 public:
  CountedBytes(InputReader &in, std::size_t size) : mIn(in), mLeft(size) {}
  // Whether every byte counted was there.
  bool Whole() const { return mLeft == 0; }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) {
      return traits_type::to_int_type(*gptr());
    }
    const std::size_t got = mLeft == 0 ? 0 : mIn.Some(mBlock, std::min(mLeft, sizeof mBlock));
    if (got == 0) {
      return traits_type::eof();
    }
    mLeft -= got;
    setg(mBlock, mBlock, mBlock + got);
    return traits_type::to_int_type(*gptr());
  }

 private:
  InputReader &mIn;
  std::size_t mLeft;
  char mBlock[65536];
};

}  // namespace standin::worker
