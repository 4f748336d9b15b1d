// standin find: one instance, the settings given, then for each cue of each
// source (the names given, a cue list, a desk show file, a recording) its
// name and a trigger;
// one line (or one JSON entry) per cue.
#include <iostream>

#include "CueSources.h"
#include "Quoting.h"
#include "Show.h"

namespace standin {

namespace {

// What the answers are read against: the media type the actor searches,
// its word and the bins the host holds for it.
struct Searched {
  EffectiveSearch mSearch;
  std::string mWord;      // escaped, for text
  std::string mJsonWord;  // as the module wrote it, for JSON
  const std::vector<std::string> &mBins;
};

// The name of the bin an answer published (a sound answer's bin is one the
// show holds), or null for no match.
const std::string *PublishedName(const Answer &answer, const std::vector<std::string> &bins) {
  return answer.mMatched ? &bins[static_cast<std::size_t>(answer.mBin) - 1] : nullptr;
}

Json ResultJson(const std::string &name, const Answer &answer, const std::string *binName) {
  Json result = {{"name", name}, {"matched", answer.mMatched}};
  result["bin"] = answer.mMatched ? Json(answer.mBin) : Json(nullptr);
  result["binName"] = binName != nullptr ? Json(*binName) : Json(nullptr);
  result["binNumberOutput"] = answer.mBinNumberOutput;
  return result;
}

// A cue that names none is shown, and nothing is looked up.
Json NoCueJson() {
  return {{"name", nullptr},
          {"matched", nullptr},
          {"bin", nullptr},
          {"binName", nullptr},
          {"binNumberOutput", nullptr}};
}

void PrintAnswer(const std::string &label, const Answer &answer, const Searched &searched) {
  if (answer.mMatched) {
    std::cout << label << " -> " << searched.mWord << " bin " << answer.mBin << " "
              << ShowName(*PublishedName(answer, searched.mBins)) << "\n";
  } else {
    std::cout << label << " -> no match (bin_number stays " << answer.mBinNumberOutput << ")\n";
  }
}

// Every source's cues in turn, each looked up on the one instance. In text
// each answer is written and flushed before the next trigger, so that a
// module that then fails takes nothing already answered with it; for JSON
// the answers are kept (answers, null for a cue that names none), for a
// document written once every lookup was sound. False after printing the
// fault of a lookup.
bool AnswerCues(Session &session, Instance &actor, const CueSources &sources,
                const Searched &searched, bool json, std::vector<std::optional<Answer>> &answers,
                bool &allMatched) {
  for (const auto &source : sources) {
    for (std::size_t i = 0; i < source->Count(); ++i) {
      const std::string *name = source->Name(i);
      std::optional<Answer> answer;
      if (name != nullptr) {
        const Lookup lookup = session.Find(actor, *name);
        if (lookup.Sound() == nullptr) {
          std::cerr << "standin: " << lookup.Fault() << "\n";
          return false;
        }
        answer = *lookup.Sound();
        allMatched = allMatched && answer->mMatched;
      }
      if (json) {
        answers.push_back(answer);
        continue;
      }
      if (answer) {
        PrintAnswer(source->Label(i), *answer, searched);
      } else {
        std::cout << source->Label(i) << ": names no cue, not looked up\n";
      }
      std::cout.flush();
    }
  }
  return true;
}

// Written as it is produced, an entry at a time, as list and check write
// theirs: the document is never held whole.
void PrintJson(const CueSources &sources, const Searched &searched,
               const std::vector<std::optional<Answer>> &answers, bool allMatched) {
  JsonWriter json(std::cout);
  json.BeginObject();
  json.Key("media");
  json.Value(searched.mJsonWord);
  json.Key("mode");
  json.Value(searched.mSearch.mDelimited ? "delimited" : "prefix");
  json.Key("delimiter");
  json.Value(std::string(1, static_cast<char>(searched.mSearch.mDelimiter)));
  json.Key("bins");
  json.Value(searched.mBins.size());
  json.Key("results");
  json.BeginArray();
  std::size_t next = 0;
  for (const auto &source : sources) {
    for (std::size_t i = 0; i < source->Count(); ++i) {
      const std::optional<Answer> &answer = answers[next++];
      Json entry =
          answer ? ResultJson(*source->Name(i), *answer, PublishedName(*answer, searched.mBins))
                 : NoCueJson();
      source->AddJson(i, entry);
      json.Value(entry);
    }
  }
  json.End();
  json.Key("allMatched");
  json.Value(allMatched);
  for (const auto &source : sources) {
    if (auto summary = source->SummaryJson()) {
      json.Key(summary->first);
      json.Value(summary->second);
    }
  }
  json.End();
  std::cout << "\n";
}

// The cues of every source given, in the order they are answered; empty
// after printing the error.
std::optional<CueSources> LoadCues(const std::vector<std::string> &given,
                                   const std::string &cuesPath, const AscOptions &asc,
                                   const MscOptions &msc) {
  CueSources sources;
  const bool deskGiven = !asc.mPath.empty();
  auto names = LoadNameCues(given, cuesPath, !msc.mPath.empty() || deskGiven);
  if (!names) {
    return std::nullopt;
  }
  bool namesGiven = names->Count() > 0;
  sources.push_back(std::move(names));
  if (deskGiven) {
    auto desk = LoadDeskCues(asc, namesGiven || !msc.mPath.empty());
    if (!desk) {
      return std::nullopt;
    }
    namesGiven = namesGiven || desk->Count() > 0;
    sources.push_back(std::move(desk));
  }
  if (!msc.mPath.empty()) {
    auto recorded = LoadRecordedCues(msc, namesGiven);
    if (!recorded) {
      return std::nullopt;
    }
    sources.push_back(std::move(recorded));
  }
  return sources;
}

}  // namespace

int RunFind(const FindOptions &options) {
  const CommonOptions &common = options.mCommon;
  std::optional<CueSources> sources =
      LoadCues(options.mNames, options.mCuesPath, options.mAsc, options.mMsc);
  if (!sources) {
    return kExitError;
  }
  auto show = OpenShow(common, options.mSearch, options.mBinsPath);
  if (!show) {
    return kExitError;
  }
  Session &session = *show->mSession;
  auto actor = session.NewActor();
  session.Configure(*actor, show->mSearch);
  // What the actor now holds, for the report.
  const EffectiveSearch effective = session.Effective(show->mSearch);
  const Searched searched{effective, MediaWordOf(session, effective.mMedia, "?"),
                          MediaTextOf(session, effective.mMedia, "?"),
                          session.Bins(effective.mMedia)};
  for (const auto &source : *sources) {
    source->ShowHeld(*show, effective);
  }
  std::vector<std::optional<Answer>> answers;
  bool allMatched = true;
  if (!AnswerCues(session, *actor, *sources, searched, common.mJson, answers, allMatched)) {
    return kExitError;
  }
  actor->DisposeActorData();
  if (common.mJson) {
    PrintJson(*sources, searched, answers, allMatched);
  } else {
    for (const auto &source : *sources) {
      if (auto summary = source->SummaryText()) {
        std::cout << *summary << "\n";
      }
    }
  }
  return allMatched ? kExitAllMatched : kExitSomeUnmatched;
}

}  // namespace standin
