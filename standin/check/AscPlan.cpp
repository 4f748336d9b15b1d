#include "AscPlan.h"

#include <algorithm>
#include <map>

#include "Check.h"

namespace standin {

namespace {

// Whether a recorded cue is the file's cue: the same number, and the same
// list when the message names one.
bool Fires(const MscCue &recorded, const AscCue &cue) {
  const std::string list(recorded.List());
  return recorded.mHasNumber && SameCueNumber(std::string(recorded.Number()), cue.mNumber) &&
         (list.empty() || (IsCueNumber(list) && SameCueNumber(list, std::to_string(cue.mList))));
}

}  // namespace

std::string NumberOfBin(const std::string &name, bool delimited, char delimiter) {
  std::string text = OwnText(name, delimited, delimiter);
  if (!delimited) {
    text.erase(std::min(text.find_first_not_of("0123456789."), text.size()));
  }
  return IsCueNumber(text) ? text : std::string();
}

std::vector<AscNumberForm> FindNumberForms(const AscShow &show,
                                           const std::vector<std::size_t> &cues,
                                           const MediaBins &bins, bool delimited, char delimiter) {
  // Per media type, each value's forms with the first bin that answers to
  // each: later bins of the same text never answer to it.
  std::map<int, std::map<std::string, std::map<std::string, int32_t>>> forms;
  for (const auto &[media, names] : bins) {
    auto &byValue = forms[media];
    for (std::size_t i = 0; i < names->size(); ++i) {
      const std::string number = NumberOfBin((*names)[i], delimited, delimiter);
      if (!number.empty()) {
        byValue[CueNumberValue(number)].try_emplace(number, static_cast<int32_t>(i + 1));
      }
    }
  }
  std::vector<AscNumberForm> found;
  for (const std::size_t index : cues) {
    const std::string &number = show.mCues[index].mNumber;
    for (const auto &[media, names] : bins) {
      const auto &byValue = forms[media];
      const auto same = byValue.find(CueNumberValue(number));
      if (same == byValue.end()) {
        continue;
      }
      for (const auto &[form, bin] : same->second) {
        if (form != number) {
          found.push_back({index, media, bin, form});
        }
      }
    }
  }
  return found;
}

AscAgainstRecording CompareWithRecording(const AscShow &show, const std::vector<std::size_t> &cues,
                                         const MscRead &read) {
  AscAgainstRecording against;
  // The file's cues by value, for the recorded cues to find theirs.
  std::multimap<std::string, std::size_t> byValue;
  for (std::size_t i = 0; i < show.mCues.size(); ++i) {
    byValue.emplace(CueNumberValue(show.mCues[i].mNumber), i);
  }
  std::vector<bool> fired(show.mCues.size(), false);
  for (std::size_t r = 0; r < read.mCues.size(); ++r) {
    const MscCue &recorded = read.mCues[r];
    if (!recorded.mHasNumber) {
      continue;
    }
    bool held = false;
    const auto [first, last] = byValue.equal_range(CueNumberValue(std::string(recorded.Number())));
    for (auto at = first; at != last; ++at) {
      if (Fires(recorded, show.mCues[at->second])) {
        fired[at->second] = true;
        held = true;
      }
    }
    if (!held) {
      against.mNotInFile.push_back(r);
    }
  }
  for (const std::size_t index : cues) {
    against.mNeverFired += fired[index] ? 0 : 1;
  }
  return against;
}

}  // namespace standin
