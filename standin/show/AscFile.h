// A lighting desk's show file in the USITT ASCII exchange format (".asc"):
// the cue lists the desk fires, read for their cue numbers.
//
//   Ident 3:0          one instruction a line: a keyword, then parameters
//   $CueList 2         split by runs of blanks, tabs and , / ; < = > @
//     Text Backups     ("!" starts a comment, anywhere on a line)
//   Cue 101 2          a cue: its number as written, then its list
//     Text B1          the rest of the line is the cue's label
//     Part 1           a part: fired with its cue, no cue of its own
//   Sub 1              groups, subs and a maker's other blocks are no cues
//   EndData            the end: nothing after it is read
//
// Keywords are read in any case. A cue's list is its second number, else
// the list the last $CueList or $SEQUENCE line opened, else list 1; the
// other dialect writes a cue of another list as "$CUE list number". A
// maker's keyword ($Name) opens a block of its own, so a Text after it
// labels no cue; $$Name belongs to the open block; both are skipped.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace standin {

struct AscCue {
  std::string mNumber;  // exactly as written: digits with at most one "."
  int mList = 1;
  std::string mLabel;  // its first Text before any Part, as written
  bool mHasLabel = false;
  int mLine = 0;  // the line of its CUE or $CUE
  int mParts = 0;
};

// A cue list the file names or fills.
struct AscList {
  int mList = 1;
  std::string mLabel;  // the Text of the line that opens it
  bool mHasLabel = false;
  int mLine = 0;  // the line that opens it; 0 for a list only its cues name
  std::size_t mCues = 0;
};

// A cue whose number is one an earlier cue of its list has, in any form
// ("1" and "1.0"): indexes into AscShow::mCues.
struct AscRepeat {
  std::size_t mCue = 0;
  std::size_t mFirst = 0;
};

// A keyword the format does not define and no maker's "$" marks, skipped:
// its first line and how many lines it stands on.
struct AscUnknown {
  std::string mKeyword;
  int mLine = 0;
  std::size_t mLines = 0;
};

struct AscShow {
  std::vector<AscCue> mCues;    // in file order
  std::vector<AscList> mLists;  // by list number
  std::vector<AscRepeat> mRepeats;
  std::vector<AscUnknown> mUnknown;
  bool mEndData = false;  // false: the file may be cut short
  int mLines = 0;         // the lines read, ENDDATA's included
  // The file's last byte was 0x1A, the end-of-file mark that copy a+b c
  // adds, left out (never known of a file read no further than ENDDATA).
  bool mEndedWithMark = false;
};

// Whether text is a cue number a desk writes: digits with at most one "."
// and at least one digit.
bool IsCueNumber(const std::string &text);
// A cue number's value in its shortest form: "01.50" is "1.5", ".5" is
// "0.5", "1.0" and "1." are "1".
std::string CueNumberValue(const std::string &number);
// Whether two cue numbers are one number written in two forms or the same:
// "1", "01", "1.0" and "1." are one, as are ".5" and "0.5".
bool SameCueNumber(const std::string &a, const std::string &b);

// Reads a show file. Null with "FILE:LINE: why" in error for a line that
// breaks the format (a cue without a number or with a number that is not
// one, a list number that is not a whole number, a NUL byte), or with
// "FILE: why" for a file that is not one (empty, a MIDI file, UTF-16, text
// whose first keyword is none of the format's).
std::optional<AscShow> ParseAsc(std::istream &in, const std::string &fileName, std::string &error);
// The same from a file, a pipe or standard input ("-"), read once and no
// further than ENDDATA or the first error; the path is escaped in messages.
std::optional<AscShow> LoadAsc(const std::string &path, std::string &error);

// The largest list number a file or --cue-list may name.
inline constexpr int kAscLastList = 2147483647;

}  // namespace standin
