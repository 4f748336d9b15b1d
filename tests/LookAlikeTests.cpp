// How a text reads on a screen, for the look-alike check: what a show
// programmer typing a cue cannot tell apart. The expected forms are written
// from the characters, byte by byte.
#include <gtest/gtest.h>

#include <string>

#include "LookAlike.h"

namespace {

TEST(LookAlike, TextsReadAsTheyShow) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"Intro", "intro"},
      {"INTRO:Stage", "intro:stage"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"},  // A to Z, both ends
      {"@[`{", "@[`{"},                       // the bytes around the letters stay
      {"Black\xC2\xA0out", "black out"},      // no-break space: a space
      {"Black\xE2\x80\xAFout", "black out"},  // narrow no-break space
      {"1\xE2\x80\x8B"
       "0",
       "10"},  // zero-width space: nothing
      {"\xEF\xBB\xBF"
       "10",
       "10"},                                // byte order mark
      {"Soft\xC2\xADhyphen", "softhyphen"},  // soft hyphen
      {"caf\xC3\xA9", "caf\xC3\xA9"},        // letters beyond ASCII stay as they are
      {"\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9"},
      {"\xC2", "\xC2"},  // a lone lead byte stays
      {"", ""},
      {"10\xC2\xA0", "10"},  // a space-like character at an end cannot be seen
      {"\xE2\x80\xAF"
       " Intro ",
       "intro"},  // nor blanks at either end
      {"   ", ""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(standin::LooksLike(c.text), c.shown) << c.text;
  }
}

}  // namespace
