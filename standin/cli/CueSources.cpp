#include "CueSources.h"

#include <iostream>

#include "BinsFile.h"
#include "Files.h"
#include "MscCues.h"
#include "Quoting.h"

namespace standin {

namespace {

// Names as given or read from a cue list: each looked up as it stands.
class NameCues : public CueSource {
 public:
  explicit NameCues(std::vector<std::string> names) : mNames(std::move(names)) {}
  std::size_t Count() const override { return mNames.size(); }
  const std::string *Name(std::size_t index) const override { return &mNames[index]; }
  std::string Label(std::size_t index) const override { return ShowName(mNames[index]); }

 private:
  std::vector<std::string> mNames;
};

// A recording's MSC messages that name a cue or could (a GO of the next
// cue names none), each with its source in the file.
class RecordedCues : public CueSource {
 public:
  RecordedCues(const MscOptions &options, MscRead read)
      : mOptions(options), mRead(std::move(read)) {}
  std::size_t Count() const override { return mRead.mCues.size(); }
  const std::string *Name(std::size_t index) const override {
    const MscCue &cue = mRead.mCues[index];
    if (!cue.mHasNumber) {
      return nullptr;
    }
    mName.assign(cue.Number());
    return &mName;
  }
  std::string Label(std::size_t index) const override {
    const MscCue &cue = mRead.mCues[index];
    return MscCueText(cue) + " (" + MscSourceText(mRead, cue.mPlace) + ")";
  }
  void AddJson(std::size_t index, Json &entry) const override {
    const MscCue &cue = mRead.mCues[index];
    entry["msc"] = MscCueJson(cue);
    entry["source"] = MscSourceJson(mRead, cue.mPlace);
  }
  std::optional<std::string> SummaryText() const override {
    return MscSummaryText(mOptions, mRead);
  }
  std::optional<std::pair<std::string, Json>> SummaryJson() const override {
    return std::make_pair(std::string("msc"), MscSummaryJson(mOptions, mRead));
  }

 private:
  MscOptions mOptions;
  MscRead mRead;
  mutable std::string mName;  // the last cue's name asked for: a cue keeps its texts compact
};

// A name the host could not hold as a bin's cannot be a cue either: the
// same limit as in a bins file.
bool NamesFitTheHost(const std::vector<std::string> &names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].size() > kBinNameMaxLength) {
      std::cerr << "standin: name " << i + 1 << " is " << names[i].size()
                << " bytes; the host takes at most " << kBinNameMaxLength << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<CueSource> LoadNameCues(const std::vector<std::string> &given,
                                        const std::string &cuesPath, bool othersGiven) {
  if (!NamesFitTheHost(given)) {
    return nullptr;
  }
  std::vector<std::string> names = given;
  if (cuesPath.empty()) {
    return std::make_unique<NameCues>(std::move(names));
  }
  // The cue list's reader holds its names to the same limit.
  std::string error;
  std::string note;
  const auto cues = LoadNameList(cuesPath, error, &note);
  if (!cues) {
    std::cerr << "standin: " << error << "\n";
    return nullptr;
  }
  if (!note.empty()) {
    std::cerr << "standin: note: " << note << "\n";
  }
  // An empty cue list looks up nothing: never a silent success.
  if (cues->empty()) {
    const std::string shown = EscapedText(DisplayPath(cuesPath));
    if (given.empty() && !othersGiven) {
      std::cerr << "standin: the cue list " << shown
                << " holds no cue: there is nothing to look up\n";
      return nullptr;
    }
    std::cerr << "standin: warning: the cue list " << shown << " holds no cue\n";
  }
  names.insert(names.end(), cues->begin(), cues->end());
  return std::make_unique<NameCues>(std::move(names));
}

std::unique_ptr<CueSource> LoadRecordedCues(const MscOptions &msc, bool namesGiven) {
  std::optional<MscRead> read = LoadMscCues(msc);
  if (!read) {
    return nullptr;
  }
  // A recording that names no cue the device hears looks up nothing either.
  if (!NamesACue(*read)) {
    const std::string shown = EscapedText(DisplayPath(msc.mPath));
    if (!namesGiven) {
      std::cerr << "standin: " << shown << " holds no MSC cue to look up for the device and "
                << "format given: there is nothing to look up\n";
      return nullptr;
    }
    std::cerr << "standin: warning: " << shown
              << " holds no MSC cue to look up for the device and format given\n";
  }
  return std::make_unique<RecordedCues>(msc, std::move(*read));
}

}  // namespace standin
