/*
 * Works out from the layout of ActorInfo where each slot of its function table lies and which byte
 * ranges the module is expected to fill: four identity fields and the slots whose role is not the
 * host's.
 */
#include "ExpectedRecord.h"

#include <cstddef>

#include "TarvockHost.h"

namespace standin {

// The table's slots are the record's, in order.
static_assert(kSlotCount * sizeof(void *) ==
              sizeof(ActorInfo) - offsetof(ActorInfo, GetPropertyText));

std::size_t SlotOffset(std::size_t slot) {
  // With 8-byte pointers, slot 2 lies 16 bytes past GetPropertyText.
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
