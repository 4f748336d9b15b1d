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
// characters left out, space-like ones as a space.
std::string LooksLike(const std::string &text);

// Every bin of the media types checked whose own text looks like an earlier
// bin's without being the same, in the order checked.
std::vector<LookAlike> FindLookAlikes(const Session &session, const CheckSettings &settings);

}  // namespace standin
