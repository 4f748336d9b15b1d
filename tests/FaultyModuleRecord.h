// The record a test module built on the actor's own handlers fills: the
// actor's class fields and handlers, with the two a fault may replace given.
// The modules that put a crash, a hang or a lie into the actor share it.
#pragma once

#include "ActorData.h"

inline void FillFaultyRecord(ActorInfo *ioActorInfo, GetPropertyTextProc getPropertyText,
                             ApplyInputValueProc applyInputValue) noexcept {
  ioActorInfo->mActorName = kActorName;
  ioActorInfo->mCategory = 0x636E746C;  // 'cntl'
  ioActorInfo->mClassID = 0x754B7A64;   // 'uKzd'
  ioActorInfo->mWord12 = 256;
  ioActorInfo->GetPropertyText = getPropertyText;
  ioActorInfo->GetHelpText = GetHelpText;
  ioActorInfo->CreateActorData = CreateActorData;
  ioActorInfo->DisposeActorData = DisposeActorData;
  ioActorInfo->IgnoreNotice = IgnoreNotice;
  ioActorInfo->ApplyInputValue = applyInputValue;
  ioActorInfo->FormatInputValue = FormatInputValue;
  ioActorInfo->GetActorAreaSize = GetActorAreaSize;
  ioActorInfo->DrawActorArea = DrawActorArea;
}
