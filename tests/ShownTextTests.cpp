// Text as the program shows it to a person: paths and the system's words
// with their letters and only what is no text marked; a system message's
// insert given the name it stands for; and UTF-8 written in pieces turned
// into UTF-16 for a Windows console, whatever the pieces cut.
#include <gtest/gtest.h>

#include <string>

#include "Quoting.h"
#include "SystemError.h"
#include "Utf8.h"
#include "Utf8Text.h"

namespace {

struct Shown {
  const char *mText;
  const char *mShown;
};

TEST(AsWritten, ShowsLettersAndMarksOnlyWhatIsNoText) {
  const Shown cases[] = {
      // Letters and a Windows path's backslashes as they are.
      {"dir \xc3\xa9\\tarv.dll", "dir \xc3\xa9\\tarv.dll"},
      {"C:\\x41\\new\\\xe9\x9b\xb7\xe9\xb3\xb4", "C:\\x41\\new\\\xe9\x9b\xb7\xe9\xb3\xb4"},
      {"emoji \xf0\x9f\x98\x80.bins", "emoji \xf0\x9f\x98\x80.bins"},
      {"quote\"d 'name'", "quote\"d 'name'"},
      // Control characters, byte by byte: C0, DEL and C1 (U+009B is CSI).
      {"a\tb\nc\x1b[31m", "a<09>b<0a>c<1b>[31m"},
      {"del\x7f", "del<7f>"},
      {"csi\xc2\x9b"
       "31m",
       "csi<c2><9b>31m"},
      {"nbsp\xc2\xa0", "nbsp\xc2\xa0"},
      // Bytes that are no part of valid UTF-8: a lone one, one cut short by
      // the end, a longer form than needed, a surrogate (a Windows name's
      // unpaired one, as WTF-8 writes it), past U+10FFFF.
      {"bad\xff", "bad<ff>"},
      {"caf\xc3", "caf<c3>"},
      {"\xe9\x9b", "<e9><9b>"},
      {"\xc0\xaf", "<c0><af>"},
      {"\xed\xa0\x80", "<ed><a0><80>"},
      {"\xf4\x90\x80\x80", "<f4><90><80><80>"},
      {"\xc3\xa9\x80", "\xc3\xa9<80>"},
      // The mark's own opening, so that a name's "<09>" is not a tab.
      {"a<09>b", "a<3c>09>b"},
      {"", ""},
  };
  for (const Shown &c : cases) {
    EXPECT_EQ(standin::AsWritten(c.mText), c.mShown) << standin::Hex(c.mText);
  }
}

struct Filled {
  const char *mMessage;
  const char *mName;
  const char *mFilled;
};

TEST(FilledInserts, GivesTheNameWhereTheMessageHasAPlaceForIt) {
  const Filled cases[] = {
      {"Bad EXE format for %1.", "C:\\dir \xc3\xa9\\tarv.dll",
       "Bad EXE format for C:\\dir \xc3\xa9\\tarv.dll."},
      {"Fehlerhaftes EXE-Format f\xc3\xbcr %1.", "a.dll",
       "Fehlerhaftes EXE-Format f\xc3\xbcr a.dll."},
      {"%1 \xe3\x81\xae EXE", "a.dll", "a.dll \xe3\x81\xae EXE"},
      {"%1!s! is %1", "n", "n is n"},
      {"%1!s", "n", "n!s"},
      {"%2 and %1", "n", "%2 and n"},
      {"%10 is another insert", "n", "%10 is another insert"},
      {"no name for %1", "", "no name for %1"},
      {"100% sure", "n", "100% sure"},
  };
  for (const Filled &c : cases) {
    EXPECT_EQ(standin::FilledInserts(c.mMessage, c.mName), c.mFilled) << c.mMessage;
  }
}

std::u16string Converted(standin::Utf16Pieces &pieces, const std::string &bytes) {
  char16_t units[standin::Utf16Pieces::kMostUnits];
  const std::size_t count = pieces.Convert(bytes.data(), bytes.size(), units);
  return {units, count};
}

TEST(Utf16Pieces, ACharacterCutBetweenTwoWritesComesWhole) {
  const std::string text = "12:\xe9\x9b\xb7\xe9\xb3\xb4 caf\xc3\xa9 \xf0\x9f\x98\x80!";
  const std::u16string wide = u"12:\u96f7\u9cf4 caf\u00e9 \U0001F600!";
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    standin::Utf16Pieces pieces;
    const std::u16string first = Converted(pieces, text.substr(0, cut));
    EXPECT_EQ(first + Converted(pieces, text.substr(cut)), wide) << "cut at " << cut;
  }
  // One byte a write.
  standin::Utf16Pieces pieces;
  std::u16string joined;
  for (const char c : text) {
    joined += Converted(pieces, std::string(1, c));
  }
  EXPECT_EQ(joined, wide);
}

TEST(Utf16Pieces, WhatIsNotUtf8IsAReplacementCharacter) {
  standin::Utf16Pieces pieces;
  EXPECT_EQ(Converted(pieces,
                      "bad\xff"
                      "end"),
            u"bad\uFFFDend");
  // A start that the next write does not go on with.
  EXPECT_EQ(Converted(pieces, "caf\xc3"), u"caf");
  EXPECT_EQ(Converted(pieces, "e"),
            u"\uFFFD"
            u"e");
  EXPECT_EQ(Converted(pieces, "\xed\xa0\x80."), u"\uFFFD\uFFFD\uFFFD.");
  // The most one call takes, every byte a character of three.
  std::string most;
  while (most.size() + 3 <= standin::Utf16Pieces::kMostBytes) {
    most += "\xe9\x9b\xb7";
  }
  EXPECT_EQ(Converted(pieces, most), std::u16string(most.size() / 3, u'\u96f7'));
}

TEST(ReadUtf8, SaysWhetherTheEndCutAValidStartShort) {
  EXPECT_TRUE(standin::ReadUtf8("\xe9", 1).mCutShort);
  EXPECT_TRUE(standin::ReadUtf8("\xf0\x9f\x98", 3).mCutShort);
  EXPECT_FALSE(standin::ReadUtf8("\xed\xa0", 2).mCutShort);  // a surrogate's start
  EXPECT_FALSE(standin::ReadUtf8("\xe0\x80", 2).mCutShort);  // a longer form than needed
  EXPECT_FALSE(standin::ReadUtf8("\xff", 1).mCutShort);
  const standin::Utf8Sequence whole = standin::ReadUtf8("\xf0\x9f\x98\x80", 4);
  EXPECT_EQ(whole.mLength, 4U);
  EXPECT_EQ(whole.mCode, U'\U0001F600');
}

TEST(Utf16, AWindowsNameComesBackAsItWas) {
  const std::u16string high(1, static_cast<char16_t>(0xD800));
  const std::u16string low(1, static_cast<char16_t>(0xDC00));
  const std::u16string names[] = {u"caf\u00e9 \u96f7\u9cf4", u"\U0001F600", high + u"x", u"x" + low,
                                  high + high + low,         low + high,    u""};
  for (const std::u16string &name : names) {
    EXPECT_EQ(standin::Utf16FromUtf8(standin::Utf8FromUtf16(name)), name);
  }
  // An unpaired surrogate is three bytes that no valid UTF-8 holds, and a
  // path shows them marked; a pair is the one character it stands for.
  EXPECT_EQ(standin::Utf8FromUtf16(high + u"x"), "\xed\xa0\x80x");
  EXPECT_EQ(standin::AsWritten(standin::Utf8FromUtf16(u"dir\\" + low + u".bins")),
            "dir\\<ed><b0><80>.bins");
  EXPECT_EQ(standin::Utf8FromUtf16(u"\U0001F600"), "\xf0\x9f\x98\x80");
  EXPECT_EQ(standin::Utf16FromUtf8("bad\xff\xc3"), u"bad\uFFFD\uFFFD");
}

#if defined(_WIN32)
// The program's own conversions, which every path and argument takes on
// Windows, keep an unpaired surrogate (Wine's files cannot hold one, so no
// file of that name is made here).
TEST(Utf16, TheProgramsConversionsKeepAnUnpairedSurrogate) {
  std::wstring name = L"C:\\show\\caf\u00e9 ";
  name += static_cast<wchar_t>(0xD800);
  name += L".bins";
  const std::string utf8 = standin::Utf8FromWide(name);
  EXPECT_EQ(utf8, "C:\\show\\caf\xc3\xa9 \xed\xa0\x80.bins");
  EXPECT_EQ(standin::WideFromUtf8(utf8), name);
  EXPECT_EQ(standin::AsWritten(utf8), "C:\\show\\caf\xc3\xa9 <ed><a0><80>.bins");
}
#endif

}  // namespace
