// The desk show file reader: which lines are cues, with their lists, labels
// and lines, in every way desks write them; what the reader reports as it
// goes; and a placed error for every file it cannot read as a show.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "AscFile.h"

namespace {

using standin::AscCue;
using standin::AscShow;

// A literal's bytes, NULs and all.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
  // N counts the NUL the compiler adds to a literal, so one is taken off. The explicit length
  // keeps NULs inside the text, where a string built from the pointer alone would end at the
  // first.
  return std::string(text, N - 1);
}

// Reads from memory under the name "desk.asc", which is the name the expected error messages begin
// with. An empty result means failure, with the reason in error.
std::optional<AscShow> Parse(const std::string &text, std::string &error) {
  std::istringstream in(text);
  return standin::ParseAsc(in, "desk.asc", error);
}

// For texts that must parse. A failure is recorded with its message and an empty show returned, so
// the test goes on without touching an empty optional.
AscShow Read(const std::string &text) {
  std::string error;
  auto show = Parse(text, error);
  EXPECT_TRUE(show.has_value()) << error;
  return show ? *show : AscShow();
}

// A cue as a test expects it: number, list, label ("-" for none), line.
struct Cue {
  std::string mNumber;
  int mList;
  std::string mLabel;
  int mLine;
};

// Flattens the cues into plain values in file order, so one comparison covers the whole list,
// including any cue too many or too few.
std::vector<Cue> CuesOf(const AscShow &show) {
  std::vector<Cue> cues;
  for (const AscCue &cue : show.mCues) {
    cues.push_back({cue.mNumber, cue.mList, cue.mHasLabel ? cue.mLabel : "-", cue.mLine});
  }
  return cues;
}

// EXPECT_EQ on two vectors of Cue needs this operator. It has to stand in the same namespace as
// Cue to be found from inside the library templates.
bool operator==(const Cue &a, const Cue &b) {
  return a.mNumber == b.mNumber && a.mList == b.mList && a.mLabel == b.mLabel && a.mLine == b.mLine;
}

// GoogleTest finds this by its name and argument type and uses it for failure messages; without it
// a Cue would be printed as raw bytes.
void PrintTo(const Cue &cue, std::ostream *out) {
  *out << "{" << cue.mNumber << " list " << cue.mList << " \"" << cue.mLabel << "\" line "
       << cue.mLine << "}";
}

struct CuesCase {
  const char *mWhat;
  std::string mText;
  std::vector<Cue> mCues;
};

TEST(AscTest, ReadsTheCuesDesksWrite) {
  const std::string shortFile =
      "Ident 3:0\nManufacturer ACME\nConsole Desk\nClear All\n$CueList 1\n   Text Main\n"
      "Cue 1 1\n   Text House to half\n   Up 5\nCue 10 1\n   Text Storm\n   $$TimeUp 3 0\n"
      "Cue 10.5 1\n\nCue 100 1\n$CueList 2\n   Text Backups\nCue 10 2\nSub 1 1\n   Text Work\n"
      "EndData\n";
  const std::vector<CuesCase> cases = {
      {"the short file of the format's notes",
       shortFile,
       {{"1", 1, "House to half", 7},
        {"10", 1, "Storm", 10},
        {"10.5", 1, "-", 13},
        {"100", 1, "-", 15},
        {"10", 2, "-", 18}}},
      {"numbers exactly as written",
       "CUE 01\nCUE 1.0\nCUE .5\nCUE 1.125\nCUE 5.\nENDDATA\n",
       {{"01", 1, "-", 1},
        {"1.0", 1, "-", 2},
        {".5", 1, "-", 3},
        {"1.125", 1, "-", 4},
        {"5.", 1, "-", 5}}},
      {"keywords in any case",
       "cue 1\ntext one\nCuE 2\nTeXt two\nenddata\n",
       {{"1", 1, "one", 1}, {"2", 1, "two", 3}}},
      {"every delimiter and any run of them, leading ones skipped",
       "Cue,1;2\nCue/2\t3\nCue<3=4>\n\t ,;Cue@@4 ;; 5\nCue 5/2\nEndData\n",
       {{"1", 2, "-", 1}, {"2", 3, "-", 2}, {"3", 4, "-", 3}, {"4", 5, "-", 4}, {"5", 2, "-", 5}}},
      {"comments anywhere on a line, and lines that are only comments",
       "! a show\nCue 1 ! the first\n  Text Open ! the label\n! Cue 2\n$$Exclude 1 ! Record\n"
       "EndData\n",
       {{"1", 1, "Open", 2}}},
      {"the label is the rest of the line, delimiters and all",
       "Cue 1\nText  A, b/c; <d=e>@f  \nEndData\n",
       {{"1", 1, "A, b/c; <d=e>@f", 1}}},
      {"blank lines inside a cue end nothing",
       "Cue 1\n\n   \n\t\nText Late\nEndData\n",
       {{"1", 1, "Late", 1}}},
      {"a label's first Text is the label; one after a Part is the part's",
       "Cue 1\nText First\nText Second\nCue 2\nPart 1\nText Part one\nPart 2\nEndData\n",
       {{"1", 1, "First", 1}, {"2", 1, "-", 4}}},
      {"groups, subs and a maker's blocks are no cues, and their Text labels nothing",
       "Cue 1\nGroup 1\nText Preset\nSub 2 1\nText Work\nCue 2\n$Effect 7\nText Chase\n"
       "$SomeVeryLongMakerKeywordNobodyKnows 1 2 3\nText Other\nEndData\n",
       {{"1", 1, "-", 1}, {"2", 1, "-", 6}}},
      {"a maker's $$ keyword belongs to the open cue, known or not",
       "Cue 1\n$$Wait 2\n$$X\n$$\nText Still the cue\nEndData\n",
       {{"1", 1, "Still the cue", 1}}},
      {"a basic keyword closes the cue",
       "Cue 1\nPatch 1 1 1\nText Nobody's\nEndData\n",
       {{"1", 1, "-", 1}}},
      {"the other dialect: $SEQUENCE and $CUELIST open lists, $CUE names its list first",
       "CUE 1\nTEXT Main one\n$SEQUENCE 3\nTEXT Backups\nCUE 2\n$CUE 4 7\nTEXT Seven\n"
       "$CUELIST 5\nCUE 8\nENDDATA\n",
       {{"1", 1, "Main one", 1}, {"2", 3, "-", 5}, {"7", 4, "Seven", 6}, {"8", 5, "-", 9}}},
      {"a cue's own list wins over the open list",
       "$CueList 2\nCue 1 3\nCue 2\nEndData\n",
       {{"1", 3, "-", 2}, {"2", 2, "-", 3}}},
      {"CR, LF and CR LF line ends, mixed, and a last line without an end",
       "Cue 1\rText a\r\nCue 2\nText b\r\rCue 3\r\n\r\nCue 4",
       {{"1", 1, "a", 1}, {"2", 1, "b", 3}, {"3", 1, "-", 6}, {"4", 1, "-", 8}}},
      {"a line far over 80 characters",
       "Cue 1\nText " + std::string(5000, 'x') + "\nCue 2\nEndData\n",
       {{"1", 1, std::string(5000, 'x'), 1}, {"2", 1, "-", 3}}},
      {"bytes outside the format in a label are kept",
       "Cue 1\nText caf\xc3\xa9 \x1b[31m\xff\nEndData\n",
       {{"1", 1, "caf\xc3\xa9 \x1b[31m\xff", 1}}},
      {"text after ENDDATA is not read",
       Bytes("Cue 1\nEndData\nCue 2\n\x00\xff garbage\n"),
       {{"1", 1, "-", 1}}},
      {"a UTF-8 byte order mark and an end-of-file mark",
       "\xEF\xBB\xBFIdent 3:0\nCue 1\nEndData\n\x1a",
       {{"1", 1, "-", 2}}},
      {"a single end-of-file mark without ENDDATA is no line", "Cue 1\n\x1a", {{"1", 1, "-", 1}}},
  };
  for (const CuesCase &c : cases) {
    // The rows share one loop, so the trace is what tells which of them failed.
    SCOPED_TRACE(c.mWhat);
    EXPECT_EQ(CuesOf(Read(c.mText)), c.mCues);
  }
}

// A 0x1A that is the file's very last byte is the old end-of-file mark,
// left out and reported, whatever comes before it; anywhere else, and
// after ENDDATA (never read), it is a byte like any other.
TEST(AscTest, LeavesOutAFinalEndOfFileMarkAndSaysSo) {
  struct MarkCase {
    const char *mWhat;
    std::string mText;
    std::vector<Cue> mCues;
    bool mEndedWithMark;
  };
  // Position alone decides. Of two marks at the end only the last is dropped, leaving "a" and one
  // 0x1A as the label. A mark that ends a comment is still the file's last byte and is reported,
  // while one after ENDDATA is never reached, so the flag stays false.
  const std::vector<MarkCase> cases = {
      {"after the last line end", "Cue 1\r\nText Storm\r\n\x1a", {{"1", 1, "Storm", 1}}, true},
      {"right after a label", "Cue 1\nText Storm\x1a", {{"1", 1, "Storm", 1}}, true},
      {"after a comment", "Cue 1 ! the last\x1a", {{"1", 1, "-", 1}}, true},
      {"the last of two: the first is the label's",
       "Cue 1\nText a\x1a\x1a",
       {{"1", 1, "a\x1a", 1}},
       true},
      {"inside a label", "Cue 1\nText a\x1a b\n", {{"1", 1, "a\x1a b", 1}}, false},
      {"after ENDDATA", "Cue 1\nEndData\n\x1a", {{"1", 1, "-", 1}}, false},
      {"none", "Cue 1\n", {{"1", 1, "-", 1}}, false},
  };
  for (const MarkCase &c : cases) {
    SCOPED_TRACE(c.mWhat);
    const AscShow show = Read(c.mText);
    EXPECT_EQ(CuesOf(show), c.mCues);
    EXPECT_EQ(show.mEndedWithMark, c.mEndedWithMark);
  }
}

TEST(AscTest, CountsListsWithTheirLabelsAndLines) {
  const AscShow show = Read(
      "Cue 1\n$CueList 2\nText Backups\nCue 1 2\nCue 2 2\n$CueList 9\nText Empty\n"
      "$CueList 2\nText Not this one\nEndData\n");
  // Fatal on failure, because the lines below index the vector and must not run on a shorter one.
  ASSERT_EQ(show.mLists.size(), 3u);
  EXPECT_EQ(show.mLists[0].mList, 1);
  EXPECT_FALSE(show.mLists[0].mHasLabel);
  EXPECT_EQ(show.mLists[0].mLine, 0);  // no line opens it
  EXPECT_EQ(show.mLists[0].mCues, 1u);
  EXPECT_EQ(show.mLists[1].mList, 2);
  EXPECT_EQ(show.mLists[1].mLabel, "Backups");
  EXPECT_EQ(show.mLists[1].mLine, 2);
  EXPECT_EQ(show.mLists[1].mCues, 2u);
  EXPECT_EQ(show.mLists[2].mList, 9);
  EXPECT_EQ(show.mLists[2].mLabel, "Empty");
  // A list that is opened but gets no cue is still listed, with a count of 0.
  EXPECT_EQ(show.mLists[2].mCues, 0u);
}

TEST(AscTest, PartsBelongToTheirCue) {
  const AscShow show = Read("Cue 5\nText Five\nPart 1\nUp 3\nPart 2\nDown 2\nCue 6\nEndData\n");
  ASSERT_EQ(show.mCues.size(), 2u);
  // Part lines are counted on the cue they follow and do not become cues of their own. The count
  // starts again at 0 with the next Cue line.
  EXPECT_EQ(show.mCues[0].mParts, 2);
  EXPECT_EQ(show.mCues[1].mParts, 0);
}

TEST(AscTest, ReportsRepeatsUnknownKeywordsAndAMissingEnd) {
  // The cues get indices 0 to 6 in file order: 1, 1.0, then 01 and 1 of list 2, then 2, .5 and
  // 0.50. Repeats refer to these indices, and a repeated cue still stays in mCues, which is why
  // seven are expected.
  const AscShow show = Read(
      "Cue 1\nCue 1.0\nCue 01 2\nCue 1 2\nFrobnicate 3\nCue 2\nfrobnicate\nWobble\n"
      "Cue .5\nCue 0.50\n");
  // The same number twice in one list, in any form; another list's is no repeat.
  ASSERT_EQ(show.mCues.size(), 7u);
  ASSERT_EQ(show.mRepeats.size(), 3u);
  EXPECT_EQ(show.mRepeats[0].mCue, 1u);
  EXPECT_EQ(show.mRepeats[0].mFirst, 0u);
  // Cue 3 is "1" in list 2 and repeats cue 2, "01" in that list, not cue 0, which has the same
  // number in list 1.
  EXPECT_EQ(show.mRepeats[1].mCue, 3u);
  EXPECT_EQ(show.mRepeats[1].mFirst, 2u);
  EXPECT_EQ(show.mRepeats[2].mCue, 6u);  // ".5" and "0.50"
  EXPECT_EQ(show.mRepeats[2].mFirst, 5u);
  ASSERT_EQ(show.mUnknown.size(), 2u);
  EXPECT_EQ(show.mUnknown[0].mKeyword, "Frobnicate");
  EXPECT_EQ(show.mUnknown[0].mLine, 5);
  EXPECT_EQ(show.mUnknown[0].mLines, 2u);
  EXPECT_EQ(show.mUnknown[1].mKeyword, "Wobble");
  // A file without ENDDATA is still read as a show; only this flag tells that the end was missing.
  EXPECT_FALSE(show.mEndData);
  // The line end after the last cue does not begin an eleventh line.
  EXPECT_EQ(show.mLines, 10);
  EXPECT_TRUE(Read("Cue 1\nENDDATA").mEndData);
}

TEST(AscTest, ComparesCueNumbersByValue) {
  struct Case {
    const char *mA;
    const char *mB;
    bool mSame;
  };
  // Zeros before the whole part and after the last decimal do not count, so "001.100" equals
  // "1.1". Zeros elsewhere do: "100" is not "10", and "1.5" is not "1.05".
  const Case cases[] = {
      {"1", "1", true},       {"1", "1.0", true},   {"1", "01", true},   {"1", "1.", true},
      {".5", "0.5", true},    {"0.50", ".5", true}, {"0", ".0", true},   {"10", "1", false},
      {"1.5", "1.05", false}, {"100", "10", false}, {"2", "1.0", false}, {"001.100", "1.1", true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(standin::SameCueNumber(c.mA, c.mB), c.mSame) << c.mA << " and " << c.mB;
  }
  // Digits may be missing on one side of the point but not on both, so ".5" and "5." pass while
  // "." is refused below.
  for (const char *good : {"0", "1", "0.5", ".5", "5.", "1.125", "0099"}) {
    EXPECT_TRUE(standin::IsCueNumber(good)) << good;
  }
  // Signs, exponents, blanks and a decimal comma are all refused; nothing is trimmed or converted
  // first.
  for (const char *bad : {"", ".", "1.2.3", "1a", "-1", "+1", "1e3", " 1", "1,5"}) {
    EXPECT_FALSE(standin::IsCueNumber(bad)) << bad;
  }
}

TEST(AscTest, AFaultyLineIsAnErrorWithItsLine) {
  // Messages quote the keyword as the file spells it, and bytes outside ASCII as escapes, so the
  // two bytes of an accented letter appear as \xc3\xa9. Byte positions count from 1: in "Text a"
  // the letter is byte 6, so the NUL after it is byte 7. The list 2147483648 is one more than the
  // largest accepted.
  const struct {
    std::string mText;
    std::string mError;
  } cases[] = {
      {"Ident 3:0\nCue\n", "desk.asc:2: a Cue line without a cue number"},
      {"Cue 1\n  CUE ! no number\n", "desk.asc:2: a CUE line without a cue number"},
      {"Cue 1a\n", "desk.asc:1: the cue number \"1a\" is not digits with at most one \".\""},
      {"Cue 1.2.3\n", "desk.asc:1: the cue number \"1.2.3\" is not digits with at most one \".\""},
      {"Cue .\n", "desk.asc:1: the cue number \".\" is not digits with at most one \".\""},
      {"Cue -1\n", "desk.asc:1: the cue number \"-1\" is not digits with at most one \".\""},
      {"Cue 1\nCue caf\xc3\xa9\n",
       "desk.asc:2: the cue number \"caf\\xc3\\xa9\" is not digits with at most one \".\""},
      {"Cue " + std::string(1000, '1') + "\n",
       "desk.asc:1: the cue number is 1000 bytes; the host takes at most 999"},
      {"Cue 1 A\n",
       "desk.asc:1: the list \"A\" of a Cue line is not a whole number from 0 to 2147483647"},
      {"Cue 1 2147483648\n",
       "desk.asc:1: the list \"2147483648\" of a Cue line is not a whole number from 0 to "
       "2147483647"},
      {"$CueList\n", "desk.asc:1: a $CueList line without its list number"},
      {"$SEQUENCE x\n",
       "desk.asc:1: the list \"x\" of a $SEQUENCE line is not a whole number from 0 to "
       "2147483647"},
      {"$CUE 2\n", "desk.asc:1: a $CUE line without a cue number after its list"},
      {"$CUE\n", "desk.asc:1: a $CUE line without its list and cue number"},
      {"$CUE 2 x\n", "desk.asc:1: the cue number \"x\" is not digits with at most one \".\""},
      {Bytes("Cue 1\nText a\0b\n"), "desk.asc:2: a NUL byte at byte 7 of the line"},
      {Bytes("Cue 1\n\0\n"), "desk.asc:2: a NUL byte at byte 1 of the line"},
  };
  for (const auto &c : cases) {
    std::string error;
    // One faulty line refuses the whole file: no show comes back, not even the cues read before
    // it.
    EXPECT_FALSE(Parse(c.mText, error).has_value()) << c.mText;
    EXPECT_EQ(error, c.mError);
  }
  // A NUL inside a comment is no part of the line.
  EXPECT_EQ(Read(Bytes("Cue 1 ! a\0b\nEndData\n")).mCues.size(), 1u);
}

TEST(AscTest, AFileThatIsNoShowFileSaysWhatItLooksLike) {
  const struct {
    std::string mText;
    std::string mError;
  } cases[] = {
      {"", "desk.asc: the file is empty: it holds no USITT ASCII show"},
      {"\n! only a comment\n\n",
       "desk.asc: the file holds nothing but blank lines and comments: no USITT ASCII show in it"},
      {Bytes("MThd\0\0\0\x06\0\x01"),
       "desk.asc: the file is a Standard MIDI File (it begins with MThd), not a USITT ASCII show "
       "file: a recording is read with --msc"},
      {"\xF0\x7F\x7F\x02\x01\x01"
       "1\xF7",
       "desk.asc: the file begins with 0xF0, as a SysEx dump does, not a USITT ASCII show file: a "
       "recording is read with --msc"},
      {Bytes("\xFF\xFE"
             "C\0u\0e\0"),
       "desk.asc: the file is UTF-16 text (it begins with a UTF-16 byte order mark), not a USITT "
       "ASCII show file: save it as ASCII or UTF-8"},
      {Bytes("C\0u\0e\0 \0001\0"),
       "desk.asc: the file looks like UTF-16 text (a NUL byte beside its first letter), not a "
       "USITT ASCII show file: save it as ASCII or UTF-8"},
      {"[video]\n1:Opening\n",
       "desk.asc: the file does not look like a USITT ASCII show file: its line 1 begins "
       "\"[video]\", which is no keyword of it"},
      {"! a comment first\n\nhello world, this is a long line of text\n",
       "desk.asc: the file does not look like a USITT ASCII show file: its line 3 begins "
       "\"hello world, this is a l\", which is no keyword of it"},
  };
  for (const auto &c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.mText, error).has_value()) << c.mText;
    // The whole message is compared, so a change to its wording in the reader has to be made here
    // as well.
    EXPECT_EQ(error, c.mError);
  }
  // A maker's keyword first is the format's.
  EXPECT_EQ(Read("$CueList 1\nCue 1\n").mCues.size(), 1u);
}

TEST(AscTest, ReadsNoFurtherThanItsEnd) {
  // After ENDDATA nothing more is taken from the stream, however much follows.
  std::istringstream in("Cue 1\nEndData\n" + std::string(100000, 'x'));
  std::string error;
  ASSERT_TRUE(standin::ParseAsc(in, "desk.asc", error).has_value()) << error;
  // The text is 100,014 bytes long and ENDDATA ends at byte 14. The bound leaves room for a reader
  // that takes its input in blocks, but not for one that reads the stream to its end.
  EXPECT_LT(in.tellg(), 20000);
}

}  // namespace
