// The desk show file reader on any bytes: either an error placed in the file
// ("fuzz.asc:LINE: why" on a line read, or "fuzz.asc: the file ..." for a
// file that is not one), or cues that are sound: each number digits with at
// most one "." within the host's limit, on a line read, in file order, in a
// list the show counts; every repeat an earlier cue of the same list and
// number; no label or keyword holding a line end or a NUL.
#include <cstdlib>
#include <sstream>
#include <string>

#include "AscFile.h"
#include "TarvockHost.h"

namespace {

constexpr const char *kFile = "fuzz.asc";

bool Follows(const std::string &text, std::size_t &at, const std::string &word) {
  if (text.compare(at, word.size(), word) != 0) {
    return false;
  }
  at += word.size();
  return true;
}

void CheckError(const std::string &error) {
  std::size_t at = 0;
  if (Follows(error, at, std::string(kFile) + ": the file ")) {
    return;
  }
  if (!Follows(error, at, std::string(kFile) + ":")) {
    std::abort();
  }
  const std::size_t digits = at;
  while (at < error.size() && error[at] >= '0' && error[at] <= '9') {
    ++at;
  }
  if (at == digits || error[digits] == '0' || !Follows(error, at, ": ") || at == error.size()) {
    std::abort();
  }
}

bool HoldsLineEnd(const std::string &text) {
  return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

void CheckShow(const standin::AscShow &show) {
  std::size_t counted = 0;
  for (std::size_t i = 0; i < show.mLists.size(); ++i) {
    const standin::AscList &list = show.mLists[i];
    if ((i > 0 && show.mLists[i - 1].mList >= list.mList) || list.mList < 0 ||
        list.mLine > show.mLines || HoldsLineEnd(list.mLabel)) {
      std::abort();
    }
    counted += list.mCues;
  }
  if (counted != show.mCues.size()) {
    std::abort();
  }
  int previous = 0;
  for (const standin::AscCue &cue : show.mCues) {
    bool listed = false;
    for (const standin::AscList &list : show.mLists) {
      listed = listed || list.mList == cue.mList;
    }
    if (!standin::IsCueNumber(cue.mNumber) || cue.mNumber.size() > kBinNameMaxLength ||
        cue.mLine <= previous || cue.mLine > show.mLines || !listed || HoldsLineEnd(cue.mLabel) ||
        (!cue.mHasLabel && !cue.mLabel.empty())) {
      std::abort();
    }
    previous = cue.mLine;
  }
  for (const standin::AscRepeat &repeat : show.mRepeats) {
    if (repeat.mFirst >= repeat.mCue || repeat.mCue >= show.mCues.size()) {
      std::abort();
    }
    const standin::AscCue &cue = show.mCues[repeat.mCue];
    const standin::AscCue &first = show.mCues[repeat.mFirst];
    if (cue.mList != first.mList || !standin::SameCueNumber(cue.mNumber, first.mNumber)) {
      std::abort();
    }
  }
  for (const standin::AscUnknown &unknown : show.mUnknown) {
    if (unknown.mKeyword.empty() || unknown.mKeyword[0] == '$' || unknown.mLines == 0 ||
        unknown.mLine > show.mLines || HoldsLineEnd(unknown.mKeyword)) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
  std::string error;
  const auto show = standin::ParseAsc(in, kFile, error);
  if (!show) {
    CheckError(error);
  } else {
    CheckShow(*show);
  }
  return 0;
}
