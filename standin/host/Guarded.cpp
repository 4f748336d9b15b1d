#include "Guarded.h"

#include <array>
#include <atomic>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace standin {

namespace {

// ---- Pages: mapped with their last page closed, and given back. ----

std::size_t PageSize() {
#if defined(_WIN32)
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  static const std::size_t size = info.dwPageSize;
#else
  static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
  return size;
}

// bytes (a multiple of the page size) readable and writable, then one page
// that is neither; null when the system will not.
uint8_t *MapClosedAfter(std::size_t bytes) {
  const std::size_t page = PageSize();
#if defined(_WIN32)
  void *base = VirtualAlloc(nullptr, bytes + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  DWORD was = 0;
  if (base != nullptr &&
      !VirtualProtect(static_cast<uint8_t *>(base) + bytes, page, PAGE_NOACCESS, &was)) {
    VirtualFree(base, 0, MEM_RELEASE);
    base = nullptr;
  }
  return static_cast<uint8_t *>(base);
#else
  void *base =
      mmap(nullptr, bytes + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) {
    return nullptr;
  }
  if (mprotect(static_cast<uint8_t *>(base) + bytes, page, PROT_NONE) != 0) {
    munmap(base, bytes + page);
    return nullptr;
  }
  return static_cast<uint8_t *>(base);
#endif
}

void Unmap(uint8_t *base, std::size_t mapped) {
#if defined(_WIN32)
  (void)mapped;
  VirtualFree(base, 0, MEM_RELEASE);
#else
  munmap(base, mapped);
#endif
}

// ---- The buffers a crash handler can name, by the page after them. ----

// Beyond this many at once a buffer is still guarded, but a fault in its
// page is reported as a plain crash.
constexpr std::size_t kNamedBuffers = 4096;
std::array<std::atomic<const GuardedBuffer *>, kNamedBuffers> sNamed{};
std::atomic<std::size_t> sNextSlot{0};

int Register(const GuardedBuffer *buffer) {
  const std::size_t start = sNextSlot.load(std::memory_order_relaxed);
  for (std::size_t i = 0; i < kNamedBuffers; ++i) {
    const std::size_t slot = (start + i) % kNamedBuffers;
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
  mAfter = (alignment - size % alignment) % alignment;
  const std::size_t used = kGuardBytes + size + mAfter;
  const std::size_t open = (used + page - 1) / page * page;
  mBase = MapClosedAfter(open);
  if (mBase != nullptr) {
    mMapped = open + page;
    mData = mBase + open - mAfter - size;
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
  if (mSlot >= 0) {
    sNamed[static_cast<std::size_t>(mSlot)].store(nullptr);
  }
  if (mMapped != 0) {
    Unmap(mBase, mMapped);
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
