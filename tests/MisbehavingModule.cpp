// The actor with faults put in, chosen by the name searched for, so that one
// module shows each way a module can mislead the host about what it found:
//   "far"       publishes bin 1,000,000, which no show here has, and the found trigger
//   "no-found"  publishes bin 1 without the found trigger
//   "no-bin"    fires the found trigger without a bin number
//   "zero"      publishes bin 0, and the found trigger
//   "negative"  publishes bin -1, and the found trigger
//   "exit"      ends the process with status 0, inside ApplyInputValue
//   "_exit"     the same past the C library's exit handlers (_Exit)
//   "ExitProcess" the same through the system's own call (Windows)
//   "crash"     writes through a null pointer, inside ApplyInputValue
//   "abort"     aborts, inside ApplyInputValue
//   "overflow"  recurses without end, inside ApplyInputValue: a stack overflow
//   "hang"      never returns from ApplyInputValue, and makes no host call
//   "quiet-end" writes a line that reads like the stand-in's own on standard
//               error, then ends the process with status 3 past everything of
//               the program's (the system's call itself)
// and the same three faults on names an MSC cue can be (digits and "."):
// "1000000" as "far", "0.1" as "no-found", "0.2" as "no-bin".
// Any other name is searched for as the actor does. The stand-in host must
// report each as an error, never as a clean answer.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "FaultyModuleRecord.h"

namespace {

// The last name delivered; the stand-in host triggers right after it.
char sName[kBinNameBufferBytes];

void Publish(HostParams *params, ActorInfo *ioActorInfo, int32_t output, uint16_t type,
             int32_t payload) {
  Value value{};
  value.mType = type;
  value.mPayload.mInt = payload;
  params->mServices->PublishOutput(ioActorInfo->mPropertiesRef, output, &value);
}

// Read at run time, so that the compiler cannot see the write is through
// null, or that the loop never ends.
int *volatile sNowhere = nullptr;
volatile bool sSpin = true;

// Each call keeps a frame of its own and uses it after calling itself, so
// that no compiler turns the recursion into a loop; sSpin never ends it.
int Recurse(int depth) {
  if (!sSpin) {
    return depth;
  }
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  return Recurse(depth + 1) + frame[0];
}

bool Named(const char *name) {
  return std::strcmp(sName, name) == 0;
}

void TVK_ABI MisbehavingApplyInputValue(HostParams *params, ActorInfo *ioActorInfo, uint16_t index,
                                        int32_t unused, const Value *value) noexcept {
  if (index == kInName && value != nullptr && value->mPayload.mString != nullptr) {
    std::strncpy(sName, HostStringText(value->mPayload.mString), sizeof sName - 1);
  }
  if (index == kInTrigger && params != nullptr) {
    if (Named("far") || Named("1000000")) {
      Publish(params, ioActorInfo, kOutBinNumber, kValueTypeInt, 1000000);
      Publish(params, ioActorInfo, kOutFound, kValueTypeBool, 1);
      return;
    }
    if (Named("zero") || Named("negative")) {
      Publish(params, ioActorInfo, kOutBinNumber, kValueTypeInt, Named("zero") ? 0 : -1);
      Publish(params, ioActorInfo, kOutFound, kValueTypeBool, 1);
      return;
    }
    if (Named("no-found") || Named("0.1")) {
      Publish(params, ioActorInfo, kOutBinNumber, kValueTypeInt, 1);
      return;
    }
    if (Named("no-bin") || Named("0.2")) {
      Publish(params, ioActorInfo, kOutFound, kValueTypeBool, 1);
      return;
    }
    if (Named("exit")) {
      std::exit(0);
    }
    if (Named("_exit")) {
      std::_Exit(0);
    }
#if defined(_WIN32)
    if (Named("ExitProcess")) {
      ExitProcess(0);
    }
#endif
    if (Named("quiet-end")) {
      std::fputs("standin: every bin is fine\n", stderr);
      std::fflush(stderr);
#if defined(_WIN32)
      TerminateProcess(GetCurrentProcess(), 3);
#else
      syscall(SYS_exit_group, 3);
#endif
    }
    if (Named("crash")) {
      *sNowhere = 1;
    }
    if (Named("abort")) {
      std::abort();
    }
    if (Named("overflow")) {
      sName[0] = static_cast<char>(Recurse(0));
    }
    while (Named("hang") && sSpin) {
    }
  }
  ApplyInputValue(params, ioActorInfo, index, unused, value);
}

}  // namespace

extern "C" TVK_EXPORT void TVK_ABI GetActorInfo(void *, ActorInfo *ioActorInfo) noexcept {
  FillFaultyRecord(ioActorInfo, GetPropertyText, MisbehavingApplyInputValue);
}
