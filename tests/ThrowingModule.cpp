// The actor with a handler that lets a C++ exception out: its
// ApplyInputValue throws on a trigger, after throwing and catching one of
// its own on every input, as a module may do inside itself. The stand-in
// host must name the module and the handler for the one that got out, and
// take the one caught inside for nothing.
#include <stdexcept>

#include "FaultyModuleRecord.h"

namespace {

// Read at run time, so that the compiler cannot drop the throw and catch.
volatile int sCaught = 0;

void TVK_ABI ThrowingApplyInputValue(HostParams *params, ActorInfo *ioActorInfo, uint16_t index,
                                     int32_t unused, const Value *value) {
  try {
    throw std::runtime_error("caught inside the module");
  } catch (const std::runtime_error &) {
    sCaught = sCaught + 1;
  }
  if (index == kInTrigger && params != nullptr) {
    throw std::runtime_error("thrown out of the module");
  }
  ApplyInputValue(params, ioActorInfo, index, unused, value);
}

}  // namespace

extern "C" TVK_EXPORT void TVK_ABI GetActorInfo(void *, ActorInfo *ioActorInfo) noexcept {
  FillFaultyRecord(ioActorInfo, GetPropertyText, ThrowingApplyInputValue);
}
