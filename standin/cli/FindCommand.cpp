// standin find: one instance, the settings given, then for each name the
// name and a trigger; one line (or one JSON entry) per name.
#include <iostream>

#include "BinsFile.h"
#include "Files.h"
#include "MscCues.h"
#include "Quoting.h"
#include "Show.h"

namespace standin {

namespace {

// The name of the bin a lookup published, when the host holds it.
const std::string *PublishedName(const Lookup &lookup, const std::vector<std::string> &bins) {
  if (!lookup.mMatched || lookup.mBin < 1 || static_cast<std::size_t>(lookup.mBin) > bins.size()) {
    return nullptr;
  }
  return &bins[static_cast<std::size_t>(lookup.mBin) - 1];
}

Json ResultJson(const std::string &name, const Lookup &lookup, const std::string *binName) {
  Json result = {{"name", name}, {"matched", lookup.mMatched}};
  result["bin"] = lookup.mMatched ? Json(lookup.mBin) : Json(nullptr);
  result["binName"] = binName != nullptr ? Json(*binName) : Json(nullptr);
  result["binNumberOutput"] = lookup.mBinNumberOutput;
  return result;
}

// label: the name as shown, or the MSC cue with its source.
void PrintResult(const std::string &label, const Lookup &lookup, const std::string *binName,
                 const std::string &mediaWord) {
  if (lookup.mMatched) {
    std::cout << label << " -> " << mediaWord << " bin " << lookup.mBin << " "
              << ShowName(binName != nullptr ? *binName : std::string()) << "\n";
  } else {
    std::cout << label << " -> no match (bin_number stays " << lookup.mBinNumberOutput << ")\n";
  }
}

// An MSC message that names no cue is shown, and nothing is looked up.
Json NoCueJson() {
  return {{"name", nullptr},
          {"matched", nullptr},
          {"bin", nullptr},
          {"binName", nullptr},
          {"binNumberOutput", nullptr}};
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

int RunFind(const CommonOptions &common, const SearchOptions &options, const std::string &binsPath,
            const std::vector<std::string> &given, const std::string &cuesPath,
            const MscOptions &msc) {
  if (!NamesFitTheHost(given)) {
    return kExitError;
  }
  MscListener listener;
  if (!ReadMscListener(msc, listener)) {
    return kExitError;
  }
  // The names given, then the cue list's, which its reader holds to the
  // same limit.
  std::vector<std::string> names = given;
  if (!cuesPath.empty()) {
    std::string error;
    const auto cues = LoadNameList(cuesPath, error);
    if (!cues) {
      std::cerr << "standin: " << error << "\n";
      return kExitError;
    }
    // An empty cue list looks up nothing: never a silent success.
    if (cues->empty()) {
      const std::string shown = EscapedText(DisplayPath(cuesPath));
      if (given.empty() && msc.mPath.empty()) {
        std::cerr << "standin: the cue list " << shown
                  << " holds no cue: there is nothing to look up\n";
        return kExitError;
      }
      std::cerr << "standin: warning: the cue list " << shown << " holds no cue\n";
    }
    names.insert(names.end(), cues->begin(), cues->end());
  }
  // Then the recording's, in file order.
  std::optional<MscRead> recorded;
  if (!msc.mPath.empty()) {
    if (!(recorded = LoadMscCues(msc))) {
      return kExitError;
    }
    // A recording that names no cue the device hears looks up nothing either.
    if (!NamesACue(*recorded)) {
      const std::string shown = EscapedText(DisplayPath(msc.mPath));
      if (names.empty()) {
        std::cerr << "standin: " << shown << " holds no MSC cue to look up for the device and "
                  << "format given: there is nothing to look up\n";
        return kExitError;
      }
      std::cerr << "standin: warning: " << shown
                << " holds no MSC cue to look up for the device and format given\n";
    }
  }
  auto show = OpenShow(common, options, binsPath);
  if (!show) {
    return kExitError;
  }
  Session &session = *show->mSession;
  const ResolvedSearch &search = show->mSearch;
  auto actor = session.NewActor();
  session.Configure(*actor, search.mMedia, search.mDelimited, search.mDelimiter);

  // What the actor now holds, for the report.
  const EffectiveSearch effective = Effective(session, search);
  const std::string mediaWord = MediaWordOf(session, effective.mMedia, "?");
  const std::vector<std::string> &mediaBins = session.Bins(effective.mMedia);

  Json results = Json::array();
  bool allMatched = true;
  for (const std::string &name : names) {
    const Lookup lookup = session.Find(*actor, name);
    // A bin the show does not have, or half a publication, is no answer.
    if (const std::string fault = session.PublicationFault(lookup, effective.mMedia, name);
        !fault.empty()) {
      std::cerr << "standin: " << fault << "\n";
      return kExitError;
    }
    allMatched = allMatched && lookup.mMatched;
    const std::string *binName = PublishedName(lookup, mediaBins);
    if (common.mJson) {
      results.push_back(ResultJson(name, lookup, binName));
    } else {
      PrintResult(ShowName(name), lookup, binName, mediaWord);
    }
  }
  const std::vector<MscCue> noCues;
  for (const MscCue &cue : recorded ? recorded->mCues : noCues) {
    Json result = NoCueJson();
    if (cue.mHasNumber) {
      const Lookup lookup = session.Find(*actor, cue.mNumber);
      allMatched = allMatched && lookup.mMatched;
      const std::string *binName = PublishedName(lookup, mediaBins);
      result = ResultJson(cue.mNumber, lookup, binName);
      if (!common.mJson) {
        PrintResult(MscCueText(cue) + " (" + MscSourceText(*recorded, cue.mPlace) + ")", lookup,
                    binName, mediaWord);
      }
    } else if (!common.mJson) {
      std::cout << MscCueText(cue) << " (" << MscSourceText(*recorded, cue.mPlace)
                << "): names no cue, not looked up\n";
    }
    result["msc"] = MscCueJson(cue);
    result["source"] = MscSourceJson(*recorded, cue.mPlace);
    results.push_back(result);
  }
  actor->DisposeActorData();
  if (recorded && !common.mJson) {
    std::cout << MscSummaryText(msc, *recorded) << "\n";
  }
  if (common.mJson) {
    Json document = {{"media", mediaWord},
                     {"mode", effective.mDelimited ? "delimited" : "prefix"},
                     {"delimiter", std::string(1, static_cast<char>(effective.mDelimiter))},
                     {"bins", mediaBins.size()},
                     {"results", results},
                     {"allMatched", allMatched}};
    if (recorded) {
      document["msc"] = MscSummaryJson(msc, *recorded);
    }
    std::cout << Dump(document) << "\n";
  }
  return allMatched ? kExitAllMatched : kExitSomeUnmatched;
}

}  // namespace standin
