#include "CueSources.h"

#include <iostream>

#include "AscCues.h"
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

// A desk show file's cues, each with its list, label and line; weighed
// against the bins searched once they are held, for the warnings.
class DeskCues : public CueSource {
 public:
  explicit DeskCues(AscCues cues) : mCues(std::move(cues)) {}
  std::size_t Count() const override { return mCues.mKept.size(); }
  const std::string *Name(std::size_t index) const override { return &Cue(index).mNumber; }
  std::string Label(std::size_t index) const override { return AscCueText(Cue(index)); }
  void ShowHeld(const Show &show, const EffectiveSearch &search) override;
  void AddJson(std::size_t index, Json &entry) const override {
    entry["asc"] = AscCueJson(Cue(index));
  }
  std::optional<std::string> SummaryText() const override {
    return AscSummaryText(mCues, mFindings) + ", " + std::to_string(mWarnings) +
           (mWarnings == 1 ? " warning" : " warnings");
  }
  std::optional<std::pair<std::string, Json>> SummaryJson() const override {
    BinNaming naming;
    naming.mWord = [this](int) { return mWord; };
    naming.mName = [this](int, int32_t bin) { return (*mBins)[static_cast<std::size_t>(bin) - 1]; };
    return std::make_pair(std::string("asc"), AscSummaryJson(mCues, mFindings, naming, mWarnings));
  }

 private:
  const AscCue &Cue(std::size_t index) const { return mCues.mShow.mCues[mCues.mKept[index]]; }

  AscCues mCues;
  AscFindings mFindings;
  std::size_t mWarnings = 0;
  std::string mWord;  // the media type searched, and its bins
  const std::vector<std::string> *mBins = nullptr;
};

void DeskCues::ShowHeld(const Show &show, const EffectiveSearch &search) {
  const Session &session = *show.mSession;
  mWord = MediaWordOf(session, search.mMedia, "?");
  mBins = &session.Bins(search.mMedia);
  mFindings = FindAscFindings(mCues, {{search.mMedia, mBins}}, search.mDelimited,
                              static_cast<char>(search.mDelimiter), nullptr);
  BinNaming naming;
  naming.mShown = [this, &show](int media, int32_t bin) {
    const auto lines = show.mBins.mLines.find(media);
    const std::size_t at = static_cast<std::size_t>(bin) - 1;
    const bool lined = lines != show.mBins.mLines.end() && at < lines->second.size();
    return mWord + " bin " + std::to_string(bin) + " " + ShowName((*mBins)[at]) +
           (lined ? " (line " + std::to_string(lines->second[at]) + ")" : "");
  };
  const std::vector<std::string> warnings = AscWarnings(mCues, mFindings, naming);
  for (const std::string &warning : warnings) {
    std::cerr << "standin: warning: " << warning << "\n";
  }
  mWarnings = warnings.size();
}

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
  std::vector<std::string> notes;
  const auto cues = LoadNameList(cuesPath, error, &notes);
  if (!cues) {
    std::cerr << "standin: " << error << "\n";
    return nullptr;
  }
  for (const std::string &note : notes) {
    std::cerr << "standin: note: " << note << "\n";
  }
  // An empty cue list looks up nothing: never a silent success.
  if (cues->empty()) {
    const std::string shown = AsWritten(DisplayPath(cuesPath));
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

std::unique_ptr<CueSource> LoadDeskCues(const AscOptions &asc, bool othersGiven) {
  std::optional<AscCues> cues = LoadAscCues(asc);
  if (!cues) {
    return nullptr;
  }
  // A file that keeps no cue looks up nothing: never a silent success.
  if (cues->mKept.empty() && !othersGiven) {
    std::cerr << "standin: " << AsWritten(DisplayPath(asc.mPath)) << " holds no cue"
              << (cues->mCueList >= 0 ? " in list " + std::to_string(cues->mCueList) : "")
              << ": there is nothing to look up\n";
    return nullptr;
  }
  return std::make_unique<DeskCues>(std::move(*cues));
}

std::unique_ptr<CueSource> LoadRecordedCues(const MscOptions &msc, bool namesGiven) {
  std::optional<MscRead> read = LoadMscCues(msc);
  if (!read) {
    return nullptr;
  }
  // A recording that names no cue the device hears looks up nothing either.
  if (!NamesACue(*read)) {
    const std::string shown = AsWritten(DisplayPath(msc.mPath));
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
