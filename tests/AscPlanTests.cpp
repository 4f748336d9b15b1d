// A desk's show file against the bins and a recording: the bins that answer
// to a cue's number in another form, and the recorded cues the file does
// not hold.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "AscPlan.h"

namespace {

using standin::AscNumberForm;
using standin::AscShow;

AscShow Read(const std::string &text) {
  std::istringstream in(text);
  std::string error;
  auto show = standin::ParseAsc(in, "desk.asc", error);
  EXPECT_TRUE(show.has_value()) << error;
  return show ? *show : AscShow();
}

std::vector<std::size_t> All(const AscShow &show) {
  std::vector<std::size_t> cues;
  for (std::size_t i = 0; i < show.mCues.size(); ++i) {
    cues.push_back(i);
  }
  return cues;
}

// "cue number -> media:bin answersTo", one a form found.
std::vector<std::string> FormsOf(const AscShow &show, const std::vector<AscNumberForm> &forms) {
  std::vector<std::string> shown;
  for (const AscNumberForm &form : forms) {
    shown.push_back(show.mCues[form.mCue].mNumber + " -> " + std::to_string(form.mMedia) + ":" +
                    std::to_string(form.mBin) + " " + form.mAnswersTo);
  }
  return shown;
}

TEST(AscPlanTest, FindsBinsThatAnswerToACueNumberInAnotherForm) {
  const std::vector<std::string> video = {"1:Opening",  "100:Finale", "10:Thunder",  "0.5:Preset",
                                          "1.0:Second", "1:Twin",     "Intermission"};
  const std::vector<std::string> audio = {"01:Rain"};
  const standin::MediaBins bins = {{1, &video}, {2, &audio}};
  struct Case {
    const char *mWhat;
    std::string mFile;
    bool mDelimited;
    std::vector<std::string> mForms;
  };
  const std::vector<Case> cases = {
      {"1.0 and 01 against 1: every other form, in each media type, first bin of each",
       "Cue 1.0\nCue 01\n",
       true,
       {"1.0 -> 1:1 1", "1.0 -> 2:1 01", "01 -> 1:1 1", "01 -> 1:5 1.0"}},
      {".5 against 0.5", "Cue .5\n", true, {".5 -> 1:4 0.5"}},
      {"a cue in the form of every bin warns of the others alone",
       "Cue 1\nCue 0.5\n",
       true,
       {"1 -> 1:5 1.0", "1 -> 2:1 01"}},
      {"numbers that differ are no forms of one", "Cue 10\nCue 100\nCue 7\n", true, {}},
      {"in prefix mode the digits a name begins with",
       "Cue 1.00\n",
       false,
       {"1.00 -> 1:1 1", "1.00 -> 1:5 1.0", "1.00 -> 2:1 01"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mWhat);
    const AscShow show = Read(c.mFile);
    EXPECT_EQ(FormsOf(show, standin::FindNumberForms(show, All(show), bins, c.mDelimited, ':')),
              c.mForms);
  }
  // Only the cues given are looked at.
  const AscShow show = Read("Cue 1.0\nCue 01\n");
  EXPECT_EQ(FormsOf(show, standin::FindNumberForms(show, {1}, bins, true, ':')),
            (std::vector<std::string>{"01 -> 1:1 1", "01 -> 1:5 1.0"}));
}

TEST(AscPlanTest, NumberOfABin) {
  EXPECT_EQ(standin::NumberOfBin("10:Thunder", true, ':'), "10");
  EXPECT_EQ(standin::NumberOfBin("10 :Thunder", true, ':'), "");
  EXPECT_EQ(standin::NumberOfBin("Intermission", true, ':'), "");
  EXPECT_EQ(standin::NumberOfBin("1.5-Storm", true, '-'), "1.5");
  EXPECT_EQ(standin::NumberOfBin("1.5:Storm", false, ':'), "1.5");
  EXPECT_EQ(standin::NumberOfBin("Storm 1", false, ':'), "");
}

// A recorded cue whose number and list stand in texts, which outlive it.
standin::MscCue Recorded(const std::string &texts, std::size_t numberSize = 0) {
  standin::MscCue cue;
  cue.mHasNumber = !texts.empty();
  cue.mText = texts.data();
  cue.mNumberSize = static_cast<uint16_t>(numberSize == 0 ? texts.size() : numberSize);
  cue.mListSize = static_cast<uint32_t>(texts.size() - cue.mNumberSize);
  return cue;
}

TEST(AscPlanTest, ComparesARecordingWithThePlan) {
  const AscShow show = Read("Cue 1 1\nCue 10 1\nCue 10.5 1\nCue 10 2\nCue 20 2\n");
  standin::MscRead read;
  // Each recorded Q_number with its Q_list after it.
  const std::vector<std::string> texts = {"1", "102", "", "7", "201", "01.0"};
  read.mCues = {Recorded(texts[0]),     // cue 1 of list 1
                Recorded(texts[1], 2),  // cue 10 of list 2 alone
                Recorded(texts[2]),     // the next cue: names none
                Recorded(texts[3]),     // not in the file
                Recorded(texts[4], 2),  // 20 is list 2's: not in list 1
                Recorded(texts[5])};    // cue 1 again, in another form
  const standin::AscAgainstRecording all = standin::CompareWithRecording(show, All(show), read);
  EXPECT_EQ(all.mNotInFile, (std::vector<std::size_t>{3, 4}));
  EXPECT_EQ(all.mNeverFired, 3u);  // 10 and 10.5 of list 1, 20 of list 2
  // Of list 2's two cues, 20 was never fired.
  EXPECT_EQ(standin::CompareWithRecording(show, {3, 4}, read).mNeverFired, 1u);
}

}  // namespace
