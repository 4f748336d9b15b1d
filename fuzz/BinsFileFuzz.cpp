// The bins-file and cue-file readers on any bytes: either an error that
// names the file and a line, or a show whose every name the host can hold.
// Every show read is written out again and read back, and must come back the
// same, byte for byte per name, in the same media types and order.
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "BinsFile.h"

namespace {

const standin::MediaWords kWords = {
    {1, "video"}, {2, "audio"}, {3, "midi"}, {4, "picture"}, {5, "3D"}};

// "fuzz.bins:LINE: why", LINE a number from 1.
bool NamesALine(const std::string &error, const std::string &file) {
  if (error.compare(0, file.size() + 1, file + ":") != 0) {
    return false;
  }
  std::size_t at = file.size() + 1;
  const std::size_t digits = at;
  while (at < error.size() && error[at] >= '0' && error[at] <= '9') {
    ++at;
  }
  return at > digits && error[digits] != '0' && error.compare(at, 2, ": ") == 0 &&
         error.size() > at + 2;
}

void CheckNames(const std::vector<std::string> &names) {
  for (const std::string &name : names) {
    if (name.size() > kBinNameMaxLength || name.find('\0') != std::string::npos) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);

  std::string error;
  std::istringstream bins(text);
  const auto show = standin::ParseBins(bins, "fuzz.bins", kWords, error);
  if (!show) {
    if (!NamesALine(error, "fuzz.bins")) {
      std::abort();
    }
  } else {
    for (const auto &[media, names] : show->mByMedia) {
      if (media < 1 || media > 5) {
        std::abort();
      }
      CheckNames(names);
    }
    const std::string written = standin::WriteBins(*show, kWords);
    std::istringstream again(written);
    std::string againError;
    const auto reread = standin::ParseBins(again, "written.bins", kWords, againError);
    if (!reread) {
      std::abort();
    }
    if (reread->mByMedia != show->mByMedia) {
      std::abort();
    }
  }

  error.clear();
  std::istringstream cues(text);
  const auto names = standin::ParseNameList(cues, "fuzz.cues", error);
  if (!names) {
    if (!NamesALine(error, "fuzz.cues")) {
      std::abort();
    }
  } else {
    CheckNames(*names);
  }
  return 0;
}
