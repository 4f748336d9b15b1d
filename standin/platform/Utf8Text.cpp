#include "Utf8Text.h"

namespace standin {

Utf8Sequence ReadUtf8(const char *bytes, std::size_t size) noexcept {
  if (size == 0) {
    return {};
  }
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) {
    return {1, lead, false};
  }
  // The length and the range of the second byte: a narrower one after E0,
  // ED, F0 and F4 keeps out longer forms than needed, surrogates and code
  // points past U+10FFFF.
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return {};
  }
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i == size) {
      return {0, 0, true};
    }
    const auto next = static_cast<unsigned char>(bytes[i]);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
      return {};
    }
    code = (code << 6) | (next & 0x3F);
  }
  return {length, code, false};
}

std::size_t Utf16Pieces::Convert(const char *bytes, std::size_t size, char16_t *out) noexcept {
  char work[kMostBytes + sizeof mHeld];
  std::size_t count = 0;
  for (; count < mHeldCount; ++count) {
    work[count] = mHeld[count];
  }
  for (std::size_t i = 0; i < size && i < kMostBytes; ++i) {
    work[count++] = bytes[i];
  }
  mHeldCount = 0;
  std::size_t units = 0;
  std::size_t at = 0;
  while (at < count) {
    const Utf8Sequence sequence = ReadUtf8(work + at, count - at);
    if (sequence.mCutShort) {
      for (; at < count; ++at) {
        mHeld[mHeldCount++] = work[at];
      }
      break;
    }
    if (sequence.mLength == 0) {
      out[units++] = u'\uFFFD';
      ++at;
      continue;
    }
    if (sequence.mCode >= 0x10000) {
      const char32_t above = sequence.mCode - 0x10000;
      out[units++] = static_cast<char16_t>(0xD800 + (above >> 10));
      out[units++] = static_cast<char16_t>(0xDC00 + (above & 0x3FF));
    } else {
      out[units++] = static_cast<char16_t>(sequence.mCode);
    }
    at += sequence.mLength;
  }
  return units;
}

}  // namespace standin
