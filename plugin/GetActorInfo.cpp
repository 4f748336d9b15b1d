// The module's one exported entry point: fills the host's actor record with
// the actor's name, identity codes and handler slots.
#include "ActorData.h"

namespace {

// Four-character codes read from the most significant byte down.
constexpr uint32_t FourCharCode(const char (&code)[5]) {
  return static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}

constexpr uint32_t kCategory = FourCharCode("cntl");
constexpr uint32_t kClassID = FourCharCode("uKzd");
static_assert(kCategory == 0x636E746C && kClassID == 0x754B7A64);
constexpr uint32_t kWord12 = 256;

}  // namespace

// Writes only the class fields and slots, in the record's order, and reads
// nothing: slots 340 and 364 and every other byte stay as the host put them.
extern "C" TVK_EXPORT void TVK_ABI GetActorInfo(void * /*ignored*/,
                                                ActorInfo *ioActorInfo) noexcept {
  ioActorInfo->mActorName = kActorName;
  ioActorInfo->mCategory = kCategory;
  ioActorInfo->mClassID = kClassID;
  ioActorInfo->mWord12 = kWord12;
  ioActorInfo->GetPropertyText = GetPropertyText;
  ioActorInfo->GetHelpText = GetHelpText;
  ioActorInfo->CreateActorData = CreateActorData;
  ioActorInfo->DisposeActorData = DisposeActorData;
  ioActorInfo->IgnoreNotice = IgnoreNotice;
  ioActorInfo->ApplyInputValue = ApplyInputValue;
  ioActorInfo->mNullSlot348 = nullptr;
  ioActorInfo->mNullSlot352 = nullptr;
  ioActorInfo->FormatInputValue = FormatInputValue;
  ioActorInfo->mNullSlot360 = nullptr;
  ioActorInfo->GetActorAreaSize = GetActorAreaSize;
  ioActorInfo->DrawActorArea = DrawActorArea;
  ioActorInfo->mNullSlot376 = nullptr;
}
