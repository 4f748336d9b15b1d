// How much memory this process may still take, and the machine still has,
// so that work spread over threads and processes can be sized to fit.
#pragma once

#include <cstdint>

namespace standin {

struct MemoryRoom {
  // The address space this process may still reserve: what its limit
  // leaves (RLIMIT_AS, as "ulimit -v" sets it) on Linux, the free part of
  // its address space on Windows. UINT64_MAX when nothing limits it.
  uint64_t mAddressSpace = UINT64_MAX;
  // The memory the machine has for new work without swapping (MemAvailable
  // on Linux, what may still be committed on Windows). UINT64_MAX when the
  // system does not say.
  uint64_t mAvailable = UINT64_MAX;
};
MemoryRoom RoomForMemory();

// The address space one more thread of this process reserves: its stack,
// and on glibc the heap arena it may be given.
uint64_t ThreadReserve();

}  // namespace standin
