// The actor with one fault put in: its ApplyInputValue writes through a null
// pointer, so that the first input the host delivers crashes the host. The
// stand-in host must say so, and in which handler, rather than just die.
#include "FaultyModuleRecord.h"

namespace {

// Read at run time, so that the compiler cannot see the write is through null.
int *volatile sNowhere = nullptr;

void TVK_ABI CrashingApplyInputValue(HostParams *, ActorInfo *, uint16_t, int32_t,
                                     const Value *) noexcept {
  *sNowhere = 1;
}

}  // namespace

extern "C" TVK_EXPORT void TVK_ABI GetActorInfo(void *, ActorInfo *ioActorInfo) noexcept {
  FillFaultyRecord(ioActorInfo, GetPropertyText, CrashingApplyInputValue);
}
