#include "Media.h"

#include <iterator>

#include "Quoting.h"

namespace standin {

uint16_t HostMediaCode(int mediaValue) {
  static constexpr uint16_t kCodes[] = {kMediaCodeVideo, kMediaCodeAudio, kMediaCodeMidi,
                                        kMediaCodePicture, kMediaCode3D};
  // A value outside 1 to 5 names no media type: its code is the value itself,
  // which the host holds no bins for.
  static_assert(std::size(kCodes) == kMediaValueCount);
  return mediaValue >= 1 && mediaValue <= kMediaValueCount ? kCodes[mediaValue - 1]
                                                           : static_cast<uint16_t>(mediaValue);
}

std::string KnownMediaWords(const MediaWords &words) {
  std::string known;
  for (const auto &[value, word] : words) {
    known += EscapedText(word) + ", ";  // the module's words, escaped as any
  }
  return known + "or 1 to " + std::to_string(kMediaValueCount);
}

std::size_t Bins::Count() const {
  std::size_t count = 0;
  for (const auto &[media, names] : mByMedia) {
    count += names.size();
  }
  return count;
}

}  // namespace standin
