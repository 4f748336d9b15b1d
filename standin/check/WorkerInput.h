// How a check worker reads its task: a counted part of its input as a
// stream. For WorkerProtocol.cpp alone.
#pragma once

#include <algorithm>
#include <cstddef>
#include <streambuf>

#include "LineInput.h"

namespace standin::worker {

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
