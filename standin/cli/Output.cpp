/*
 * Puts std::cout and std::cerr on 64 KiB buffers that write to descriptors and keep the error of
 * the first failed write. UseCheckedStreams installs them; bytes then collect until a buffer fills
 * or is flushed, and WriteFailure flushes once more and words the kept error. Before the install,
 * WriteFailure answers empty.
 */
#include "Output.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "Console.h"
#include "StandardOutput.h"

namespace standin {

namespace {

// A stream buffer that writes to a descriptor and remembers why the first
// write failed; after that it takes nothing more.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int descriptor) : mDescriptor(descriptor) { Reset(); }
  int Error() const { return mError; }

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) {
      return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  void Reset() { setp(mBuffer, mBuffer + sizeof mBuffer); }

  bool Drain() {
    const char *at = pbase();
    auto left = static_cast<std::size_t>(pptr() - pbase());
    // Emptied before the write, which still reaches its bytes through at and left. So overflow has
    // room for its character after a drain, and bytes that a failure leaves unwritten are dropped.
    Reset();
    while (left > 0 && mError == 0) {
      const long long written = WriteToDescriptor(mDescriptor, at, left);
      if (written < 0 && errno == EINTR) {
        continue;
      }
      // A write that takes nothing counts as a failure (EIO), or the loop might not end.
      if (written <= 0) {
        mError = written < 0 && errno != 0 ? errno : EIO;
        break;
      }
      at += written;
      left -= static_cast<std::size_t>(written);
    }
    return mError == 0;
  }

  int mDescriptor;
  int mError = 0;
  char mBuffer[65536];
};

// Never destroyed: the streams flush at exit, after static objects are gone.
DescriptorBuffer *sOutput = nullptr;
DescriptorBuffer *sError = nullptr;
int sResults = 1;

}  // namespace

void UseCheckedStreams() {
  sResults = SetResultsApart();
  sOutput = new DescriptorBuffer(sResults);
  sError = new DescriptorBuffer(2);
  std::cout.rdbuf(sOutput);
  std::cerr.rdbuf(sError);
}

std::string WriteFailure(int descriptor) {
  // Here 1 means the results, even when sResults is another descriptor.
  DescriptorBuffer *buffer = descriptor == 1 ? sOutput : sError;
  if (buffer == nullptr) {
    return {};
  }
  buffer->pubsync();
  return buffer->Error() != 0 ? std::strerror(buffer->Error()) : std::string();
}

int ResultsDescriptor() noexcept {
  return sResults;
}

}  // namespace standin
