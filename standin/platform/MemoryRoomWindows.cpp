#include "MemoryRoom.h"

#include <windows.h>

namespace standin {

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

}  // namespace

MemoryRoom RoomForMemory() {
  MemoryRoom room;
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (GlobalMemoryStatusEx(&status)) {
    room.mAddressSpace = status.ullAvailVirtual;
    room.mAvailable = status.ullAvailPageFile;
  }
  return room;
}

uint64_t ThreadReserve() {
  return 2 * kMiB;  // the stack a MinGW-w64 program's threads reserve
}

}  // namespace standin
