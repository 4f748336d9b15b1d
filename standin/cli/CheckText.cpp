// check's text: the findings, warnings and cue answers, a line each, then
// the summary.
#include <iostream>

#include "CheckView.h"
#include "Files.h"
#include "Quoting.h"

namespace standin {

namespace {

// Goes through ShowName like the other quoted texts, so the delimiter looks the same in the
// heading and in the findings.
std::string DelimiterShown(const CheckView &view) {
  return ShowName(std::string(1, view.mSettings.mDelimiter));
}

// The kind and the bin open the line, the switch adds the rest of the sentence for that kind, and
// the line break follows the switch. A new kind needs its own case or its line ends after the bin.
void PrintFinding(const CheckView &view, const Finding &f) {
  std::cout << FindingWord(f.mKind) << ": " << view.Word(f.mMedia) << " "
            << view.BinShown(f.mMedia, f.mBin);
  switch (f.mKind) {
    case FindingKind::kShadowed:
      std::cout << " is shadowed by " << view.BinShown(f.mMedia, f.mWinner) << ": both answer to "
                << ShowName(f.mText);
      break;
    // A winner above 0 is named with "instead"; a winner of 0 means the text selects nothing, and
    // "no bin" is printed.
    case FindingKind::kUnreachable:
      std::cout << " is never published: its text " << ShowName(f.mText) << " selects "
                << (f.mWinner > 0 ? view.BinShown(f.mMedia, f.mWinner) + " instead" : "no bin");
      break;
    case FindingKind::kNoDelimiter:
      std::cout << " holds no " << DelimiterShown(view) << ": it answers only to its whole name";
      break;
    case FindingKind::kEmptyHead:
      std::cout << " has an empty head: it answers to the empty name";
      break;
  }
  std::cout << "\n";
}

// Both texts are shown as well as both bins, because the texts look the same to a reader and the
// last words tell what kind of difference sets them apart.
void PrintLookAlike(const CheckView &view, const LookAlike &l) {
  std::cout << "look-alike: " << view.Word(l.mMedia) << " " << view.BinShown(l.mMedia, l.mBin)
            << " answers to " << ShowName(l.mText) << ", which a typed cue cannot tell from "
            << ShowName(l.mTwinText) << " of " << view.BinShown(l.mMedia, l.mTwin)
            << ": they differ "
            << (l.mCaseOnly ? "only in letter case" : "only by invisible or space-like characters")
            << "\n";
}

// The cue the bin was probably meant for is named last, as that is the one an operator would type
// without the blank.
void PrintBlankEdge(const CheckView &view, const BlankEdge &b) {
  // Both flags are tested together first; otherwise a text with blanks at both ends would be
  // reported as one that only begins with them.
  const char *where = b.mAtStart && b.mAtEnd ? "begins and ends" : b.mAtStart ? "begins" : "ends";
  std::cout << "warning: " << view.Word(b.mMedia) << " " << view.BinShown(b.mMedia, b.mBin)
            << " answers to " << ShowName(b.mText) << ", which " << where << " with "
            << (b.mBlanksOnly ? "a blank" : "a space-like or invisible character")
            << ": probably meant for cue " << ShowName(b.mMeantFor) << ", which never selects it\n";
}

// A recorded cue's command, other parts and source: ` (GO list "2", byte 16)`.
std::string RecordedText(const CheckView &view, const MscCue *recorded) {
  // An empty text for no recorded cue lets PrintCue pass on the result of RecordedCue untested.
  if (recorded == nullptr) {
    return {};
  }
  std::string text = " (" + MscCommandName(recorded->mCommand);
  // The list and the path are named only when the message held them; with neither, the text has
  // the form " (GO, byte 16)".
  if (!recorded->List().empty()) {
    text += " list " + ShowName(std::string(recorded->List()));
  }
  if (!recorded->Path().empty()) {
    text += " path " + ShowName(std::string(recorded->Path()));
  }
  return text + ", " + MscSourceText(view.mRecorded->mRead, recorded->mPlace) + ")";
}

void PrintCue(const CheckView &view, const CueAnswer &c, std::size_t index) {
  const std::vector<std::string> &names = view.BinsOf(c.mMedia);
  // Gives the bin without its bins-file line, unlike the findings, which use BinShown.
  auto answer = [&names](int32_t bin) { return bin > 0 ? BinText(names, bin) : "no match"; };
  const AscCue *desk = view.DeskCue(index);
  // A desk cue brings its own wording in place of the plain cue name. RecordedText adds nothing
  // unless the cue came from the recording.
  std::cout << (desk != nullptr ? AscCueText(*desk) : "cue " + ShowName(c.mCue))
            << RecordedText(view, view.RecordedCue(index)) << ": " << view.Word(c.mMedia)
            << " delimited " << answer(c.mDelimitedBin) << ", prefix " << answer(c.mPrefixBin);
  // Tested first, so that the branch below deals with cues that at least one mode answers.
  if (c.mDelimitedBin == 0 && c.mPrefixBin == 0) {
    std::cout << ": matches nothing";
  } else if (c.Differs()) {
    std::cout << ": differs between modes";
    // In delimited mode, with delimited bin 0 and prefix bin 4, the line ends in "differs between
    // modes, matches nothing in delimited mode": the cue works only in the mode that is not in
    // use.
    if ((view.mSettings.mDelimited ? c.mDelimitedBin : c.mPrefixBin) == 0) {
      std::cout << ", matches nothing in " << view.mMode << " mode";
    }
  }
  std::cout << "\n";
}

// The recording's messages that name no cue, and its summary.
void PrintRecorded(const CheckView &view) {
  // Reads mRecorded without a test, so it may be called only when a recording was given.
  const MscRead &read = view.mRecorded->mRead;
  for (const MscCue &cue : read.mCues) {
    if (!cue.mHasNumber) {
      std::cout << MscCueText(cue) << " (" << MscSourceText(read, cue.mPlace)
                << "): names no cue, not looked up\n";
    }
  }
  // The same condition adds one to Warnings(), which keeps the summary's count in step with the
  // lines printed.
  if (view.NothingRecorded()) {
    std::cout << "warning: " << AsWritten(DisplayPath(view.mRecorded->mOptions.mPath))
              << " holds no MSC cue to look up for the device and format given\n";
  }
  std::cout << MscSummaryText(view.mRecorded->mOptions, read) << "\n";
}

// The warnings number comes from CheckView::Warnings(). A warning newly printed in this form must
// be counted there as well, or the summary falls short.
void PrintSummary(const CheckView &view, bool withCues) {
  const CheckReport &report = view.mReport;
  std::cout << "summary: " << Plural(report.mBinsChecked, "bin", "bins") << ", " << view.mShadowed
            << " shadowed, " << view.mUnreachable << " unreachable, "
            << Plural(report.Count(FindingKind::kNoDelimiter), "note", "notes") << ", "
            << Plural(view.Warnings(), "warning", "warnings");
  // The unmatched count is for the mode in use, while the differing count compares the two modes.
  if (withCues) {
    std::cout << "; " << Plural(report.mCues.size(), "cue answer", "cue answers") << ", "
              << report.CuesDiffering() << " differ between modes, " << view.mUnmatched
              << " match nothing";
  }
  std::cout << "\n";
}

}  // namespace

void PrintCheckText(const CheckView &view, bool withCues) {
  const CheckReport &report = view.mReport;
  std::cout << "checking " << Plural(report.mBinsChecked, "bin", "bins") << " in " << view.mMode
            << " mode" << (view.mSettings.mDelimited ? ", delimiter " + DelimiterShown(view) : "")
            << "\n";
  // With no media type in the settings, EmptyMedia() has nothing to go through, so this warning
  // and those of the loop below do not appear together.
  if (view.mSettings.mMedia.empty()) {
    std::cout << "warning: the bins file holds no bins\n";
  }
  // Reached when a media type was asked for by name but the bins file gave it no bins.
  for (const std::string &word : view.EmptyMedia()) {
    std::cout << "warning: the bins file holds no " << word << " bins: there is nothing to check\n";
  }
  if (view.mEmptyCueList) {
    std::cout << "warning: the cue list " << view.mCueList
              << " holds no cue: there is nothing to answer\n";
  }
  if (view.mDesk != nullptr) {
    for (const std::string &warning : view.mDesk->mWarnings) {
      std::cout << "warning: " << warning << "\n";
    }
  }
  for (const Finding &f : report.mFindings) {
    PrintFinding(view, f);
  }
  for (const LookAlike &l : view.mLookAlikes) {
    PrintLookAlike(view, l);
  }
  for (const BlankEdge &b : view.mBlankEdges) {
    PrintBlankEdge(view, b);
  }
  // ForEachCue supplies the index by which PrintCue finds the desk or recorded cue behind an
  // answer.
  ForEachCue(view, [&view](const CueAnswer &c, std::size_t index) { PrintCue(view, c, index); });
  if (view.mDesk != nullptr) {
    std::cout << AscSummaryText(view.mDesk->mCues, view.mDesk->mFindings) << "\n";
  }
  if (view.mRecorded != nullptr) {
    PrintRecorded(view);
  }
  PrintSummary(view, withCues);
}

}  // namespace standin
