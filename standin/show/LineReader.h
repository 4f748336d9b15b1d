// The lines of a text file, read a block at a time with each line end found
// by memchr, under the rules every text file the stand-in reads shares (a
// bins file, a cue list, a desk's show file):
//
//   - A line is given without its line feed; the last line needs none.
//   - A line ends at its first NUL byte too, the NUL kept as its last byte
//     so that the caller can name it: a file that is not text is read no
//     further than the block that holds its first NUL, however long the line
//     would be. A NUL, when a line holds one, is always its last byte.
//   - A comment line (one whose first byte is the comment byte, or on the
//     first line after a UTF-8 byte order mark) is given as that lead alone;
//     the rest is skipped, whatever it holds, and never held whole.
//   - A 0x1A as the input's very last byte, the end-of-file mark old copy
//     and editor programs add, is no part of the file; anywhere else it is
//     a byte like any other.
//
// It says of each line whether it holds a byte of 0x80 or more: a line
// without one is ASCII, and so UTF-8 with nothing more to check. The bytes
// are looked at a block at a time as they come, not line by line.
//
// It reads what the stream already holds before asking for more, so that a
// reader that stops at an error stops reading there too.
#pragma once

#include <cstddef>
#include <istream>
#include <string_view>
#include <vector>

namespace standin {

class LineReader {
 public:
  explicit LineReader(std::istream &in, char comment = '#');

  // The next line, valid until the next call; false at the end of the input.
  bool Next(std::string_view &line);
  // The number of the line Next gave last, from 1.
  int Number() const { return mNumber; }
  // Whether the first line holds a CR followed by anything but a line feed:
  // the line end of an old Mac editor, which makes the file one line.
  bool FirstLineHasCrAlone() const { return mCrAlone; }
  // Whether the input ended with the 0x1A mark, left out (known once Next
  // has answered false).
  bool EndedWithMark() const { return mEndedWithMark; }
  // Whether the line Next gave last holds a byte of 0x80 or more.
  bool LineHasHighByte() const { return mHighLine == mNumber; }

 private:
  bool Fill();
  bool IsCommentLead(const char *start, std::size_t held) const;
  void SkipComment(std::size_t from);
  void NoteCr(const char *begin, const char *end);
  const char *FindNul(std::size_t from);
  void FindHigh(std::size_t from);
  std::size_t Moved(std::size_t at) const;
  bool Give(std::string_view &line, std::size_t length, std::size_t advance) {
    const char *start = mBlock.data() + mBegin;
    line = std::string_view(start, length);
    if (mNumber == 1) {
      NoteCr(start, start + length);
    }
    // The first high byte is on this line or past what it skips (a line
    // feed at most, which is none).
    const bool high = mHighAt < mBegin + length;
    mBegin += advance;
    if (mNulAt < mBegin) {
      FindNul(mBegin);
    }
    if (high) {  // rare: the line is noted, and the next high byte looked for
      mHighLine = mNumber;
      FindHigh(mBegin);
    }
    return true;
  }

  std::streambuf &mBytes;
  char mComment;
  char mLead[4];  // a comment's lead after a byte order mark
  std::vector<char> mBlock;
  std::size_t mBegin = 0;  // where the next line begins in mBlock
  std::size_t mEnd = 0;    // the end of what mBlock holds
  // The first NUL, and the first byte of 0x80 or more, at or after mBegin,
  // or kNowhere: beyond every place, so that "one before here" is one
  // comparison.
  static constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);
  std::size_t mNulAt = kNowhere;
  std::size_t mHighAt = kNowhere;
  bool mAtEnd = false;        // the stream has nothing more
  bool mPendingMark = false;  // a 0x1A held back until the stream says more or ends
  bool mEndedWithMark = false;
  bool mCrAlone = false;
  bool mPendingCr = false;  // the first line's bytes so far end in a CR
  int mHighLine = -1;       // the number of the last line given that holds a high byte
  int mNumber = 0;
};

}  // namespace standin
