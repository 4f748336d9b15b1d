#include "ExpectedRecord.h"

#include <cstddef>

#include "TarvockHost.h"

namespace standin {

SlotRole RoleOfSlot(std::size_t slot) {
  switch (slot) {
    case 5:
    case 11:
      return SlotRole::kHost;  // bytes 340 and 364
    case 7:
    case 8:
    case 10:
    case 14:
      return SlotRole::kNull;
    default:
      return SlotRole::kHandler;
  }
}

std::size_t SlotOffset(std::size_t slot) {
  return offsetof(ActorInfo, GetPropertyText) + slot * sizeof(void *);
}

std::vector<ByteRange> RecordWrites() {
  std::vector<ByteRange> ranges = {{offsetof(ActorInfo, mCategory), 4},
                                   {offsetof(ActorInfo, mClassID), 4},
                                   {offsetof(ActorInfo, mWord12), 4},
                                   {offsetof(ActorInfo, mActorName), sizeof(void *)}};
  for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
    if (RoleOfSlot(slot) != SlotRole::kHost) {
      ranges.push_back({SlotOffset(slot), sizeof(void *)});
    }
  }
  return ranges;
}

}  // namespace standin
