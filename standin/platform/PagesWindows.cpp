/*
 * Commits buffer and guard page as one region, then denies all access to the last page.
 */
#include "Pages.h"

#include <windows.h>

namespace standin {

std::size_t PageSize() noexcept {
  static const std::size_t size = [] {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return static_cast<std::size_t>(info.dwPageSize);
  }();
  return size;
}

uint8_t *MapClosedAfter(std::size_t bytes) noexcept {
  const std::size_t page = PageSize();
  void *base = VirtualAlloc(nullptr, bytes + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  DWORD was = 0;
  // VirtualProtect closes every page its range touches, so an unaligned bytes would also close the
  // buffer's own tail.
  if (base != nullptr &&
      !VirtualProtect(static_cast<uint8_t *>(base) + bytes, page, PAGE_NOACCESS, &was)) {
    VirtualFree(base, 0, MEM_RELEASE);
    base = nullptr;
  }
  return static_cast<uint8_t *>(base);
}

void UnmapClosedAfter(uint8_t *base, std::size_t /*bytes*/) noexcept {
  // MEM_RELEASE takes size 0 and frees the whole region, guard included.
  VirtualFree(base, 0, MEM_RELEASE);
}

}  // namespace standin
