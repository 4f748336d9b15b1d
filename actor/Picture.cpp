// The actor's drawn area: a picture the host supplies, loads and draws.
#include "ActorData.h"

namespace {

// The plug-in's one process-wide record: zero at load, filled by the host on
// the first size query that finds it empty, never reset. All instances share
// it. Not guarded: the host calls handlers from one thread at a time. Its
// type reserves 4,096 bytes for the host's part, so that a host whose record
// is longer than the 16 bytes we read writes inside it.
constinit ActorPicture sActorPicture{};

}  // namespace

extern "C" {

bool8 TVK_ABI GetActorAreaSize(HostParams *params, ActorInfo *ioActorInfo, int16_t *first,
                               int16_t *second, int16_t *third, int16_t *fourth) noexcept {
  if (params == nullptr) {
    return 0;  // no way to load the picture, and nothing is written
  }
  if (sActorPicture.mLoaded == 0) {
    params->mServices->LoadActorPicture(ioActorInfo, 0, &sActorPicture);
  }
  // Reported whether or not the load took: then as the host left the bytes.
  *first = sActorPicture.mFirstSize;
  *second = sActorPicture.mSecondSize;
  *third = 0;
  *fourth = 0;
  return 1;
}

void TVK_ABI DrawActorArea(HostParams *params, ActorInfo *ioActorInfo, void * /*host3*/,
                           int16_t selector, void * /*host5*/, int32_t value, void * /*host7*/,
                           uint8_t flag) noexcept {
  // Drawing never loads: only a size query does.
  if (params == nullptr || selector != kDrawSelector || sActorPicture.mLoaded == 0) {
    return;
  }
  params->mServices->DrawActorPicture(ioActorInfo, flag, value, &sActorPicture);
}

}  // extern "C"
