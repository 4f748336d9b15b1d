// A module that fills its record properly but whose instances crash the
// host on creation: standin validate must report the crash as a crash and
// carry on with the other tests.
#include <cstdlib>
#include <cstring>

#include "TarvockHost.h"

namespace {

void TVK_ABI CrashOnCreate(HostParams *, ActorInfo *) noexcept {
  std::abort();
}

}  // namespace

extern "C" TVK_EXPORT void TVK_ABI GetActorInfo(void *, ActorInfo *ioActorInfo) noexcept {
  static constexpr char kName[] = "Tarvock";
  ioActorInfo->mActorName = kName;
  ioActorInfo->mCategory = 0x636E746C;
  ioActorInfo->mClassID = 0x754B7A64;
  ioActorInfo->mWord12 = 256;
  ioActorInfo->CreateActorData = CrashOnCreate;
}
