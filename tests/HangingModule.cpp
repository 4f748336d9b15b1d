// The actor with a hang put in, where the variable HANG_IN says:
//   trigger (or unset)  ApplyInputValue of the trigger input never returns
//   GetPropertyText     GetPropertyText never returns
//   load                the module's load-time code never returns
//   slow-trigger        the trigger queries bins 1 to 8, one every 200 ms,
//                       then searches: long, but always moving on
//   repeat-trigger      the trigger queries bin 1 every 10 ms, for ever:
//                       never silent, but never moving on
//   pause-trigger       the trigger makes no host call for 1 s, then
//                       searches: silent, but each time for less than 2 s
//   stop-trigger        the trigger makes no host call for 300 ms, stops
//                       the whole process (SIGSTOP, as Ctrl-Z or a debugger
//                       does), and once continued makes none for 500 ms
//                       more, then searches: the time stopped is not the
//                       module's silence (on Windows it only pauses)
// A hung handler makes no host call; the stand-in host must say which one
// hung, within the time it is given, and a slow one that keeps asking the
// host must be left to finish.
#include <cstdlib>
#include <cstring>

#include "FaultyModuleRecord.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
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

// Stops the whole process until something continues it.
void StopProcess() {
#if !defined(_WIN32)
  raise(SIGSTOP);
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
      params->mServices->QueryMediaBin(info, kMediaCodeVideo, i + 1, name, &id, &count);
    }
  }
  if (index == kInTrigger && HangIn("repeat-trigger")) {
    for (;;) {
      Pause(10);
      char name[kBinNameBufferBytes];
      int32_t id = 0;
      int32_t count = 0;
      params->mServices->QueryMediaBin(info, kMediaCodeVideo, 1, name, &id, &count);
    }
  }
  if (index == kInTrigger && HangIn("pause-trigger")) {
    Pause(1000);
  }
  if (index == kInTrigger && HangIn("stop-trigger")) {
    // Silent long enough first for the watchdog to have seen the call begin.
    Pause(300);
    StopProcess();
    Pause(500);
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
