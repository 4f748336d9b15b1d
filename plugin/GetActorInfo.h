// The module's one exported entry point.
#pragma once

#include "TarvockHost.h"

// Fills ioActorInfo's class fields and handler slots; reads nothing from it.
extern "C" TVK_EXPORT void TVK_ABI GetActorInfo(void *ignored, ActorInfo *ioActorInfo) noexcept;
