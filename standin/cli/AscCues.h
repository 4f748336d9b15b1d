// What find and check share of --asc: a desk's show file read, the lists
// --cue-list keeps, what a show programmer is warned of, and how its cues
// and their sources read in text and JSON.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AscPlan.h"
#include "Commands.h"
#include "JsonText.h"
#include "Msc.h"

namespace standin {

// The file read, with the cues of the lists kept, in file order.
struct AscCues {
  AscShow mShow;
  std::string mPath;  // as given; "-" is standard input
  int mCueList = -1;  // the one list kept, or -1 for every list
  std::vector<std::size_t> mKept;
};

// A list number 0 to 2147483647, or "all" (-1): false when the text is
// neither.
bool ReadAscCueList(const std::string &text, int &list);

// The file's cues, or null after printing the error: a file that does not
// read or breaks the format, or a list the file does not hold.
std::optional<AscCues> LoadAscCues(const AscOptions &options);

// `cue 10 list 1 "Storm" (line 12)`: a cue as every line that shows it
// names it.
std::string AscCueText(const AscCue &cue);
// {"list", "number", "label", "line"}.
Json AscCueJson(const AscCue &cue);

// How the command names the show's bins: a media type's word, a bin as a
// warning shows it (`video bin 3 "10:Thunder" (line 7)`), and its name.
struct BinNaming {
  std::function<std::string(int media)> mWord;
  std::function<std::string(int media, int32_t bin)> mShown;
  std::function<std::string(int media, int32_t bin)> mName;
};

// What the file and the show say together, for the warnings: the bins that
// answer to a kept cue's number in another form and, with a recording, the
// recording against the file.
struct AscFindings {
  std::vector<AscNumberForm> mForms;
  const MscRead *mRecording = nullptr;
  AscAgainstRecording mAgainst;
};
AscFindings FindAscFindings(const AscCues &cues, const MediaBins &bins, bool delimited,
                            char delimiter, const MscRead *recording);

// Every warning, one text each without "warning: ", in this order: the
// keywords skipped, a missing ENDDATA, the lists --cue-list leaves out, no
// cue kept, the repeats, the numbers in other forms, the recorded cues the
// file does not hold.
std::vector<std::string> AscWarnings(const AscCues &cues, const AscFindings &findings,
                                     const BinNaming &naming);

// "asc: FILE: 6 cues in 2 lists (list 1 "Main": 5, list 2: 1)", or with
// one list kept "asc: FILE: 5 cues of list 1 "Main", 1 left out in 1 other
// list"; with a recording, how many of them it never fired.
std::string AscSummaryText(const AscCues &cues, const AscFindings &findings);
// The same as one JSON object, with the warnings' details and their count.
Json AscSummaryJson(const AscCues &cues, const AscFindings &findings, const BinNaming &naming,
                    std::size_t warnings);

}  // namespace standin
