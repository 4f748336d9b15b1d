// Reading UTF-8 byte by byte, on every system: for showing text with its
// letters, and for writing it to a console that takes UTF-16.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

// Whether text is well-formed UTF-8 throughout: no stray continuation byte,
// no sequence cut short, no overlong form, surrogate or value past
// U+10FFFF. A show's reader asks it of a name line, JSON of each text.
bool IsUtf8(std::string_view text) noexcept;

// UTF-8 written in pieces, one write after another, as UTF-16: a sequence
// that one piece cuts short is held until the next brings its end. A byte
// that is no part of a valid sequence is U+FFFD. Allocates nothing, and
// keeps its buffers small: a crash report may be written on what is left
// of an overflowed stack.
class Utf16Pieces {
 public:
  // The most bytes one call takes, and the room its answer needs.
  static constexpr std::size_t kMostBytes = 256;
  static constexpr std::size_t kMostUnits = kMostBytes + 3;

  // Converts up to kMostBytes bytes, with what the last call held, into
  // out (room for kMostUnits); answers the count of units written.
  std::size_t Convert(const char *bytes, std::size_t size, char16_t *out) noexcept;

 private:
  char mHeld[3] = {};
  std::size_t mHeldCount = 0;
};

// UTF-16 that need not be valid, as a Windows name may be (a surrogate
// without its pair), in UTF-8, each unpaired surrogate as the three bytes
// UTF-8 would give it (as WTF-8 writes it). No valid UTF-8 holds those: the
// name shows them marked, and converts back to the very name it was.
std::string Utf8FromUtf16(std::u16string_view wide);
// The other way: such three bytes are the surrogate again, and a byte that
// is no part of a valid sequence is U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);

}  // namespace standin
