#include "LineReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace standin {

namespace {

// The first block's size; a line longer than what is held doubles it.
constexpr std::size_t kBlockBytes = 65536;
// The end-of-file mark of old copy and editor programs (Ctrl-Z).
constexpr char kEndOfFileMark = '\x1A';
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr std::size_t kMarkBytes = sizeof kByteOrderMark - 1;

}  // namespace

LineReader::LineReader(std::istream &in, char comment)
    : mBytes(*in.rdbuf()), mComment(comment), mBlock(kBlockBytes) {
  std::memcpy(mLead, kByteOrderMark, kMarkBytes);
  mLead[kMarkBytes] = comment;
}

const char *LineReader::FindNul(std::size_t from) {
  const void *nul = std::memchr(mBlock.data() + from, '\0', mEnd - from);
  mNulAt = nul != nullptr ? static_cast<std::size_t>(static_cast<const char *>(nul) - mBlock.data())
                          : kNowhere;
  return static_cast<const char *>(nul);
}

// Finds the first byte of 0x80 or more from the byte at from, 64 bytes at a
// time: most shows hold none, and are passed at a few instructions a line.
void LineReader::FindHigh(std::size_t from) {
  constexpr uint64_t kHighBits = 0x8080808080808080U;
  const char *bytes = mBlock.data();
  const auto word = [bytes](std::size_t at) {
    uint64_t eight = 0;
    std::memcpy(&eight, bytes + at, sizeof eight);
    return eight;
  };
  std::size_t at = from;
  for (; at + 64 <= mEnd; at += 64) {
    const uint64_t any = word(at) | word(at + 8) | word(at + 16) | word(at + 24) | word(at + 32) |
                         word(at + 40) | word(at + 48) | word(at + 56);
    if ((any & kHighBits) != 0) {
      break;
    }
  }
  for (; at < mEnd; ++at) {
    if (static_cast<unsigned char>(bytes[at]) >= 0x80) {
      mHighAt = at;
      return;
    }
  }
  mHighAt = kNowhere;
}

// A place in the block once the bytes before mBegin are dropped. One before
// mBegin was in a comment skipped to the end of what was held: nothing kept
// holds what it marked, and it is nowhere.
std::size_t LineReader::Moved(std::size_t at) const {
  return at != kNowhere && at >= mBegin ? at - mBegin : kNowhere;
}

// Moves the line under way to the front and adds what the stream gives
// next, at least a byte; false at the end of the stream. A 0x1A that ends
// what was read is held back until the stream says whether more follows.
bool LineReader::Fill() {
  if (mBegin > 0) {
    std::memmove(mBlock.data(), mBlock.data() + mBegin, mEnd - mBegin);
    mEnd -= mBegin;
    mNulAt = Moved(mNulAt);
    mHighAt = Moved(mHighAt);
    mBegin = 0;
  }
  const std::size_t from = mEnd;
  while (!mAtEnd && mEnd == from) {
    std::streamsize ready = mBytes.in_avail();
    if (ready <= 0) {
      if (mBytes.sgetc() == std::char_traits<char>::eof()) {
        mAtEnd = true;
        mEndedWithMark = mPendingMark;
        break;
      }
      ready = std::max<std::streamsize>(mBytes.in_avail(), 1);
    }
    if (mBlock.size() - mEnd < 2) {
      mBlock.resize(mBlock.size() * 2);
    }
    if (mPendingMark) {
      mBlock[mEnd++] = kEndOfFileMark;
      mPendingMark = false;
    }
    const auto room = static_cast<std::streamsize>(mBlock.size() - mEnd);
    const auto got = static_cast<std::size_t>(mBytes.sgetn(&mBlock[mEnd], std::min(ready, room)));
    mEnd += got;
    if (got > 0 && mBlock[mEnd - 1] == kEndOfFileMark) {
      --mEnd;
      mPendingMark = true;
    }
  }
  if (mNulAt == kNowhere && mEnd > from) {
    FindNul(from);
  }
  if (mHighAt == kNowhere && mEnd > from) {
    FindHigh(from);
  }
  return mEnd > from;
}

bool LineReader::IsCommentLead(const char *start, std::size_t held) const {
  if (held >= 1 && start[0] == mComment) {
    return true;
  }
  return mNumber == 1 && held > kMarkBytes && std::memcmp(start, mLead, kMarkBytes + 1) == 0;
}

// The first line's bytes from begin to end, taken in pieces: a CR followed
// by any byte of the line (the line feed is not in it) is a CR alone.
void LineReader::NoteCr(const char *begin, const char *end) {
  if (begin == end) {
    return;
  }
  if (mPendingCr) {
    mCrAlone = true;
  }
  const void *cr = std::memchr(begin, '\r', static_cast<std::size_t>(end - begin));
  mPendingCr = cr != nullptr && static_cast<const char *>(cr) + 1 == end;
  mCrAlone = mCrAlone || (cr != nullptr && !mPendingCr);
}

// Skips a comment from the byte at from to its line feed, never holding
// more of it than a block.
void LineReader::SkipComment(std::size_t from) {
  for (;;) {
    const char *begin = mBlock.data() + from;
    const char *end = mBlock.data() + mEnd;
    const auto *lf =
        static_cast<const char *>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
    if (mNumber == 1) {
      NoteCr(begin, lf != nullptr ? lf : end);
    }
    if (lf != nullptr) {
      mBegin = static_cast<std::size_t>(lf - mBlock.data()) + 1;
      break;
    }
    mBegin = mEnd;
    if (!Fill()) {
      break;
    }
    from = 0;
  }
  if (mNulAt < mBegin) {
    FindNul(mBegin);
  }
  if (mHighAt < mBegin) {
    FindHigh(mBegin);
  }
}

bool LineReader::Next(std::string_view &line) {
  ++mNumber;
  // Enough bytes to tell a comment: its lead, after a byte order mark on the
  // first line.
  const std::size_t needed = mNumber == 1 ? kMarkBytes + 1 : 1;
  while (mEnd - mBegin < needed && Fill()) {
  }
  if (mBegin == mEnd) {
    return false;
  }
  if (IsCommentLead(mBlock.data() + mBegin, mEnd - mBegin)) {
    const bool afterMark = mBlock[mBegin] != mComment;
    SkipComment(mBegin);
    if (afterMark) {
      mHighLine = mNumber;
    }
    line = afterMark ? std::string_view(mLead, kMarkBytes + 1) : std::string_view(&mComment, 1);
    return true;
  }
  std::size_t scanned = 0;  // bytes from mBegin already searched
  for (;;) {
    const char *start = mBlock.data() + mBegin;
    const std::size_t held = mEnd - mBegin;
    const auto *lf = static_cast<const char *>(std::memchr(start + scanned, '\n', held - scanned));
    const std::size_t length = lf != nullptr ? static_cast<std::size_t>(lf - start) : held;
    if (mNulAt < mBegin + length) {
      const std::size_t cut = mNulAt - mBegin + 1;
      return Give(line, cut, cut);
    }
    if (lf != nullptr) {
      return Give(line, length, length + 1);
    }
    if (!Fill()) {
      return Give(line, held, held);  // the last line, without a line feed
    }
    scanned = held;
  }
}

}  // namespace standin
