// Reading UTF-8 byte by byte, on every system: for showing text with its
// letters.
#pragma once

#include <cstddef>

namespace standin {

// The UTF-8 sequence at the start of bytes. A whole, valid one (shortest
// form, no surrogate, at most U+10FFFF) has its length, 1 to 4, and its
// code point; any other has length 0, and mCutShort says whether it is the
// start of a valid one that the end of bytes cut short.
struct Utf8Sequence {
  std::size_t mLength = 0;
  char32_t mCode = 0;
  bool mCutShort = false;
};
Utf8Sequence ReadUtf8(const char *bytes, std::size_t size) noexcept;

}  // namespace standin
