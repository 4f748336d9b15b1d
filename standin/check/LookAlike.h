// Own texts that look the same to a show programmer typing a cue but are
// not the same bytes: they differ only in ASCII letter case, or only by
// characters that cannot be seen or look like a space (no-break space,
// zero-width space, byte order mark, soft hyphen). A typed cue reaches one
// of them at most.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Check.h"

namespace standin {

struct LookAlike {
  int mMedia;
  int32_t mBin;       // the later bin
  std::string mText;  // its own text
  int32_t mTwin;      // the first bin whose text looks the same
  std::string mTwinText;
  bool mCaseOnly;  // the texts differ in letter case alone
};

// The text as it reads on a screen: ASCII letters in lower case, invisible
// characters left out, space-like ones as a space, and no space at either
// end (one there cannot be seen).
std::string LooksLike(const std::string &text);

// A bin whose own text begins or ends with a blank, or with a space-like or
// invisible character: the commonest naming slip ("10 :Thunder"), and a cue
// typed without it never selects the bin. In prefix mode only the start
// counts, as a cue that stops short still selects the bin.
struct BlankEdge {
  int mMedia;
  int32_t mBin;
  std::string mText;      // its own text
  std::string mMeantFor;  // the text without them: the cue it was probably meant for
  bool mAtStart;
  bool mAtEnd;
  bool mBlanksOnly;  // what stands at the edges are ASCII blanks alone
};
std::vector<BlankEdge> FindBlankEdges(const Session &session, const CheckSettings &settings);

// Every bin of the media types checked whose own text looks like an earlier
// bin's without being the same, in the order checked.
std::vector<LookAlike> FindLookAlikes(const Session &session, const CheckSettings &settings);

}  // namespace standin
