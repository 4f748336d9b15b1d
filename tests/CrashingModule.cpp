// A module that fills its record properly but whose instances crash the
// host on creation: standin validate must report the crash as a crash and
// carry on with the other tests.
#include <cstdlib>
#include <cstring>

#include "Expected.h"
#include "TarvockHost.h"

namespace {

void TVK_ABI CrashOnCreate(HostParams *, ActorInfo *) noexcept {
  std::abort();
}

}  // namespace

extern "C" TVK_EXPORT void TVK_ABI GetActorInfo(void *, ActorInfo *ioActorInfo) noexcept {
  ioActorInfo->mActorName = standin::tarvock::kActorName;
  ioActorInfo->mCategory = standin::tarvock::kCategory;
  ioActorInfo->mClassID = standin::tarvock::kClassID;
  ioActorInfo->mWord12 = standin::tarvock::kWord12;
  ioActorInfo->CreateActorData = CrashOnCreate;
}
