// A host buffer the module may write only within: its end sits just before
// a page nobody may touch, so that a write past it stops the module at once,
// and guard bytes fill the few bytes alignment leaves after it and a run
// before it, so that a shorter slip shows after the call that made it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace standin {

// What the host puts in the bytes of its records that are not the
// plug-in's, and in values it hands over, so that a stray write shows.
inline constexpr uint8_t kHostFill = 0xA5;

class GuardedBuffer {
 public:
  static constexpr std::size_t kGuardBytes = 32;  // before the data, at least
  static constexpr uint8_t kGuardByte = 0xFD;

  // what names the buffer in a report ("the help text buffer"); it must
  // outlive the buffer (a literal). The data's start is a multiple of
  // alignment (a power of two, at most 16), its end as near the page after
  // it as that allows. Where the system gives no page of its own (too many
  // buffers), guard bytes alone stand on both sides.
  explicit GuardedBuffer(std::size_t size, uint8_t fill = 0, const char *what = "a host buffer",
                         std::size_t alignment = 16);
  ~GuardedBuffer();
  GuardedBuffer(const GuardedBuffer &) = delete;
  GuardedBuffer &operator=(const GuardedBuffer &) = delete;

  uint8_t *data() { return mData; }
  const uint8_t *data() const { return mData; }
  std::size_t size() const { return mSize; }
  const char *What() const { return mWhat; }

  // Refills the data with fill and the guards with their pattern, so that
  // one buffer serves call after call.
  void Refill(uint8_t fill);

  // Whether both guards still hold their pattern.
  bool GuardsIntact() const;
  // What the guards show, empty when they hold: "wrote 8 bytes past the end
  // of the help text buffer (256 bytes)", or "... before the start of ...".
  std::string GuardFault() const;

 private:
  uint8_t *mBase = nullptr;  // what was mapped or allocated
  std::size_t mMapped = 0;   // with its closed page; 0: from the heap
  uint8_t *mData = nullptr;
  std::size_t mSize;
  std::size_t mAfter = 0;  // guard bytes after the data
  const char *mWhat;
  int mSlot = -1;  // in the table a crash handler reads
};

// A fault in the closed page after a guarded buffer, for a crash handler:
// which buffer, how long it is, and how far past its end the module reached.
struct GuardHit {
  const char *mWhat = nullptr;
  std::size_t mSize = 0;
  std::size_t mPast = 0;  // 1: the first byte after the end
};
// Whether address lies in the closed page after a live guarded buffer.
// Safe in a signal handler: it reads a fixed table and allocates nothing.
bool GuardPageHit(const void *address, GuardHit &hit) noexcept;

}  // namespace standin
