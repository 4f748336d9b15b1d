// The actor with one fault put in: its ApplyInputValue writes through a null
// pointer, so that the first input the host delivers crashes the host. The
// stand-in host must say so, and in which handler, rather than just die.
// With the variable SEGV_NOISE set to a number of bytes, it first writes
// that many to standard error, in lines: what the host says of the crash
// must still be what it says last.
#include <cstdio>
#include <cstdlib>

#include "FaultyModuleRecord.h"

namespace {

// Read at run time, so that the compiler cannot see the write is through null.
int *volatile sNowhere = nullptr;

void MakeNoise() {
  const char *given = std::getenv("SEGV_NOISE");
  const long bytes = given != nullptr ? std::strtol(given, nullptr, 10) : 0;
  static const char kLine[] = "the module talks to itself on standard error, at length\n";
  for (long written = 0; written < bytes; written += static_cast<long>(sizeof kLine - 1)) {
    std::fputs(kLine, stderr);
  }
  std::fflush(stderr);
}

void TVK_ABI CrashingApplyInputValue(HostParams *, ActorInfo *, uint16_t, int32_t,
                                     const Value *) noexcept {
  MakeNoise();
  *sNowhere = 1;
}

}  // namespace

extern "C" TVK_EXPORT void TVK_ABI GetActorInfo(void *, ActorInfo *ioActorInfo) noexcept {
  FillFaultyRecord(ioActorInfo, GetPropertyText, CrashingApplyInputValue);
}
