#include "MemoryRoom.h"

#include <fstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace standin {

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

// The address space this process has reserved, from /proc; 0 when unknown.
uint64_t AddressSpaceUsed() {
  std::ifstream statm("/proc/self/statm");
  uint64_t pages = 0;
  const long pageSize = sysconf(_SC_PAGESIZE);
  return statm >> pages && pageSize > 0 ? pages * static_cast<uint64_t>(pageSize) : 0;
}

// MemAvailable from /proc/meminfo, in bytes, or UINT64_MAX.
uint64_t MemoryAvailable() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  uint64_t kilobytes = 0;
  std::string unit;
  while (meminfo >> key >> kilobytes >> unit) {
    if (key == "MemAvailable:") {
      return kilobytes * 1024;
    }
  }
  return UINT64_MAX;
}

}  // namespace

MemoryRoom RoomForMemory() {
  MemoryRoom room;
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const uint64_t used = AddressSpaceUsed();
    const auto most = static_cast<uint64_t>(limit.rlim_cur);
    room.mAddressSpace = most > used ? most - used : 0;
  }
  room.mAvailable = MemoryAvailable();
  return room;
}

uint64_t ThreadReserve() {
  // A new thread's stack is as large as the stack limit says (8 MiB when
  // it says nothing), and glibc may give the thread an arena of its own:
  // 64 MiB of address space with 8-byte addresses, 1 MiB with 4.
  rlimit limit{};
  uint64_t stack = 8 * kMiB;
  if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    stack = static_cast<uint64_t>(limit.rlim_cur);
  }
  return stack + (sizeof(void *) == 8 ? 64 : 1) * kMiB;
}

}  // namespace standin
