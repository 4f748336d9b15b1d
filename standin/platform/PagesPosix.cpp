/*
 * Takes a buffer and its guard page as one anonymous mapping, then closes the last page.
 */
#include "Pages.h"

#include <sys/mman.h>
#include <unistd.h>

namespace standin {

std::size_t PageSize() noexcept {
  static const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

uint8_t *MapClosedAfter(std::size_t bytes) noexcept {
  const std::size_t page = PageSize();
  void *base =
      mmap(nullptr, bytes + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) {
    return nullptr;
  }
  // mprotect needs a page-aligned start: with 4096-byte pages and bytes 8192, the guard begins at
  // base + 8192.
  if (mprotect(static_cast<uint8_t *>(base) + bytes, page, PROT_NONE) != 0) {
    munmap(base, bytes + page);
    return nullptr;
  }
  return static_cast<uint8_t *>(base);
}

void UnmapClosedAfter(uint8_t *base, std::size_t bytes) noexcept {
  munmap(base, bytes + PageSize());
}

}  // namespace standin
