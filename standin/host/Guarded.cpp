/*
 * Lays each buffer out so that its end meets a closed page or, when none can be mapped, puts it on
 * the heap between two runs of guard bytes. The constructor fixes the layout, enters a mapped
 * buffer in a static table of atomic pointers and fills data and guards. Slips into the guards are
 * found by reading their pattern back, slips into the closed page by GuardPageHit, which searches
 * the table.
 */
#include "Guarded.h"

#include <array>
#include <atomic>
#include <cstring>

#include "Pages.h"

namespace standin {

namespace {

// ---- The buffers a crash handler can name, by the page after them. ----

// Beyond this many at once a buffer is still guarded, but a fault in its
// page is reported as a plain crash.
constexpr std::size_t kNamedBuffers = 4096;
std::array<std::atomic<const GuardedBuffer *>, kNamedBuffers> sNamed{};
std::atomic<std::size_t> sNextSlot{0};

int Register(const GuardedBuffer *buffer) {
  // The start is only a hint, so relaxed order is enough; the exchange below is what claims a
  // slot, and two threads cannot both win it.
  const std::size_t start = sNextSlot.load(std::memory_order_relaxed);
  for (std::size_t i = 0; i < kNamedBuffers; ++i) {
    const std::size_t slot = (start + i) % kNamedBuffers;
    // Set anew on each turn, because a failed exchange overwrites it with the slot's holder.
    const GuardedBuffer *none = nullptr;
    if (sNamed[slot].compare_exchange_strong(none, buffer)) {
      sNextSlot.store(slot + 1, std::memory_order_relaxed);
      return static_cast<int>(slot);
    }
  }
  return -1;
}

}  // namespace

GuardedBuffer::GuardedBuffer(std::size_t size, uint8_t fill, const char *what,
                             std::size_t alignment)
    : mSize(size), mWhat(what) {
  const std::size_t page = PageSize();
  // Rounds the size up to the alignment. For size 10 and alignment 16, mAfter is 6 and used is 48;
  // with pages of 4096 the data starts at 4096 - 6 - 10 = 4080.
  mAfter = (alignment - size % alignment) % alignment;
  const std::size_t used = kGuardBytes + size + mAfter;
  const std::size_t open = (used + page - 1) / page * page;
  mBase = MapClosedAfter(open);
  if (mBase != nullptr) {
    mMapped = open + page;
    mData = mBase + open - mAfter - size;
    // Must follow mData, which GuardPageHit may read as soon as the buffer is in the table.
    mSlot = Register(this);
  } else {
    // Guard bytes alone, as many after as before.
    mAfter = kGuardBytes;
    mBase = new uint8_t[kGuardBytes + size + mAfter];
    mData = mBase + kGuardBytes;
  }
  Refill(fill);
}

GuardedBuffer::~GuardedBuffer() {
  // Leaves the table before the storage goes, so that a later search does not read a dead buffer.
  if (mSlot >= 0) {
    sNamed[static_cast<std::size_t>(mSlot)].store(nullptr);
  }
  if (mMapped != 0) {
    UnmapClosedAfter(mBase, mMapped - PageSize());
  } else {
    delete[] mBase;
  }
}

void GuardedBuffer::Refill(uint8_t fill) {
  std::memset(mData - kGuardBytes, kGuardByte, kGuardBytes);
  std::memset(mData, fill, mSize);
  std::memset(mData + mSize, kGuardByte, mAfter);
}

bool GuardedBuffer::GuardsIntact() const {
  for (std::size_t i = 0; i < kGuardBytes; ++i) {
    if (mData[-1 - static_cast<std::ptrdiff_t>(i)] != kGuardByte) {
      return false;
    }
  }
  for (std::size_t i = 0; i < mAfter; ++i) {
    if (mData[mSize + i] != kGuardByte) {
      return false;
    }
  }
  return true;
}

std::string GuardedBuffer::GuardFault() const {
  // Neither scan stops at an intact byte, so each count reaches the farthest changed one: if only
  // the third byte after the end changed, past is 3.
  std::size_t past = 0;
  for (std::size_t i = 0; i < mAfter; ++i) {
    past = mData[mSize + i] != kGuardByte ? i + 1 : past;
  }
  std::size_t before = 0;
  for (std::size_t i = 0; i < kGuardBytes; ++i) {
    before = mData[-1 - static_cast<std::ptrdiff_t>(i)] != kGuardByte ? i + 1 : before;
  }
  if (past == 0 && before == 0) {
    return {};
  }
  const std::size_t count = past != 0 ? past : before;
  return "wrote " + std::to_string(count) + (count == 1 ? " byte " : " bytes ") +
         (past != 0 ? "past the end of " : "before the start of ") + mWhat + " (" +
         std::to_string(mSize) + (mSize == 1 ? " byte)" : " bytes)");
}

bool GuardPageHit(const void *address, GuardHit &hit) noexcept {
  const auto at = reinterpret_cast<uintptr_t>(address);
  const std::size_t page = PageSize();
  for (const auto &slot : sNamed) {
    const GuardedBuffer *buffer = slot.load();
    if (buffer == nullptr) {
      continue;
    }
    // Only mapped buffers are in the table, so rounding the end up finds the closed page. If the
    // data ends at 4090, a fault at 4096 gives mPast 7.
    const auto end = reinterpret_cast<uintptr_t>(buffer->data() + buffer->size());
    const uintptr_t closed = (end + page - 1) / page * page;
    if (at >= closed && at < closed + page) {
      hit.mWhat = buffer->What();
      hit.mSize = buffer->size();
      hit.mPast = at - end + 1;
      return true;
    }
  }
  return false;
}

}  // namespace standin
