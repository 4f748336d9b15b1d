/*
 * Splits a byte stream into lines without comments, and a line into words. LineReader::Next takes
 * bytes from a block that Fill renews, and keeps its position and the last CR between calls, so
 * line ends may fall across blocks. WordsOf gives positions and not copies, so its caller can
 * still take the raw rest of a line. NotAShowFile judges a first line by its opening bytes.
 */
#include "AscLines.h"

#include <cstring>

namespace standin::asc {

namespace {

constexpr char kComment = '!';
constexpr char kEndOfFileMark = '\x1A';  // an old system's end-of-file mark

}  // namespace

bool IsDelimiter(char c) {
  // strchr also finds the terminating NUL of its string, so without the first test a NUL byte
  // would count as a delimiter.
  return c != '\0' && std::strchr(" \t,/;<=>@", c) != nullptr;
}

bool LineReader::Next(RawLine &line) {
  line = RawLine();
  // Tells a last line without a line end, which is still returned, from the end of the input.
  bool any = false;
  bool comment = false;
  for (;;) {
    if (mAt == mEnd && !Fill()) {
      return any;
    }
    const char c = mBlock[mAt++];
    // Dropped when the next byte is read and not at the CR, so a line is returned without waiting
    // for more input. As any stays false, a final CR LF yields no extra empty line.
    if (mAfterCr && c == '\n') {
      mAfterCr = false;
      continue;  // the LF of a CR LF
    }
    mAfterCr = c == '\r';
    // The mark is the input's last byte only when nothing follows it.
    if (c == kEndOfFileMark && mAt == mEnd && !Fill()) {
      mEndedWithMark = true;
      return any;
    }
    any = true;
    if (c == '\r' || c == '\n') {
      line.mEnded = true;
      return true;
    }
    if (comment) {
      continue;
    }
    if (c == '\0') {
      line.mNul = true;
      return true;
    }
    comment = c == kComment;
    if (!comment) {
      line.mText.push_back(c);
    }
  }
}

// Overwrites the block, so it may be called only when mAt has reached mEnd.
bool LineReader::Fill() {
  mAt = 0;
  mEnd = static_cast<std::size_t>(mBytes.sgetn(mBlock, sizeof mBlock));
  return mEnd > 0;
}

std::vector<Word> WordsOf(const std::string &text) {
  std::vector<Word> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsDelimiter(text[at])) {
      ++at;
    }
    const std::size_t first = at;
    while (at < text.size() && !IsDelimiter(text[at])) {
      ++at;
    }
    if (at > first) {
      words.push_back({first, at - first});
    }
  }
  return words;
}

std::string NotAShowFile(const RawLine &first) {
  const std::string &text = first.mText;
  const char *kNot = ", not a USITT ASCII show file";
  if (text.rfind("MThd", 0) == 0) {
    return std::string("the file is a Standard MIDI File (it begins with MThd)") + kNot +
           ": a recording is read with --msc";
  }
  if (!text.empty() && text[0] == '\xF0') {
    return std::string("the file begins with 0xF0, as a SysEx dump does") + kNot +
           ": a recording is read with --msc";
  }
  const bool utf16Mark = text.rfind("\xFF\xFE", 0) == 0 || text.rfind("\xFE\xFF", 0) == 0;
  // UTF-16 text without its mark: a NUL byte beside the first letter.
  const bool utf16Bytes = first.mNul && text.size() <= 1;
  if (utf16Mark) {
    return std::string("the file is UTF-16 text (it begins with a UTF-16 byte order mark)") + kNot +
           ": save it as ASCII or UTF-8";
  }
  // "C" in UTF-16 is 43 00 or 00 43, so the NUL stops the line after one byte or none.
  if (utf16Bytes) {
    return std::string("the file looks like UTF-16 text (a NUL byte beside its first letter)") +
           kNot + ": save it as ASCII or UTF-8";
  }
  return {};
}

}  // namespace standin::asc
