/*
 * Decodes UTF-8 one sequence at a time and converts between it and UTF-16. ReadUtf8 is the one
 * place that judges a sequence; IsUtf8, Utf16Pieces::Convert and Utf16FromUtf8 step through their
 * input by the length it answers, and treat length 0 in their own ways: refuse the text, hold the
 * bytes or write U+FFFD, or look for an encoded surrogate first. Utf8FromUtf16 goes the other way
 * through AppendUtf8, which does not check the code it is given, so an unpaired surrogate survives
 * the trip. Convert alone keeps state between calls.
 */
#include "Utf8Text.h"

#include <cstdint>
#include <cstring>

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
  // The mask keeps the payload bits of the lead byte: 0x1F for length 2, 0x0F for 3, 0x07 for 4.
  // E2 82 AC gives 2, then 0x82, then 0x20AC.
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    // The bytes before this point have passed their ranges, so a cut-short answer means that more
    // input could still complete the sequence.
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

// ASCII alone, as most names are, is passed eight bytes at a time.
bool IsUtf8(std::string_view text) noexcept {
  constexpr uint64_t kHighBits = 0x8080808080808080U;
  std::size_t at = 0;
  // memcpy reads the word at any alignment. The break leaves at on the first byte of the word,
  // which starts a sequence because only ASCII came before it.
  for (uint64_t word = 0; at + sizeof word <= text.size(); at += sizeof word) {
    std::memcpy(&word, text.data() + at, sizeof word);
    if ((word & kHighBits) != 0) {
      break;
    }
  }
  while (at < text.size()) {
    const std::size_t length = ReadUtf8(text.data() + at, text.size() - at).mLength;
    if (length == 0) {
      return false;
    }
    at += length;
  }
  return true;
}

// The held bytes go into work first and the new ones after them, so a split sequence lies whole in
// one place. Bytes past kMostBytes are not taken: a caller with more passes the rest in further
// calls.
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
      // A valid sequence has at most 4 bytes, so at most 3 are left here and they fit mHeld.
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
      // U+1F600 leaves 0xF600 above, which gives 0xD800 + 0x3D and 0xDC00 + 0x200: the pair D83D
      // DE00.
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

namespace {

void AppendUtf8(std::string &out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool IsHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::string Utf8FromUtf16(std::u16string_view wide) {
  std::string text;
  text.reserve(wide.size());
  for (std::size_t at = 0; at < wide.size(); ++at) {
    const char32_t unit = wide[at];
    if (IsHighSurrogate(unit) && at + 1 < wide.size() && IsLowSurrogate(wide[at + 1])) {
      AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (wide[at + 1] - 0xDC00));
      ++at;
    } else {
      AppendUtf8(text, unit);  // an unpaired surrogate too, as three bytes
    }
  }
  return text;
}

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string wide;
  wide.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const Utf8Sequence sequence = ReadUtf8(text.data() + at, text.size() - at);
    const auto lead = static_cast<unsigned char>(text[at]);
    // ReadUtf8 refuses encoded surrogates, so they arrive with length 0 and are caught by the ED
    // branch: ED A0 80 gives 0xD000 | (0x20 << 6) | 0, which is D800.
    if (sequence.mLength > 0) {
      if (sequence.mCode >= 0x10000) {
        const char32_t above = sequence.mCode - 0x10000;
        wide += static_cast<char16_t>(0xD800 + (above >> 10));
        wide += static_cast<char16_t>(0xDC00 + (above & 0x3FF));
      } else {
        wide += static_cast<char16_t>(sequence.mCode);
      }
      at += sequence.mLength;
    } else if (lead == 0xED && at + 2 < text.size() &&
               (static_cast<unsigned char>(text[at + 1]) & 0xE0) == 0xA0 &&
               (static_cast<unsigned char>(text[at + 2]) & 0xC0) == 0x80) {
      // A surrogate's three bytes: ED A0..BF 80..BF.
      wide += static_cast<char16_t>(0xD000 | ((text[at + 1] & 0x3F) << 6) | (text[at + 2] & 0x3F));
      at += 3;
    } else {
      wide += u'\uFFFD';
      ++at;
    }
  }
  return wide;
}

}  // namespace standin
