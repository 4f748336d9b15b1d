// What a desk's show file says against the rest of a show: the bins that
// answer to one of its cue numbers written in another form, and the cues a
// recording of the desk fired that the file does not hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "AscFile.h"
#include "Msc.h"

namespace standin {

// A cue, and a bin that answers to the cue's number written otherwise: the
// desk may send either form ("1.0" or "1"), and only one selects the bin.
struct AscNumberForm {
  std::size_t mCue = 0;  // into AscShow::mCues
  int mMedia = 0;
  int32_t mBin = 0;  // 1-based
  std::string mAnswersTo;
};

// The bins of each media type, in the host's order.
using MediaBins = std::vector<std::pair<int, const std::vector<std::string> *>>;

// The number a bin answers to: its head before the delimiter in delimited
// mode, the digits and "." its name begins with in prefix mode; empty when
// that is no cue number.
std::string NumberOfBin(const std::string &name, bool delimited, char delimiter);

// For each cue given (indexes into show.mCues, in order) and each media
// type, the first bin for each other form of the cue's number.
std::vector<AscNumberForm> FindNumberForms(const AscShow &show,
                                           const std::vector<std::size_t> &cues,
                                           const MediaBins &bins, bool delimited, char delimiter);

// A recording against the plan: the recorded cues (indexes into
// read.mCues) that name a cue no cue of the file has, by number in any
// form and by list when the message gives one; and how many of the cues
// given (indexes into show.mCues) no recorded cue fired.
struct AscAgainstRecording {
  std::vector<std::size_t> mNotInFile;
  std::size_t mNeverFired = 0;
};
AscAgainstRecording CompareWithRecording(const AscShow &show, const std::vector<std::size_t> &cues,
                                         const MscRead &read);

}  // namespace standin
