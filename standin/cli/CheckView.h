// What check's two output forms read: the report with the words, bins and
// bins-file lines it names, and the counts both forms give; and the forms.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "AscCues.h"
#include "Check.h"
#include "LookAlike.h"
#include "MscCues.h"
#include "Show.h"

namespace standin {

struct CheckView {
  // The cues of a recording follow the cue file's in each media type's
  // answers: its looked-up cues, the file's count, and the options read.
  struct Recorded {
    const MscOptions &mOptions;
    const MscRead &mRead;
    std::size_t mFileCues;
    std::vector<const MscCue *> mLookedUp;
  };
  // A desk show file's cues follow the cue file's, before a recording's:
  // the file read, where its cues begin, and its findings and warnings.
  struct Desk {
    const AscCues &mCues;
    std::size_t mFirst;
    AscFindings mFindings;
    std::vector<std::string> mWarnings;
  };
  const Session &mSession;
  const Bins &mFile;
  std::vector<LookAlike> mLookAlikes;
  std::vector<BlankEdge> mBlankEdges;
  const CheckSettings &mSettings;
  const CheckReport &mReport;
  std::string mMode;
  std::size_t mShadowed;
  std::size_t mUnreachable;
  std::size_t mUnmatched;
  bool mClean;
  std::string mCueList;  // the cue list as a message names it, when one was given
  bool mEmptyCueList = false;
  const Recorded *mRecorded;
  const Desk *mDesk = nullptr;

  CheckView(const Show &show, const CheckSettings &settings, const CheckReport &report,
            const Recorded *recorded)
      : mSession(*show.mSession),
        mFile(show.mBins),
        mLookAlikes(FindLookAlikes(*show.mSession, settings)),
        mBlankEdges(FindBlankEdges(*show.mSession, settings)),
        mSettings(settings),
        mReport(report),
        mMode(settings.mDelimited ? "delimited" : "prefix"),
        mShadowed(report.Count(FindingKind::kShadowed)),
        mUnreachable(report.Count(FindingKind::kUnreachable)),
        mUnmatched(report.CuesUnmatched(settings.mDelimited)),
        // A recording that names no cue for the device checked nothing it
        // was given to check: a warning, and no clean check.
        mClean(mShadowed == 0 && mUnreachable == 0 && mUnmatched == 0 &&
               (recorded == nullptr || !recorded->mLookedUp.empty())),
        mRecorded(recorded) {}

  // The recorded cue that a media type's index-th cue answer is for, if any.
  const MscCue *RecordedCue(std::size_t index) const {
    if (mRecorded == nullptr || index < mRecorded->mFileCues ||
        index - mRecorded->mFileCues >= mRecorded->mLookedUp.size()) {
      return nullptr;
    }
    return mRecorded->mLookedUp[index - mRecorded->mFileCues];
  }

  // The desk show file's cue that a media type's index-th cue answer is
  // for, if any.
  const AscCue *DeskCue(std::size_t index) const {
    if (mDesk == nullptr || index < mDesk->mFirst ||
        index - mDesk->mFirst >= mDesk->mCues.mKept.size()) {
      return nullptr;
    }
    return &mDesk->mCues.mShow.mCues[mDesk->mCues.mKept[index - mDesk->mFirst]];
  }

  std::string Word(int media) const { return MediaWordOf(mSession, media, std::to_string(media)); }
  // The word as JSON gives it: the module's own text.
  std::string JsonWord(int media) const {
    return MediaTextOf(mSession, media, std::to_string(media));
  }
  // The media types checked that hold no bin: a check of them finds nothing
  // because there is nothing, which is worth a word.
  std::vector<std::string> EmptyMedia(bool json = false) const {
    std::vector<std::string> words;
    for (const int media : mSettings.mMedia) {
      if (BinsOf(media).empty()) {
        words.push_back(json ? JsonWord(media) : Word(media));
      }
    }
    return words;
  }
  // Every warning the report gives, in text and JSON alike.
  std::size_t Warnings() const {
    return (mSettings.mMedia.empty() ? 1 : 0) + EmptyMedia().size() + (mEmptyCueList ? 1 : 0) +
           (NothingRecorded() ? 1 : 0) + mReport.Count(FindingKind::kEmptyHead) +
           mLookAlikes.size() + mBlankEdges.size() +
           (mDesk != nullptr ? mDesk->mWarnings.size() : 0);
  }
  // A recording given that names no cue to look up.
  bool NothingRecorded() const { return mRecorded != nullptr && mRecorded->mLookedUp.empty(); }
  const std::vector<std::string> &BinsOf(int media) const { return mSession.Bins(media); }
  // The bins-file line a bin was read from, or 0.
  int LineOf(int media, int32_t bin) const {
    const auto lines = mFile.mLines.find(media);
    if (lines == mFile.mLines.end() || bin < 1 ||
        static_cast<std::size_t>(bin) > lines->second.size()) {
      return 0;
    }
    return lines->second[static_cast<std::size_t>(bin) - 1];
  }
  // A bin as a finding names it: number, name, and its line in the file.
  std::string BinShown(int media, int32_t bin) const;
};

// "bin 3 \"10:Thunder\"", or "bin 9" for a number the show does not have.
std::string BinText(const std::vector<std::string> &bins, int32_t bin);
// "1 bin", "2 bins".
std::string Plural(std::size_t count, const char *one, const char *many);

// The k-th cue answer of each media type is for the k-th cue: each answer
// with its k.
template <typename Each>
void ForEachCue(const CheckView &view, const Each &each) {
  std::map<int, std::size_t> seen;
  for (const CueAnswer &c : view.mReport.mCues) {
    each(c, seen[c.mMedia]++);
  }
}

// How the desk's warnings name the show's bins, as the findings do.
BinNaming DeskNaming(const CheckView &view);

// The report as one JSON document, written as it is produced.
void PrintCheckJson(const CheckView &view);
// The report as text: withCues adds the cue answers' counts to the summary.
void PrintCheckText(const CheckView &view, bool withCues);

}  // namespace standin
