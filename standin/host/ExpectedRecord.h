// What GetActorInfo may write in the class record, as the host side knows it
// for itself: the class fields and every slot but the two that stay the
// host's. The validator checks the record a module fills against this.
#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

namespace standin {

struct ByteRange {
  std::size_t mAt, mSize;
};

// A slot of the record holds a handler the actor supplies, a null the actor
// writes, or the host's own bytes, which the actor must leave alone.
enum class SlotRole { kHandler, kNull, kHost };

// Each slot's role, and a handler slot's name, in slot order.
struct SlotKind {
  SlotRole mRole;
  const char *mHandler;  // null unless mRole is kHandler
};
inline constexpr SlotKind kSlots[] = {
    {SlotRole::kHandler, "GetPropertyText"},
    {SlotRole::kHandler, "GetHelpText"},
    {SlotRole::kHandler, "CreateActorData"},
    {SlotRole::kHandler, "DisposeActorData"},
    {SlotRole::kHandler, "IgnoreNotice"},
    {SlotRole::kHost, nullptr},  // byte 340
    {SlotRole::kHandler, "ApplyInputValue"},
    {SlotRole::kNull, nullptr},
    {SlotRole::kNull, nullptr},
    {SlotRole::kHandler, "FormatInputValue"},
    {SlotRole::kNull, nullptr},
    {SlotRole::kHost, nullptr},  // byte 364
    {SlotRole::kHandler, "GetActorAreaSize"},
    {SlotRole::kHandler, "DrawActorArea"},
    {SlotRole::kNull, nullptr},
};
inline constexpr std::size_t kSlotCount = std::size(kSlots);
inline constexpr SlotRole RoleOfSlot(std::size_t slot) {
  return kSlots[slot].mRole;
}
// The slot's offset in the record at this build's address width.
std::size_t SlotOffset(std::size_t slot);
// Every byte range GetActorInfo may write, fields first, then slots.
std::vector<ByteRange> RecordWrites();

}  // namespace standin
