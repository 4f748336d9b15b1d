// standin check: which bins a cue can never reach, and which cues answer
// differently in prefix and delimited mode. Every answer comes from the
// loaded actor itself, one trigger per question.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Session.h"

namespace standin {

// What to check and how; the mode and delimiter are always given (the
// command takes the actor's own defaults for those not given).
struct CheckSettings {
  std::vector<int> mMedia;  // media type values to check, in order
  bool mDelimited = false;
  char mDelimiter = 0;
  // The bins to check, by number, within each media type; cues are answered
  // whatever the range.
  int32_t mFirstBin = 1;
  int32_t mLastBin = INT32_MAX;
};

enum class FindingKind {
  kShadowed,     // an earlier bin answers to this bin's text
  kUnreachable,  // this bin's text selects no bin, or a later one
  kNoDelimiter,  // delimited mode: answers only to its whole name (a note)
  kEmptyHead,    // delimited mode: answers to the empty name (a warning)
};
const char *FindingWord(FindingKind kind);

struct Finding {
  FindingKind mKind;
  int mMedia;
  int32_t mBin;
  std::string mText;    // the text that should select the bin
  int32_t mWinner = 0;  // the bin published for mText, 0 for none
};

struct CueAnswer {
  std::string mCue;
  int mMedia;
  int32_t mDelimitedBin = 0;  // 0: no match
  int32_t mPrefixBin = 0;
  bool Differs() const { return mDelimitedBin != mPrefixBin; }
};

struct CheckReport {
  // Set when the module published what the show cannot hold (a Lookup's
  // fault): the check stopped there and proves nothing.
  std::string mFault;
  std::size_t mBinsChecked = 0;
  std::vector<Finding> mFindings;
  std::vector<CueAnswer> mCues;
  std::size_t Count(FindingKind kind) const;
  std::size_t CuesDiffering() const;
  std::size_t CuesUnmatched(bool delimited) const;
};

// The text that should select a bin: its head before the delimiter in
// delimited mode, its whole name in prefix mode.
std::string OwnText(const std::string &name, bool delimited, char delimiter);

// Told of the work done as a check goes, every few hundred bins: the bins
// checked and their work (the check of bin k counts k, the most its walk
// can cost) since the last call.
using ProgressSink = std::function<void(std::size_t bins, uint64_t work)>;

// Checks the bins the session's host holds. cues may be empty.
CheckReport CheckShow(Session &session, const CheckSettings &settings,
                      const std::vector<std::string> &cues, const ProgressSink &progress = {});

// The work of checking bins first to last: the sum of their numbers.
uint64_t WorkOf(int32_t first, int32_t last);

// The bins a check of the session's show covers, over every media type the
// settings name, and their work.
struct CheckExtent {
  std::size_t mBins = 0;
  uint64_t mWork = 0;
};
// With cues, their answers too: two walks of a media type's bins per cue.
CheckExtent ExtentOf(const Session &session, const CheckSettings &settings, std::size_t cues = 0);

// Splits bins 1 to count into at most parts ranges of about equal work (the
// check of bin k walks k bins), in order.
std::vector<std::pair<int32_t, int32_t>> SplitByWork(int32_t count, int parts);

}  // namespace standin
