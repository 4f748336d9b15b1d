// The bins file as a show programmer writes it: what each line reads as,
// and the errors that name the file and the line. The expected names and
// media values are written here from the format, not taken from the reader.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "BinsFile.h"

namespace {

using namespace std::string_literals;

// The media words as the actor labels its media_type values 1 to 5.
const standin::MediaWords kWords = {
    {1, "video"}, {2, "audio"}, {3, "midi"}, {4, "picture"}, {5, "3D"}};

std::optional<standin::Bins> Parse(const std::string &text, std::string &error) {
  std::istringstream in(text);
  return standin::ParseBins(in, "show.bins", kWords, error);
}

TEST(BinsFile, EachLineReadsAsTheNameItWrites) {
  const struct {
    std::string text;
    int media;
    std::vector<std::string> names;
  } cases[] = {
      {"[video]\n10:Thunder\n100:Finale\n", 1, {"10:Thunder", "100:Finale"}},
      {"[audio]\r\n10:Rain\r\n", 2, {"10:Rain"}},  // CRLF: the CR ends the line
      {"[midi]\n\n# a comment\n  \nx\n", 3, {"x"}},
      {"[picture]\n\"\"\n", 4, {""}},
      {"[3D]\nstage\n", 5, {"stage"}},
      {"[3d]\nstage\n", 5, {"stage"}},
      {"[5]\nstage\n", 5, {"stage"}},
      {"[1]\n\"t\\tr\\rn\\nb\\\\q\\\"\"\n", 1, {"t\tr\rn\nb\\q\""}},
      {"[video]\n\"  lead\"\n\"trail \"\n\"#h\"\n\"[b\"\n", 1, {"  lead", "trail ", "#h", "[b"}},
      {"[video]\na b\ninner\"quote\n", 1, {"a b", "inner\"quote"}},
      {"[video]\n" + std::string(999, 'n') + "\n", 1, {std::string(999, 'n')}},
      // A UTF-8 byte order mark is skipped at the start of the file only.
      {"\xEF\xBB\xBF[video]\nx\n", 1, {"x"}},
      {"\xEF\xBB\xBF# c\n[video]\n\xEF\xBB\xBFx\n", 1, {"\xEF\xBB\xBFx"}},
      // A 0x1A as the file's last byte (copy a+b c ends so) is left out;
      // anywhere else it is a byte of the name.
      {"[video]\r\na\r\nb\r\n\x1A", 1, {"a", "b"}},
      {"[video]\na\x1A", 1, {"a"}},
      {"[video]\n\x1A\nb\x1A\x1A", 1, {"\x1A", "b\x1A"}},
  };
  for (const auto &c : cases) {
    std::string error;
    const auto bins = Parse(c.text, error);
    ASSERT_TRUE(bins.has_value()) << c.text << ": " << error;
    ASSERT_EQ(bins->mByMedia.size(), 1U) << c.text;
    EXPECT_EQ(bins->mByMedia.begin()->first, c.media) << c.text;
    EXPECT_EQ(bins->mByMedia.begin()->second, c.names) << c.text;
  }
}

// Each bin keeps the line it stands on, for a report to point at; blank
// lines, comments and sections count, and a media type's sections add up.
TEST(BinsFile, EachBinKeepsItsLine) {
  std::string error;
  const auto bins =
      Parse("\xEF\xBB\xBF# c\n[video]\n\nx\n[audio]\r\ny\r\n# d\n[video]\n\"z\"\n", error);
  ASSERT_TRUE(bins.has_value()) << error;
  EXPECT_EQ(bins->mLines.at(1), (std::vector<int>{4, 9}));
  EXPECT_EQ(bins->mLines.at(2), (std::vector<int>{6}));
  EXPECT_EQ(bins->mByMedia.at(1), (std::vector<std::string>{"x", "z"}));
}

TEST(BinsFile, ErrorsNameTheFileAndTheLine) {
  const struct {
    std::string text;
    std::string error;  // the whole message begins so
  } cases[] = {
      {"x\n", "show.bins:1: a bin name before any [media] section"},
      {"# show\n\n[lighting]\nx\n", "show.bins:3: unknown media word \"lighting\""},
      {"[6]\n", "show.bins:1: unknown media word \"6\""},
      {"[0]\n", "show.bins:1: unknown media word \"0\""},
      {"[video\n", "show.bins:1: a section line is [media]"},
      {"[video]\n\"a\"b\n", "show.bins:2: text after the closing double quote"},
      {"[video]\n\"open\n", "show.bins:2: the closing double quote is missing"},
      {"[video]\n\"end\\\n", "show.bins:2: a backslash ends the line"},
      {"[video]\n\"\\q\"\n", "show.bins:2: bad escape \\q"},
      {"[video]\n lead\n", "show.bins:2: a name that begins or ends with a blank"},
      {"[video]\ntrail \n", "show.bins:2: a name that begins or ends with a blank"},
      {"[video]\n#x\n[audio]\n\"x\n", "show.bins:4: the closing double quote is missing"},
      {"[video]\na\tb\n", "show.bins:2: a name that begins or ends with a blank"},
      {"[video]\nok\n" + std::string(1000, 'n') + "\n",
       "show.bins:3: the name is 1000 bytes; the host takes at most 999"},
      {"[video]\n10\0:Cue\n"s, "show.bins:2: a NUL byte at byte 3 of the line"},
      {"[video]\n\"a\0\"\n"s, "show.bins:2: a NUL byte at byte 3 of the line"},
      {"\xFF\xFE[\0v\0]\0\n\0"s, "show.bins:1: the file begins with a UTF-16 byte order mark"},
      {"\xFE\xFF\0[\0v\0]\n"s, "show.bins:1: the file begins with a UTF-16 byte order mark"},
  };
  for (const auto &c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.text, error).has_value()) << c.text;
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.text;
  }
}

// What WriteBins writes, line by line, and that reading it gives the show back.
TEST(BinsFile, WrittenShowsReadBackTheSame) {
  standin::Bins bins;
  bins.mByMedia[1] = {"10:Thunder",  "",
                      "  lead",      "trail ",
                      "#h",          "[b",
                      "\"q",         "a\tb\r\n",
                      "back\\slash", "inner\"quote",
                      "cr\ronly",    "ends in cr\r",
                      " c:\\temp",   std::string(999, 'n')};
  bins.mByMedia[2] = {};
  bins.mByMedia[5] = {"stage"};
  const std::string expected =
      "[video]\n10:Thunder\n\"\"\n\"  lead\"\n\"trail \"\n\"#h\"\n"
      "\"[b\"\n\"\\\"q\"\n\"a\\tb\\r\\n\"\nback\\slash\ninner\"quote\n"
      // A CR alone is quoted too; a backslash in a quoted name is escaped.
      "\"cr\\ronly\"\n\"ends in cr\\r\"\n\" c:\\\\temp\"\n" +
      std::string(999, 'n') + "\n[audio]\n[3D]\nstage\n";
  const std::string written = standin::WriteBins(bins, kWords);
  EXPECT_EQ(written, expected);
  std::string error;
  const auto reread = Parse(written, error);
  ASSERT_TRUE(reread.has_value()) << error;
  EXPECT_EQ(reread->mByMedia, bins.mByMedia);
  // Without a word for a media type, its number.
  EXPECT_EQ(standin::WriteBins(bins, {}).substr(0, 4), "[1]\n");
}

TEST(BinsFile, CueListsShareTheNameRules) {
  std::istringstream good("\xEF\xBB\xBF# cues\n10\n\"  padded\"\n\n100\r\n");
  std::string error;
  const auto names = standin::ParseNameList(good, "show.cues", error);
  ASSERT_TRUE(names.has_value()) << error;
  EXPECT_EQ(*names, (std::vector<std::string>{"10", "  padded", "100"}));
  std::istringstream bad("10\n lead\n");
  EXPECT_FALSE(standin::ParseNameList(bad, "show.cues", error).has_value());
  EXPECT_EQ(error.substr(0, 12), "show.cues:2:");
}

// The mark left out is said once, as a note naming the file; a file
// without it, or one that ends with it elsewhere than its last byte, has no
// note.
TEST(BinsFile, TheEndOfFileMarkIsNoted) {
  const std::string note =
      "show.bins: its last byte, 0x1A (Ctrl-Z), is an old end-of-file mark: left out";
  const struct {
    std::string text;
    bool noted;
  } cases[] = {
      {"[video]\na\n\x1A", true},
      {"\x1A", true},
      {"[video]\na\n", false},
      {"[video]\n\x1A\n", false},
  };
  for (const auto &c : cases) {
    std::istringstream bins(c.text);
    std::string error;
    std::vector<std::string> said;
    ASSERT_TRUE(standin::ParseBins(bins, "show.bins", kWords, error, &said).has_value()) << error;
    EXPECT_EQ(said, c.noted ? std::vector<std::string>{note} : std::vector<std::string>{})
        << c.text;
  }
  std::istringstream cues("10\r\n11\r\n\x1A");
  std::string error;
  std::vector<std::string> said;
  const auto names = standin::ParseNameList(cues, "show.cues", error, &said);
  ASSERT_TRUE(names.has_value()) << error;
  EXPECT_EQ(*names, (std::vector<std::string>{"10", "11"}));
  EXPECT_EQ(said, std::vector<std::string>{
                      "show.cues: its last byte, 0x1A (Ctrl-Z), is an old end-of-file mark: "
                      "left out"});
}

// A show saved in a code page reads as the bytes it holds, with one note
// that names the first line that is not UTF-8; well-formed UTF-8 of every
// length has none, and neither has a comment in a code page, which matches
// nothing. Each malformed form is one a decoder must refuse. The reader
// passes ASCII by a look at whole blocks for bytes of 0x80 or more: the
// first cases put such a byte where a block ends and after long runs.
TEST(BinsFile, TextThatIsNotUtf8IsNotedOnce) {
  const std::string tail =
      ": not UTF-8 (saved in a code page such as Windows-1252?): names are compared byte for "
      "byte, and a name typed on this command line is UTF-8";
  // Names of seven digits and a line feed: with "[video]\n", count of them
  // take (count + 1) * 8 bytes, so that the reader's first block (64 KiB)
  // ends where a case wants it.
  const auto ascii = [](int count) {
    std::string names;
    for (int k = 1; k <= count; ++k) {
      names += std::to_string(10000000 + k).substr(1) + "\n";
    }
    return names;
  };
  const struct {
    std::string names;
    int line;  // of the bins file below, 0 for no note
  } cases[] = {
      {ascii(8191) + "\xe9\n", 8193},                       // the first byte of the next block
      {ascii(8190) + "0008191\xe9\n", 8192},                // the last byte of the first
      {ascii(8190) + "0008191\xc3\xa9\ncaf\xc3\xa9\n", 0},  // UTF-8 across the two
      {ascii(3) + "# caf\xe9\n" + ascii(20000) + "caf\xe9\n", 20006},
      {"# " + std::string(70000, '\xe9') + "\nok\ncaf\xe9\n", 4},  // after a comment of blocks
      {"caf\xc3\xa9\n\xe9\x9b\xb7\xe9\xb3\xb4\n\xf0\x9f\x8e\xad\nplain ascii name\n", 0},
      {"# caf\xe9\nplain\n", 0},
      {"10:caf\xe9\n11:na\xefve\n", 2},   // Windows-1252, noted at its first line
      {"ok\nlong ascii then \x80\n", 3},  // a lone continuation byte
      {"ok\n\xc0\xaf\n", 3},              // an overlong slash
      {"\xed\xa0\x80\n", 2},              // a surrogate
      {"\xf4\x90\x80\x80\n", 2},          // past U+10FFFF
      {"12345678\xe9\x9b\n", 2},          // a sequence cut short at the end
      {"\xe9\x9bx\n", 2},                 // cut short by an ASCII byte
      {"\xe0\x80\x80\n", 2},              // an overlong three-byte form
  };
  for (const auto &c : cases) {
    std::istringstream bins("[video]\n" + c.names);
    std::string error;
    std::vector<std::string> said;
    const auto show = standin::ParseBins(bins, "show.bins", kWords, error, &said);
    ASSERT_TRUE(show.has_value()) << error;
    const std::vector<std::string> expected =
        c.line == 0 ? std::vector<std::string>{}
                    : std::vector<std::string>{"show.bins:" + std::to_string(c.line) + tail};
    EXPECT_EQ(said, expected) << c.names;
  }
  // The bytes stay as they are, in a cue file too, and both notes are given.
  std::istringstream cues("caf\xe9\n10\n\x1A");
  std::string error;
  std::vector<std::string> said;
  const auto names = standin::ParseNameList(cues, "show.cues", error, &said);
  ASSERT_TRUE(names.has_value()) << error;
  EXPECT_EQ(*names, (std::vector<std::string>{"caf\xe9", "10"}));
  EXPECT_EQ(said, (std::vector<std::string>{
                      "show.cues:1" + tail,
                      "show.cues: its last byte, 0x1A (Ctrl-Z), is an old end-of-file mark: "
                      "left out"}));
}

TEST(BinsFile, MediaWordsAndNumbersAndTheHostCodes) {
  // The host's media type codes for media_type values 1 to 5: 3D is code 6.
  const int hostCodes[] = {1, 2, 3, 4, 6};
  for (int value = 1; value <= 5; ++value) {
    EXPECT_EQ(standin::MediaValueOf(std::to_string(value), kWords), value);
    EXPECT_EQ(standin::MediaValueOf(kWords.at(value), kWords), value);
    EXPECT_EQ(standin::HostMediaCode(value), hostCodes[value - 1]);
  }
  for (const char *word : {"", "0", "6", "lighting", "vide", "videos", "3", "x3D"}) {
    EXPECT_EQ(standin::MediaValueOf(word, kWords), word == std::string("3") ? 3 : 0) << word;
  }
}

}  // namespace

namespace {

// A stream of the text given, then of filler bytes without end (up to a
// gigabyte), counting what is taken from it: a file that is not text, or a
// device that never ends.
class EndlessInput : public std::streambuf {
 public:
  EndlessInput(std::string text, char filler) : mText(std::move(text)), mFiller(filler) {}
  std::size_t Taken() const { return mTaken; }

 protected:
  int_type underflow() override {
    if (mTaken >= kMost) {
      return traits_type::eof();
    }
    mBlock.assign(4096, mFiller);
    if (mTaken < mText.size()) {
      mBlock = mText.substr(mTaken, 4096);
    }
    mTaken += mBlock.size();
    setg(mBlock.data(), mBlock.data(), mBlock.data() + mBlock.size());
    return traits_type::to_int_type(mBlock[0]);
  }

 private:
  static constexpr std::size_t kMost = std::size_t{1} << 30;
  std::string mText;
  char mFiller;
  std::string mBlock;
  std::size_t mTaken = 0;
};

}  // namespace

// A line that holds a NUL byte is an error whatever follows it: the reader
// stops there and reads no further, however long the line would be.
TEST(BinsFile, ReadingStopsAtTheFirstNulOfALine) {
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {""s, "show.bins:1: a NUL byte at byte 1 of the line"},
      {"[video]\n10:Cue\n11"s, "show.bins:3: a NUL byte at byte 3 of the line"},
      {"\xEF\xBB\xBF[video]\n# a comment\n\"quoted"s, "show.bins:3: a NUL byte at byte 8"},
      {"\xFF\xFE["s, "show.bins:1: the file begins with a UTF-16 byte order mark"},
  };
  for (const auto &c : cases) {
    EndlessInput bytes(c.text, '\0');
    std::istream in(&bytes);
    std::string error;
    EXPECT_FALSE(standin::ParseBins(in, "show.bins", kWords, error).has_value()) << c.text;
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.text;
    EXPECT_LE(bytes.Taken(), std::size_t{8192}) << c.text;
  }
  EndlessInput cues("10\n", '\0');
  std::istream in(&cues);
  std::string error;
  EXPECT_FALSE(standin::ParseNameList(in, "show.cues", error).has_value());
  EXPECT_EQ(error, "show.cues:2: a NUL byte at byte 1 of the line");
  EXPECT_LE(cues.Taken(), std::size_t{8192});
}

// A comment is no name: NUL bytes in it change nothing, at the start of the
// file (after a byte order mark) or later.
TEST(BinsFile, ACommentMayHoldAnyByte) {
  std::string error;
  const auto bins = Parse("\xEF\xBB\xBF# made by \0\0\n[video]\n#\0x\n10:Cue\n# \xff\0\n"s, error);
  ASSERT_TRUE(bins.has_value()) << error;
  EXPECT_EQ(bins->mByMedia.at(1), std::vector<std::string>{"10:Cue"});
  EXPECT_EQ(bins->mLines.at(1), std::vector<int>{4});
}
