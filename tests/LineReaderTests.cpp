// The line reader every text file of the stand-in goes through: the lines
// it gives, written here from its rules, and that they are the same however
// the stream hands out its bytes (all at once, or a few at a time, so that
// every line end, NUL, CR, comment lead and 0x1A falls on a block's edge).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "LineReader.h"

namespace {

using namespace std::string_literals;

// A stream of the text given that hands out at most `step` bytes at a time.
class Trickle : public std::streambuf {
 public:
  Trickle(std::string text, std::size_t step) : mText(std::move(text)), mStep(step) {}

 protected:
  int_type underflow() override {
    if (mAt >= mText.size()) {
      return traits_type::eof();
    }
    const std::size_t size = std::min(mStep, mText.size() - mAt);
    char *begin = mText.data() + mAt;
    setg(begin, begin, begin + size);
    mAt += size;
    return traits_type::to_int_type(*begin);
  }

 private:
  std::string mText;
  std::size_t mStep;
  std::size_t mAt = 0;
};

struct Read {
  std::vector<std::string> mLines;
  bool mCrAlone;
  bool mEndedWithMark;
};

Read ReadAll(std::istream &in) {
  standin::LineReader reader(in);
  Read read{{}, false, false};
  std::string_view line;
  while (reader.Next(line)) {
    EXPECT_EQ(reader.Number(), static_cast<int>(read.mLines.size()) + 1);
    const bool high = std::any_of(line.begin(), line.end(),
                                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    EXPECT_EQ(reader.LineHasHighByte(), high) << "line " << reader.Number();
    read.mLines.emplace_back(line);
  }
  read.mCrAlone = reader.FirstLineHasCrAlone();
  read.mEndedWithMark = reader.EndedWithMark();
  return read;
}

const std::string kMark = "\xEF\xBB\xBF";

TEST(LineReader, EachRuleWhateverTheBlocks) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
    bool crAlone;
    bool endedWithMark;
  } cases[] = {
      {"", {}, false, false},
      {"\n", {""}, false, false},
      {"a\nbc\n\nd", {"a", "bc", "", "d"}, false, false},
      {"a\r\nb\r\n", {"a\r", "b\r"}, false, false},
      // A CR followed by anything but LF on the first line, comments too; a
      // CR as the input's last byte is followed by nothing.
      {"a\rb\rc", {"a\rb\rc"}, true, false},
      {"a\r\r\n", {"a\r\r"}, true, false},
      {"#\rx\ny\n", {"#", "y"}, true, false},
      {"#123456\r7\nx\n", {"#", "x"}, true, false},
      {"#123456\r\nx\n", {"#", "x"}, false, false},
      {"a\r", {"a\r"}, false, false},
      {"a\nb\rc\n", {"a", "b\rc"}, false, false},  // only the first line tells
      // A line ends at its NUL, kept; the next line begins after it.
      {"ab\0cd\nef"s, {"ab\0"s, "cd", "ef"}, false, false},
      {"\0"s, {"\0"s}, false, false},
      {"a\r\0"s, {"a\r\0"s}, true, false},
      // A comment is its lead alone, NULs and all skipped; after a byte
      // order mark on the first line only.
      {"# c\0\0mment\nx\n"s, {"#", "x"}, false, false},
      {"# c\0mment\nab\0cd\n"s, {"#", "ab\0"s, "cd"}, false, false},
      // Each line says whether it holds a byte of 0x80 or more (ReadAll
      // asks), however the bytes before it were skipped.
      {"# caf\xe9\nab\ncaf\xe9\n\xe9\nx\n", {"#", "ab", "caf\xe9", "\xe9", "x"}, false, false},
      {"# caf\xe9 and more\nab\xe9\0\xe9\n"s, {"#", "ab\xe9\0"s, "\xe9"}, false, false},
      {kMark + "# c\nx\n" + kMark + "#y\n", {kMark + "#", "x", kMark + "#y"}, false, false},
      {kMark + "x\n", {kMark + "x"}, false, false},
      {"x\n#", {"x", "#"}, false, false},
      // 0x1A as the last byte is left out; anywhere else it stays.
      {"a\nb\r\n\x1A", {"a", "b\r"}, false, true},
      {"a\nb\x1A", {"a", "b"}, false, true},
      {"\x1A", {}, false, true},
      {"a\n\x1A\x1A", {"a", "\x1A"}, false, true},
      {"a\x1A\nb\n", {"a\x1A", "b"}, false, false},
      {"\x1A\n", {"\x1A"}, false, false},
      {"# c\x1A", {"#"}, false, true},
  };
  for (const auto &c : cases) {
    for (const std::size_t step :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, std::size_t{1} << 20}) {
      SCOPED_TRACE(testing::PrintToString(c.text) + " in steps of " + std::to_string(step));
      Trickle bytes(c.text, step);
      std::istream in(&bytes);
      const Read read = ReadAll(in);
      EXPECT_EQ(read.mLines, c.lines);
      EXPECT_EQ(read.mCrAlone, c.crAlone);
      EXPECT_EQ(read.mEndedWithMark, c.endedWithMark);
    }
  }
}

// Lines longer than a block, and many lines over many blocks, come whole.
TEST(LineReader, LongLinesAndManyBlocks) {
  std::string text;
  std::vector<std::string> expected;
  for (const std::size_t length : {65535U, 65536U, 65537U, 200000U, 3U}) {
    expected.push_back(std::string(length, static_cast<char>('a' + expected.size())));
    text += expected.back() + "\n";
  }
  for (int i = 0; i < 20000; ++i) {
    expected.push_back(std::to_string(i) + ":Cue");
    text += expected.back() + "\n";
  }
  text += std::string(100000, '#') + "\n";  // a comment over more than a block
  expected.emplace_back("#");
  text += "last";
  expected.emplace_back("last");
  for (const std::size_t step : {std::size_t{4096}, std::size_t{65536}, text.size()}) {
    SCOPED_TRACE("in steps of " + std::to_string(step));
    Trickle bytes(text, step);
    std::istream in(&bytes);
    const Read read = ReadAll(in);
    ASSERT_EQ(read.mLines.size(), expected.size());
    EXPECT_TRUE(read.mLines == expected);
  }
}

// A byte of 0x80 or more is seen on its line wherever it falls against the
// blocks and the 32 bytes the reader looks at together, after long runs of
// ASCII, and not on the lines around it.
TEST(LineReader, AHighByteWhereverItFalls) {
  std::string ascii;
  for (int i = 0; i < 20000; ++i) {
    ascii += std::to_string(1000000 + i).substr(1) + ":C\n";  // 9 bytes a line
  }
  std::vector<std::size_t> places;
  for (const std::size_t around : {0U, 4096U, 65536U, 131072U, 180000U}) {
    for (std::size_t at = around < 40 ? 0 : around - 40; at < std::min(around + 40, ascii.size());
         ++at) {
      if (ascii[at] != '\n') {
        places.push_back(at);
      }
    }
  }
  for (const std::size_t at : places) {
    std::string text = ascii;
    text[at] = '\xe9';
    for (const std::size_t step : {std::size_t{4096}, text.size()}) {
      SCOPED_TRACE("a high byte at " + std::to_string(at) + " in steps of " + std::to_string(step));
      Trickle bytes(text, step);
      std::istream in(&bytes);
      const Read read = ReadAll(in);  // which asks each line
      ASSERT_EQ(read.mLines.size(), 20000U);
    }
  }
}

// Another comment byte, for a file format whose comments begin otherwise.
TEST(LineReader, TheCommentByteIsTheCallers) {
  std::istringstream in("! note \0\nx\n# y\n"s);
  standin::LineReader reader(in, '!');
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(line)) {
    lines.emplace_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"!", "x", "# y"}));
}

}  // namespace
