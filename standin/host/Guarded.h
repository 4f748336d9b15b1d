// A host buffer with guard bytes on both sides, so that a write past either
// end shows after the call that made it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace standin {

// What the host puts in the bytes of its records that are not the
// plug-in's, and in values it hands over, so that a stray write shows.
inline constexpr uint8_t kHostFill = 0xA5;

class GuardedBuffer {
 public:
  static constexpr std::size_t kGuardBytes = 32;  // keeps the data 16-byte aligned
  static constexpr uint8_t kGuardByte = 0xFD;

  explicit GuardedBuffer(std::size_t size, uint8_t fill = 0)
      : mSize(size), mBytes(new uint8_t[size + 2 * kGuardBytes]) {
    std::memset(mBytes.get(), kGuardByte, kGuardBytes);
    std::memset(mBytes.get() + kGuardBytes, fill, size);
    std::memset(mBytes.get() + kGuardBytes + size, kGuardByte, kGuardBytes);
  }

  uint8_t *data() { return mBytes.get() + kGuardBytes; }
  const uint8_t *data() const { return mBytes.get() + kGuardBytes; }
  std::size_t size() const { return mSize; }

  // Whether both guards still hold their pattern.
  bool GuardsIntact() const {
    for (std::size_t i = 0; i < kGuardBytes; ++i) {
      if (mBytes[i] != kGuardByte || mBytes[kGuardBytes + mSize + i] != kGuardByte) {
        return false;
      }
    }
    return true;
  }

 private:
  std::size_t mSize;
  std::unique_ptr<uint8_t[]> mBytes;
};

}  // namespace standin
