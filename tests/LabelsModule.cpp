// The actor with media labels no terminal should be handed as they stand:
// video is labelled "\x1b[31mv" (an escape that turns a terminal red) and
// midi "caf\xe9" (Latin-1, not UTF-8); the other labels are the actor's.
// Text output must show them escaped, and JSON must keep their text.
#include <cstring>

#include "FaultyModuleRecord.h"

namespace {

constexpr const char *kOddLabels[] = {"\x1b[31mv", nullptr, "caf\xe9"};

bool8 TVK_ABI OddFormatInputValue(HostParams *params, ActorInfo *ioActorInfo, uint8_t kind,
                                  uint16_t index, const Value *value, char *buffer) noexcept {
  if (params != nullptr && value != nullptr && kind == kPropertyKindInput &&
      index == kInMediaType) {
    const int32_t media = PayloadInt(value);
    if (media >= 1 && media <= 3 && kOddLabels[media - 1] != nullptr) {
      std::strcpy(buffer, kOddLabels[media - 1]);
      return 1;
    }
  }
  return FormatInputValue(params, ioActorInfo, kind, index, value, buffer);
}

}  // namespace

extern "C" TVK_EXPORT void TVK_ABI GetActorInfo(void *, ActorInfo *ioActorInfo) noexcept {
  FillFaultyRecord(ioActorInfo, GetPropertyText, ApplyInputValue);
  ioActorInfo->FormatInputValue = OddFormatInputValue;
}
