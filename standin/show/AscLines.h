// The lines and words of a USITT ASCII show file, for its reader.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace standin::asc {

// One line of the file: the bytes before its comment, and what ended it.
struct RawLine {
  std::string mText;
  bool mNul = false;    // a NUL byte ended mText (before any comment)
  bool mEnded = false;  // the line had its CR, LF or CR LF
};

// The file's lines, a block at a time, ended by CR, LF or CR LF. A comment
// ("!" to the end of the line) is dropped as it is read, and a NUL byte
// before it ends the reading: the line is an error whatever follows, so a
// file that is not text is read no further than that. A 0x1A as the
// input's very last byte (the end-of-file mark that copy a+b c adds) is no
// part of the file; anywhere else it is a byte like any other.
class LineReader {
 public:
  explicit LineReader(std::istream &in) : mBytes(*in.rdbuf()) {}
  // False at the end of the input.
  bool Next(RawLine &line);
  // Whether the input ended with the 0x1A mark, left out (known once Next
  // has answered false).
  bool EndedWithMark() const { return mEndedWithMark; }

 private:
  bool Fill();

  std::streambuf &mBytes;
  char mBlock[16384];
  std::size_t mAt = 0;
  std::size_t mEnd = 0;
  bool mAfterCr = false;
  bool mEndedWithMark = false;
};

bool IsDelimiter(char c);

// A word of a line: where it stands in the line's text.
struct Word {
  std::size_t mAt;
  std::size_t mSize;
};
// The words of a line, split at every run of delimiters.
std::vector<Word> WordsOf(const std::string &text);

// What a file that is not a show file looks like, from its first line;
// empty when it may be one.
std::string NotAShowFile(const RawLine &first);

}  // namespace standin::asc
