// What GetActorInfo may write in the class record, as the host side knows it
// for itself: the class fields and every slot but the two that stay the
// host's. The validator checks the record a module fills against this.
#pragma once

#include <cstddef>
#include <vector>

namespace standin {

struct ByteRange {
  std::size_t mAt, mSize;
};

// A slot of the record holds a handler the actor supplies, a null the actor
// writes, or the host's own bytes, which the actor must leave alone.
enum class SlotRole { kHandler, kNull, kHost };
inline constexpr std::size_t kSlotCount = 15;
SlotRole RoleOfSlot(std::size_t slot);
// The slot's offset in the record at this build's address width.
std::size_t SlotOffset(std::size_t slot);
// Every byte range GetActorInfo may write, fields first, then slots.
std::vector<ByteRange> RecordWrites();

}  // namespace standin
