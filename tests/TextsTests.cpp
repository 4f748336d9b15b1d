// The actor's self-description as the host reads it through the module:
// property text, help texts, media labels.
#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ModuleFixture.h"
#include "Properties.h"

using standin::Service;

namespace {

// The help texts as the host must show them, written out independently of
// the module's source.
const std::string kExpectedHelp[8] = {
    R"(This actor looks for the 1st matching media bin name (starting from the beginning of the media bin list), whose name begins with the specified text, and displays its bin index within this media type.
It simply does not update its outputs if no matching bin is found.

This actor is compatible with the Velloquin actor.)",
    R"(The type of media bin to look for. Inside a user actor, the same user input can be linked to this property and to the media type property of Velloquin at the same time.)",
    R"(The text to look for in bin names. A match is defined as the search text matching the first characters of a bin name. If this is true, subsequent characters are ignored.

Strange behaviours will occur if this property is empty or contains the delimiter character in it.)",
    // The blank before this text's line feed is easy to lose in a raw string.
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
    "If ON, a match requires the NAME to be found at the beginning of a bin name, followed by the "
    "delimiter character. Subsequent characters are ignored. "
    R"(
This is useful when receiving MIDI Show Control, so that, for example, Cue 10 does not erroneously match a bin labeled 100.)",
    R"(The delimiter character to be used in bin names.

List of accepted characters:
space + !"#$%&'()*+,-./
:;<=>?@[\]^_`{|}~.
0123456789
ABCDEFGHIJKLMNOPQRSTUVWXYZ
abcdefghijklmnopqrstuvwxyz
)",
    R"(Use this trigger to start looking for a matching bin name.)",
    R"(The index of the matching bin within the list of bins of given media type (this means that bins of other media types don't interfere in this count).
The 1st bin number is 1.)",
    R"(Triggered when a matching bin is found.)",
};

// Checks the raw bytes without going through the parser that the later tests use, so a changed gap
// or length fails here even if it still parses to the same properties.
TEST_F(ModuleTest, PropertyTextBytes) {
  auto actor = NewInstance();
  const char *text = actor->GetPropertyText();
  ASSERT_NE(text, nullptr);
  // EXPECT_EQ on two char pointers compares addresses, not characters, which is what is wanted
  // here; EXPECT_STREQ would pass for a fresh copy too.
  EXPECT_EQ(actor->GetPropertyText(), text);  // the same address every time
  const std::string all(text);
  EXPECT_EQ(all.size(), 325U);
  EXPECT_EQ(std::count(all.begin(), all.end(), '\r'), 7);
  EXPECT_EQ(all.find('\n'), std::string::npos);
  EXPECT_EQ(all.back(), '\r');
  EXPECT_NE(all.find("\rINPROP\ttrigger\t"), std::string::npos);
  EXPECT_NE(all.find("\tdel \tint\t"), std::string::npos);
  // Where char is signed, a byte such as 0xE9 is negative and would pass a plain "< 128", hence
  // the cast to unsigned char.
  EXPECT_TRUE(std::all_of(all.begin(), all.end(),
                          [](char c) { return static_cast<unsigned char>(c) < 128; }));

  // The separator runs of each line: keyword to name, then the seven gaps.
  const std::vector<std::string> kSeparators[7] = {
      {" ", "\t\t", "\t", "\t\t\t", "\t\t\t\t", "\t\t", "\t\t"},
      {" ", "\t\t\t", "\t\t", "\t\t", "\t\t\t\t", "\t\t", "\t\t"},
      {" ", "\t\t", "\t", "\t\t", "\t\t\t\t", "\t\t", "\t\t"},
      {" ", "\t\t", "\t", "\t\t\t", "\t\t\t\t", "\t\t", "\t\t"},
      {"\t", "\t\t\t", "\t", "\t\t", "\t\t\t\t", "\t\t", "\t\t"},
      {" ", "\t\t", "\t", "\t\t\t", "\t\t\t\t", "\t\t", "\t\t"},
      {" ", "\t\t", "\t", "\t\t", "\t\t\t\t", "\t\t", "\t\t"},
  };
  // start is the first byte of the current line. Each round takes the bytes up to the next
  // carriage return and steps over it, so seven rounds use up the seven lines counted above.
  std::size_t start = 0;
  for (const auto &expected : kSeparators) {
    const std::size_t end = all.find('\r', start);
    const std::string line = all.substr(start, end - start);
    start = end + 1;
    std::vector<std::string> runs;
    // The identifier "del " holds a blank, so only the first blank separates.
    for (std::size_t i = 0; i < line.size(); ++i) {
      // A run begins at a tab, or at a blank as long as no run has been found. In the delimiter's
      // line the blank after INPROP is the first run, so the blank in "del " counts as part of the
      // identifier. In the trigger's line a tab comes first.
      if (line[i] == '\t' || (line[i] == ' ' && runs.empty())) {
        std::size_t j = i;
        // Extends j over equal tabs, but stops a blank's run after one character. For "a\t\t\tb"
        // with i at 1, j ends at 4 and the run is three tabs long. Tabs at the very end of a line
        // are still a run, which is how the name's empty default keeps its gap in the list.
        while (j < line.size() && line[j] == line[i] && !(line[i] == ' ' && j > i)) {
          ++j;
        }
        runs.push_back(line.substr(i, j - i));
        // The loop's own ++i then lands on j, the first character after the run.
        i = j - 1;
      }
    }
    EXPECT_EQ(runs, expected) << line;
  }
}

// The parser's result is compared field by field. Minimum, maximum and default stay text at this
// stage, so "*" and an empty default come through as written; turning defaults into numbers is
// left to ResolveProperties.
TEST_F(ModuleTest, PropertyTextParsesIntoTheActorsProperties) {
  auto actor = NewInstance();
  std::string error;
  const auto properties = standin::ParsePropertyText(actor->GetPropertyText(), error);
  ASSERT_TRUE(properties) << error;
  struct Expected {
    bool input;
    uint16_t index;
    const char *name, *id, *type, *format, *minimum, *maximum, *byDefault;
  };
  // Indices count inputs and outputs separately: the five inputs are 1 to 5, and the outputs start
  // again at 1. The delimiter is held as a character code, so its default 58 is the colon and its
  // range 32 to 126 is printable ASCII.
  const Expected expected[] = {
      {true, 1, "media_type", "mtyp", "int", "propdef", "1", "5", "1"},
      {true, 2, "name", "nam", "string", "text", "*", "*", ""},
      {true, 3, "delimited", "delf", "bool", "onoff", "0", "1", "1"},
      {true, 4, "delimiter", "del ", "int", "char", "32", "126", "58"},
      {true, 5, "trigger", "itrg", "bool", "trig", "0", "1", "0"},
      {false, 1, "bin_number", "bnum", "int", "number", "1", "*", "0"},
      {false, 2, "bin_found", "otrg", "bool", "trig", "0", "1", "0"},
  };
  // Must stop the test on a mismatch, since the loop below indexes seven elements without looking
  // at the size again.
  ASSERT_EQ(properties->size(), 7U);
  for (std::size_t i = 0; i < 7; ++i) {
    const standin::PropertyDef &p = (*properties)[i];
    const Expected &e = expected[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(p.mInput, e.input);
    EXPECT_EQ(p.mIndex, e.index);
    EXPECT_EQ(p.mName, e.name);
    EXPECT_EQ(p.mIdentifier, e.id);
    EXPECT_EQ(p.mType, e.type);
    EXPECT_EQ(p.mFormat, e.format);
    EXPECT_EQ(p.mMinimum, e.minimum);
    EXPECT_EQ(p.mMaximum, e.maximum);
    EXPECT_EQ(p.mDefault, e.byDefault);
  }
}

// Runs the actor's own text through both steps, parsing and then resolving by name. mBinNumber and
// mFound are output indices, so they may equal the input indices of mMediaType and mName without a
// clash.
TEST_F(ModuleTest, PropertyIndicesAndDefaultsResolveOnceFromTheText) {
  auto actor = NewInstance();
  std::string error;
  const auto properties = standin::ParsePropertyText(actor->GetPropertyText(), error);
  ASSERT_TRUE(properties) << error;
  const auto resolved = standin::ResolveProperties(*properties, error);
  ASSERT_TRUE(resolved) << error;
  EXPECT_EQ(resolved->mMediaType, 1);
  EXPECT_EQ(resolved->mName, 2);
  EXPECT_EQ(resolved->mDelimited, 3);
  EXPECT_EQ(resolved->mDelimiter, 4);
  EXPECT_EQ(resolved->mTrigger, 5);
  EXPECT_EQ(resolved->mBinNumber, 1);
  EXPECT_EQ(resolved->mFound, 2);
  EXPECT_EQ(resolved->mDefaultMedia, 1);
  EXPECT_EQ(resolved->mDefaultDelimited, 1);
  EXPECT_EQ(resolved->mDefaultDelimiter, 58);
  EXPECT_EQ(resolved->mDefaultBinNumber, 0);
}

// A property text that lacks what the host delivers or reads fails with a
// message naming it, instead of falling back on a number of its own.
TEST(ResolveProperties, ATextWithoutAnInputOrOutputOrWithoutANumberDefaultIsAnError) {
  // One valid line for each property, in the actor's order. kMissing below runs parallel to it,
  // and kBadDefaults refers to lines by their position here, so a line moved or added must be
  // followed in both.
  const std::string kLines[] = {
      "INPROP media_type\tmtyp\tint\tpropdef\t1\t5\t1\r",
      "INPROP name\tnam\tstring\ttext\t*\t*\t\r",
      "INPROP delimited\tdelf\tbool\tonoff\t0\t1\t1\r",
      "INPROP delimiter\tdel \tint\tchar\t32\t126\t58\r",
      "INPROP trigger\titrg\tbool\ttrig\t0\t1\t0\r",
      "OUTPROP bin_number\tbnum\tint\tnumber\t1\t*\t0\r",
      "OUTPROP bin_found\totrg\tbool\ttrig\t0\t1\t0\r",
  };
  const char *const kMissing[] = {
      "the property text has no input \"media_type\"",
      "the property text has no input \"name\"",
      "the property text has no input \"delimited\"",
      "the property text has no input \"delimiter\"",
      "the property text has no input \"trigger\"",
      "the property text has no output \"bin_number\"",
      "the property text has no output \"bin_found\"",
  };
  // Uses EXPECT_TRUE because ASSERT_TRUE returns without a value and would not compile in a lambda
  // that returns one. Parsing has to succeed in every case here, so that the error compared
  // afterwards is the resolver's.
  const auto resolve = [](const std::string &text, std::string &error) {
    const auto properties = standin::ParsePropertyText(text.c_str(), error);
    EXPECT_TRUE(properties) << error;
    return properties ? standin::ResolveProperties(*properties, error) : std::nullopt;
  };
  std::string all;
  for (const std::string &line : kLines) {
    all += line;
  }
  std::string error;
  const auto whole = resolve(all, error);
  ASSERT_TRUE(whole) << error;
  // Another order gives other indices, read from the text.
  const auto reversed = resolve(
      kLines[4] + kLines[3] + kLines[2] + kLines[1] + kLines[0] + kLines[6] + kLines[5], error);
  ASSERT_TRUE(reversed) << error;
  EXPECT_EQ(reversed->mTrigger, 1);
  EXPECT_EQ(reversed->mMediaType, 5);
  EXPECT_EQ(reversed->mFound, 1);
  EXPECT_EQ(reversed->mBinNumber, 2);
  // Leaves out one line a round and keeps the other six. With left at 3 the delimiter is gone, and
  // the message must be kMissing[3], although the trigger has moved up to index 4.
  for (std::size_t left = 0; left < std::size(kLines); ++left) {
    std::string text;
    for (std::size_t i = 0; i < std::size(kLines); ++i) {
      text += i == left ? "" : kLines[i];
    }
    // Cleared so that a message from an earlier round cannot stand in for one this call failed to
    // write.
    error.clear();
    EXPECT_FALSE(resolve(text, error)) << kMissing[left];
    EXPECT_EQ(error, kMissing[left]);
  }
  // An output named as an input is not the input.
  std::string asOutput = all;
  // kLines[0] is at the very start of all, so replacing its length from position 0 swaps exactly
  // that line. error still holds the message about bin_found from the loop's last round, so
  // finding kMissing[0] afterwards shows that this call wrote it.
  asOutput.replace(0, kLines[0].size(), "OUTPROP media_type\tmtyp\tint\tpropdef\t1\t5\t1\r");
  EXPECT_FALSE(resolve(asOutput, error));
  EXPECT_EQ(error, kMissing[0]);
  struct BadDefault {
    std::size_t mLine;
    std::string mDefault;
    const char *mError;
  };
  // Four ways of not being a whole number: a word, nothing, digits with something after them, and
  // the "*" that is allowed as a limit. The name's line has no row, because its empty default is
  // valid.
  const BadDefault kBadDefaults[] = {
      {0, "video", "the property text gives the input \"media_type\" no whole-number default"},
      {2, "", "the property text gives the input \"delimited\" no whole-number default"},
      {3, "58x", "the property text gives the input \"delimiter\" no whole-number default"},
      {5, "*", "the property text gives the output \"bin_number\" no whole-number default"},
  };
  for (const BadDefault &bad : kBadDefaults) {
    std::string text;
    for (std::size_t i = 0; i < std::size(kLines); ++i) {
      std::string line = kLines[i];
      if (i == bad.mLine) {
        // The default is whatever follows the last tab, so the line is kept up to and including
        // that tab. The carriage return goes with the old default and has to be added again:
        // "126\t58\r" becomes "126\t58x\r".
        const std::size_t lastTab = line.rfind('\t');
        line = line.substr(0, lastTab + 1) + bad.mDefault + "\r";
      }
      text += line;
    }
    error.clear();
    EXPECT_FALSE(resolve(text, error)) << bad.mError;
    EXPECT_EQ(error, bad.mError);
  }
}

// Each text gets 40 bytes more than it needs, and all 40 must be NUL: the terminator and 39 bytes
// of padding.
TEST_F(ModuleTest, HelpTextsArriveWholeAndPaddedWithNul) {
  auto actor = NewInstance(0x99);
  for (int32_t helpIndex = 0; helpIndex < 8; ++helpIndex) {
    host.AnswerHelpIndexWith([helpIndex](uint8_t, uint16_t) { return helpIndex; });
    const std::string &text = kExpectedHelp[helpIndex];
    const uint32_t maxCount = static_cast<uint32_t>(text.size()) + 40;
    const std::string buffer = actor->GetHelpText(1, 3, maxCount);
    EXPECT_EQ(buffer, text + std::string(40, '\0')) << "help index " << helpIndex;
  }
  // One lookup per call, with the property reference, kind and index unchanged.
  const auto lookups = host.CallsOf(Service::LookupHelpIndex);
  ASSERT_EQ(lookups.size(), 8U);
  EXPECT_EQ(lookups[0].mArgs, (std::vector<int64_t>{0x99, 1, 3}));
  // The longest, the actor's own, arrives whole with its NUL from a maximum count of 319.
  host.AnswerHelpIndexWith([](uint8_t, uint16_t) { return 0; });
  EXPECT_EQ(actor->GetHelpText(0, 0, 319), kExpectedHelp[0] + '\0');
}

TEST_F(ModuleTest, HelpTextCutsEndWithNulInsideTheMaximumCount) {
  auto actor = NewInstance();
  host.AnswerHelpIndexWith([](uint8_t, uint16_t) { return 7; });
  const std::string text = kExpectedHelp[7];
  const auto length = static_cast<uint32_t>(text.size());
  struct Case {
    uint32_t maxCount;
    std::string expected;
  };
  // The text is 39 characters long. A maximum of 40 holds it with its NUL, 39 leaves 38 characters
  // and the NUL, 2 leaves "T" and the NUL, 1 the NUL alone, and 0 nothing at all.
  const Case cases[] = {
      {length + 1, text + '\0'},
      {length, text.substr(0, length - 1) + '\0'},
      {length - 1, text.substr(0, length - 2) + '\0'},
      {2, text.substr(0, 1) + '\0'},
      {1, std::string(1, '\0')},
      {0, ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(actor->GetHelpText(2, 1, c.maxCount), c.expected) << "maxCount " << c.maxCount;
  }
  // The host is asked once for each case, the one with a maximum of 0 included.
  EXPECT_EQ(host.CallsOf(Service::LookupHelpIndex).size(), std::size(cases));
}

// The host's answer alone picks the text: two different properties that are answered with 4 get
// the same bytes.
TEST_F(ModuleTest, HelpIndexAloneSelectsTheTextAndOutsideTheTableGivesAnEmptyOne) {
  auto actor = NewInstance();
  host.AnswerHelpIndexWith([](uint8_t, uint16_t) { return 4; });
  const std::string viaInput = actor->GetHelpText(1, 4, 400);
  const std::string viaOther = actor->GetHelpText(2, 9, 400);
  EXPECT_EQ(viaInput, viaOther);
  EXPECT_EQ(viaInput.substr(0, kExpectedHelp[4].size() + 1), kExpectedHelp[4] + '\0');
  const auto lookups = host.CallsOf(Service::LookupHelpIndex);
  ASSERT_EQ(lookups.size(), 2U);
  // 0x51 is the reference an instance has when NewInstance is given none.
  EXPECT_EQ(lookups[1].mArgs, (std::vector<int64_t>{0x51, 2, 9}));

  // The table holds 0 to 7, so 8 is the first index past its end and -1 the last before its start.
  // Unlike a text from the table, the empty one is not padded: only the first byte changes, and
  // with a maximum of 0 not even that.
  for (int32_t outside : {8, 9, -1, 1000}) {
    host.AnswerHelpIndexWith([outside](uint8_t, uint16_t) { return outside; });
    // One NUL, then the buffer as the host left it.
    EXPECT_EQ(actor->GetHelpText(1, 1, 6, 0xEE), std::string(1, '\0') + std::string(5, '\xEE'));
    EXPECT_EQ(actor->GetHelpText(1, 1, 0), "");
  }
}

TEST_F(ModuleTest, MediaLabelsAndEveryRefusal) {
  auto actor = NewInstance();
  struct Case {
    uint8_t kind;
    uint16_t index;
    int32_t payload;
    uint16_t type;
    const char *label;  // null: answers 0 and leaves the buffer untouched
  };
  // A label needs kind 1, index 1 and a payload from 1 to 5; the type has no say, as the rows with
  // 0, 3 and 65535 show. The lowest 32-bit number is written as a subtraction because 2147483648
  // does not fit an int before the minus is applied.
  const Case cases[] = {
      {1, 1, 1, 2, "video"},
      {1, 1, 2, 2, "audio"},
      {1, 1, 3, 2, "midi"},
      {1, 1, 4, 2, "picture"},
      {1, 1, 5, 2, "3D"},
      {1, 1, 4, 0, "picture"},
      {1, 1, 4, 3, "picture"},
      {1, 1, 4, 65535, "picture"},
      {1, 1, 0, 2, nullptr},
      {1, 1, 6, 2, nullptr},
      {1, 1, -1, 2, nullptr},
      {1, 1, -2147483647 - 1, 2, nullptr},
      {1, 1, 2147483647, 2, nullptr},
      {1, 2, 1, 2, nullptr},
      {1, 3, 2, 2, nullptr},
      {1, 4, 3, 2, nullptr},
      {1, 5, 4, 2, nullptr},
      {1, 0, 1, 2, nullptr},
      {0, 1, 1, 2, nullptr},
      {2, 1, 1, 2, nullptr},
      {255, 1, 5, 2, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " index " + std::to_string(c.index) +
                 " payload " + std::to_string(c.payload) + " type " + std::to_string(c.type));
    // Starts as false, so a refusal passes only if FormatInputValue reports the buffer as
    // untouched.
    bool untouched = false;
    const auto label = actor->FormatInputValue(c.kind, c.index, c.payload, c.type, &untouched);
    if (c.label != nullptr) {
      ASSERT_TRUE(label.has_value());
      EXPECT_EQ(*label, c.label);
    } else {
      EXPECT_FALSE(label.has_value());
      EXPECT_TRUE(untouched);
    }
  }
  EXPECT_TRUE(host.Calls().empty());  // labels ask nothing of the host
}

}  // namespace
