// Handlers that hand the actor's constant texts to the host.
#include "Texts.h"

#include <cstring>

#include "ActorData.h"

static_assert(kMediaTypeLabelCount == kLastMediaType, "a label for each media_type value");

extern "C" {

const char *TVK_ABI GetPropertyText() noexcept {
  return kPropertyText;
}

void TVK_ABI GetHelpText(HostParams *params, ActorInfo *ioActorInfo, uint8_t kind, uint16_t index,
                         char *buffer, uint32_t maxCount) noexcept {
  if (params == nullptr) {
    return;  // no way to ask which text belongs here
  }
  // The host decides which text belongs to a kind and index.
  const int32_t helpIndex =
      params->mServices->LookupHelpIndex(ioActorInfo->mPropertiesRef, kind, index);
  if (maxCount == 0) {
    return;
  }
  if (helpIndex < 0 || helpIndex >= static_cast<int32_t>(kHelpTextCount)) {
    buffer[0] = '\0';  // an empty text rather than whatever the buffer held
    return;
  }
  // Pads with NULs up to maxCount; a text that does not fit is cut one byte
  // short so that the host always receives a terminated string.
  std::strncpy(buffer, kHelpTexts[helpIndex], maxCount);
  buffer[maxCount - 1] = '\0';
}

bool8 TVK_ABI FormatInputValue(HostParams *params, ActorInfo * /*ioActorInfo*/, uint8_t kind,
                               uint16_t index, const Value *value, char *buffer) noexcept {
  // A host that passes no parameter block or no value gets no label.
  if (params == nullptr || value == nullptr) {
    return 0;
  }
  if (kind != kPropertyKindInput || index != kInMediaType) {
    return 0;
  }
  const auto label =
      static_cast<uint32_t>(PayloadInt(value)) - static_cast<uint32_t>(kFirstMediaType);
  if (label >= kMediaTypeLabelCount) {
    return 0;
  }
  std::strcpy(buffer, kMediaTypeLabels[label]);
  return 1;
}

}  // extern "C"
