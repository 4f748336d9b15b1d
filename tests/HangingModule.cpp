// The actor with a hang put in, where the variable HANG_IN says:
//   trigger (or unset)  ApplyInputValue of the trigger input never returns
//   GetPropertyText     GetPropertyText never returns
//   load                the module's load-time code never returns
//   slow-trigger        the trigger queries bin 1 every 200 ms, eight times,
//                       then searches: long, but never silent for long
// A hung handler makes no host call; the stand-in host must say which one
// hung, within the time it is given, and a slow one that keeps asking the
// host must be left to finish.
#include <cstdlib>
#include <cstring>

#include "FaultyModuleRecord.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <time.h>
#endif

namespace {

bool HangIn(const char *where) {
  const char *given = std::getenv("HANG_IN");
  return std::strcmp(given != nullptr && *given != '\0' ? given : "trigger", where) == 0;
}

void Pause(unsigned milliseconds) {
#if defined(_WIN32)
  Sleep(milliseconds);
#else
  const timespec pause{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
#endif
}

[[noreturn]] void Forever() {
  for (;;) {
    Pause(1000);
  }
}

void TVK_ABI HangingApplyInputValue(HostParams *params, ActorInfo *info, uint16_t index,
                                    int32_t unused, const Value *value) noexcept {
  if (index == kInTrigger && HangIn("trigger")) {
    Forever();
  }
  if (index == kInTrigger && HangIn("slow-trigger")) {
    for (int i = 0; i < 8; ++i) {
      Pause(200);
      char name[kBinNameBufferBytes];
      int32_t id = 0;
      int32_t count = 0;
      params->mServices->QueryMediaBin(info, kMediaCodeVideo, 1, name, &id, &count);
    }
  }
  ApplyInputValue(params, info, index, unused, value);
}

// Run as the module is loaded.
[[maybe_unused]] const bool sLoaded = [] {
  if (HangIn("load")) {
    Forever();
  }
  return true;
}();

const char *TVK_ABI HangingGetPropertyText() noexcept {
  if (HangIn("GetPropertyText")) {
    Forever();
  }
  return GetPropertyText();
}

}  // namespace

extern "C" TVK_EXPORT void TVK_ABI GetActorInfo(void *, ActorInfo *ioActorInfo) noexcept {
  FillFaultyRecord(ioActorInfo, HangingGetPropertyText, HangingApplyInputValue);
}
