// The actor with one fault put in: its ApplyInputValue writes through a null
// pointer, so that the first input the host delivers crashes the host. The
// stand-in host must say so, and in which handler, rather than just die.
#include "ActorData.h"

namespace {

// Read at run time, so that the compiler cannot see the write is through null.
int *volatile sNowhere = nullptr;

void TVK_ABI CrashingApplyInputValue(HostParams *, ActorInfo *, uint16_t, int32_t,
                                     const Value *) noexcept {
  *sNowhere = 1;
}

}  // namespace

extern "C" TVK_EXPORT void TVK_ABI GetActorInfo(void *, ActorInfo *ioActorInfo) noexcept {
  ioActorInfo->mActorName = kActorName;
  ioActorInfo->mCategory = 0x636E746C;  // 'cntl'
  ioActorInfo->mClassID = 0x754B7A64;   // 'uKzd'
  ioActorInfo->mWord12 = 256;
  ioActorInfo->GetPropertyText = GetPropertyText;
  ioActorInfo->GetHelpText = GetHelpText;
  ioActorInfo->CreateActorData = CreateActorData;
  ioActorInfo->DisposeActorData = DisposeActorData;
  ioActorInfo->IgnoreNotice = IgnoreNotice;
  ioActorInfo->ApplyInputValue = CrashingApplyInputValue;
  ioActorInfo->FormatInputValue = FormatInputValue;
  ioActorInfo->GetActorAreaSize = GetActorAreaSize;
  ioActorInfo->DrawActorArea = DrawActorArea;
}
