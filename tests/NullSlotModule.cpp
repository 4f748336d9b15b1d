// The actor whose GetActorInfo writes null into the GetPropertyText slot: a
// module without a property text, which the stand-in host must name as
// such rather than call into a crash.
#include "FaultyModuleRecord.h"

extern "C" TVK_EXPORT void TVK_ABI GetActorInfo(void *, ActorInfo *ioActorInfo) noexcept {
  FillFaultyRecord(ioActorInfo, nullptr, ApplyInputValue);
}
