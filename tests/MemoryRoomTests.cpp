// The room this process has under a limit on its address space: what the
// limit leaves after what the process holds already, which is what the
// check's workers must fit in, not the limit itself. Linux alone, whose
// limit a process may set on itself.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

#include "MemoryRoom.h"

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

// The address space the process holds, as its limit counts it.
uint64_t Held() {
  std::ifstream statm("/proc/self/statm");
  uint64_t pages = 0;
  statm >> pages;
  return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// A limit on this process's address space for as long as it lives.
class AddressSpaceLimit {
 public:
  explicit AddressSpaceLimit(uint64_t bytes) {
    mSet = getrlimit(RLIMIT_AS, &mBefore) == 0 &&
           (mBefore.rlim_max == RLIM_INFINITY || mBefore.rlim_max >= bytes);
    rlimit limited = mBefore;
    limited.rlim_cur = static_cast<rlim_t>(bytes);
    mSet = mSet && setrlimit(RLIMIT_AS, &limited) == 0;
  }
  ~AddressSpaceLimit() {
    if (mSet) {
      setrlimit(RLIMIT_AS, &mBefore);
    }
  }
  AddressSpaceLimit(const AddressSpaceLimit &) = delete;
  AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;
  bool Set() const { return mSet; }

 private:
  rlimit mBefore{};
  bool mSet = false;
};

TEST(MemoryRoom, UnderALimitTheRoomIsWhatTheLimitLeavesAfterWhatIsHeld) {
  // A large reservation first, so that what the process holds is far from
  // nothing beside the room left.
  constexpr uint64_t kReserved = 512 * kMiB;
  void *reserved =
      mmap(nullptr, kReserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(reserved, MAP_FAILED);
  constexpr uint64_t kLeft = 256 * kMiB;
  const uint64_t held = Held();
  ASSERT_GT(held, kReserved);
  standin::MemoryRoom room;
  {
    const AddressSpaceLimit limit(held + kLeft);
    ASSERT_TRUE(limit.Set());
    room = standin::RoomForMemory();
  }
  munmap(reserved, kReserved);
  // What the process holds may grow a little between the two readings.
  EXPECT_LE(room.mAddressSpace, kLeft);
  EXPECT_GE(room.mAddressSpace, kLeft - 16 * kMiB);
}

}  // namespace
