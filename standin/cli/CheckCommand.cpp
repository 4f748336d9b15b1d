// standin check: which bins a cue can never reach, and how each cue answers
// in both modes; as text or as one JSON document.
#include <cstdio>
#include <iostream>
#include <map>

#include "BinsFile.h"
#include "CheckWorkers.h"
#include "Crash.h"
#include "Files.h"
#include "LookAlike.h"
#include "MscCues.h"
#include "Progress.h"
#include "Process.h"
#include "Quoting.h"
#include "Show.h"

namespace standin {

namespace {

// What both output forms read: the report with the words and bins it names.
struct CheckView {
  // The cues of a recording follow the cue file's in each media type's
  // answers: its looked-up cues, the file's count, and the options read.
  struct Recorded {
    const MscOptions &mOptions;
    const MscRead &mRead;
    std::size_t mFileCues;
    std::vector<const MscCue *> mLookedUp;
  };
  const Session &mSession;
  const Bins &mFile;
  std::vector<LookAlike> mLookAlikes;
  std::vector<BlankEdge> mBlankEdges;
  const CheckSettings &mSettings;
  const CheckReport &mReport;
  std::string mMode;
  std::size_t mShadowed;
  std::size_t mUnreachable;
  std::size_t mUnmatched;
  bool mClean;
  std::string mCueList;  // the cue list as a message names it, when one was given
  bool mEmptyCueList = false;
  const Recorded *mRecorded;

  CheckView(const Show &show, const CheckSettings &settings, const CheckReport &report,
            const Recorded *recorded)
      : mSession(*show.mSession),
        mFile(show.mBins),
        mLookAlikes(FindLookAlikes(*show.mSession, settings)),
        mBlankEdges(FindBlankEdges(*show.mSession, settings)),
        mSettings(settings),
        mReport(report),
        mMode(settings.mDelimited ? "delimited" : "prefix"),
        mShadowed(report.Count(FindingKind::kShadowed)),
        mUnreachable(report.Count(FindingKind::kUnreachable)),
        mUnmatched(report.CuesUnmatched(settings.mDelimited)),
        mClean(mShadowed == 0 && mUnreachable == 0 && mUnmatched == 0),
        mRecorded(recorded) {}

  // The recorded cue that a media type's index-th cue answer is for, if any.
  const MscCue *RecordedCue(std::size_t index) const {
    if (mRecorded == nullptr || index < mRecorded->mFileCues ||
        index - mRecorded->mFileCues >= mRecorded->mLookedUp.size()) {
      return nullptr;
    }
    return mRecorded->mLookedUp[index - mRecorded->mFileCues];
  }

  std::string Word(int media) const { return MediaWordOf(mSession, media, std::to_string(media)); }
  // The media types checked that hold no bin: a check of them finds nothing
  // because there is nothing, which is worth a word.
  std::vector<std::string> EmptyMedia() const {
    std::vector<std::string> words;
    for (const int media : mSettings.mMedia) {
      if (BinsOf(media).empty()) {
        words.push_back(Word(media));
      }
    }
    return words;
  }
  // Every warning the report gives, in text and JSON alike.
  std::size_t Warnings() const {
    return (mSettings.mMedia.empty() ? 1 : 0) + EmptyMedia().size() + (mEmptyCueList ? 1 : 0) +
           (NothingRecorded() ? 1 : 0) + mReport.Count(FindingKind::kEmptyHead) +
           mLookAlikes.size() + mBlankEdges.size();
  }
  // A recording given that names no cue to look up.
  bool NothingRecorded() const { return mRecorded != nullptr && mRecorded->mLookedUp.empty(); }
  const std::vector<std::string> &BinsOf(int media) const { return mSession.Bins(media); }
  // The bins-file line a bin was read from, or 0.
  int LineOf(int media, int32_t bin) const {
    const auto lines = mFile.mLines.find(media);
    if (lines == mFile.mLines.end() || bin < 1 ||
        static_cast<std::size_t>(bin) > lines->second.size()) {
      return 0;
    }
    return lines->second[static_cast<std::size_t>(bin) - 1];
  }
  // A bin as a finding names it: number, name, and its line in the file.
  std::string BinShown(int media, int32_t bin) const;
};

std::string BinText(const std::vector<std::string> &bins, int32_t bin) {
  if (bin < 1 || static_cast<std::size_t>(bin) > bins.size()) {
    return "bin " + std::to_string(bin);
  }
  return "bin " + std::to_string(bin) + " " + ShowName(bins[static_cast<std::size_t>(bin) - 1]);
}

std::string CheckView::BinShown(int media, int32_t bin) const {
  const int line = LineOf(media, bin);
  return BinText(BinsOf(media), bin) + (line > 0 ? " (line " + std::to_string(line) + ")" : "");
}

std::string Plural(std::size_t count, const char *one, const char *many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// ---- The steps of the command.

bool LoadCues(const std::string &cuesPath, std::vector<std::string> &cues) {
  if (cuesPath.empty()) {
    return true;
  }
  std::string error;
  auto loaded = LoadNameList(cuesPath, error);
  if (!loaded) {
    std::cerr << "standin: " << error << "\n";
    return false;
  }
  cues = std::move(*loaded);
  return true;
}

// The settings given, else the actor's defaults; the media type given, else
// every one the bins file holds.
CheckSettings SettingsFor(const Show &show) {
  const EffectiveSearch effective = Effective(*show.mSession, show.mSearch);
  CheckSettings settings;
  settings.mDelimited = effective.mDelimited;
  settings.mDelimiter = static_cast<char>(effective.mDelimiter);
  if (show.mSearch.mMedia != 0) {
    settings.mMedia.push_back(show.mSearch.mMedia);
  } else {
    for (const auto &[media, names] : show.mBins.mByMedia) {
      settings.mMedia.push_back(media);
    }
  }
  return settings;
}

// Before a check of many millions of bin queries, how many: it may take a while.
constexpr uint64_t kLongCheck = 100000000;

std::optional<CheckReport> Check(Show &show, const CheckSettings &settings,
                                 const std::vector<std::string> &cues, int workers, bool quiet,
                                 int hangAfter) {
  Session &session = *show.mSession;
  const auto [bins, work] = ExtentOf(session, settings, cues.size());
  if (!quiet && work >= kLongCheck) {
    std::cerr << "standin: checking " << Grouped(bins) << " bins takes up to " << Grouped(work)
              << " bin queries\n";
  }
  std::string error;
  std::optional<CheckReport> report;
  {
    ProgressLine line(bins, work, !quiet);
    const ProgressSink progress = [&line](std::size_t doneBins, uint64_t doneWork) {
      line.Add(doneBins, doneWork);
    };
    if (workers <= 1) {
      report = CheckShow(session, settings, cues, progress);
    } else {
      report =
          CheckInWorkers(session, show.mBins, settings, cues, workers, hangAfter, progress, error);
    }
  }  // the progress line is cleared before anything is said
  // A module that published what the show cannot hold checked nothing.
  if (report && !report->mFault.empty()) {
    error = report->mFault;
    report.reset();
  }
  if (!report) {
    std::cerr << "standin: " << error << "\n";
  }
  return report;
}

// ---- JSON.

Json LineJson(int line) {
  return line > 0 ? Json(line) : Json(nullptr);
}

// A bin's name, or null for a number the show does not have.
Json NameJson(const std::vector<std::string> &names, int32_t bin) {
  return bin >= 1 && static_cast<std::size_t>(bin) <= names.size()
             ? Json(names[static_cast<std::size_t>(bin) - 1])
             : Json(nullptr);
}

Json FindingJson(const CheckView &view, const Finding &f) {
  const std::vector<std::string> &names = view.BinsOf(f.mMedia);
  Json finding = {{"kind", FindingWord(f.mKind)},
                  {"media", view.Word(f.mMedia)},
                  {"bin", f.mBin},
                  {"name", NameJson(names, f.mBin)},
                  {"line", LineJson(view.LineOf(f.mMedia, f.mBin))},
                  {"text", f.mText}};
  if (f.mKind == FindingKind::kShadowed || f.mKind == FindingKind::kUnreachable) {
    finding["winner"] = f.mWinner > 0 ? Json(f.mWinner) : Json(nullptr);
    finding["winnerName"] = NameJson(names, f.mWinner);
    finding["winnerLine"] = LineJson(view.LineOf(f.mMedia, f.mWinner));
  }
  return finding;
}

Json CueJson(const CheckView &view, const CueAnswer &c, const MscCue *recorded) {
  Json cue = {{"cue", c.mCue},
              {"media", view.Word(c.mMedia)},
              {"delimited", c.mDelimitedBin > 0 ? Json(c.mDelimitedBin) : Json(nullptr)},
              {"prefix", c.mPrefixBin > 0 ? Json(c.mPrefixBin) : Json(nullptr)},
              {"differs", c.Differs()},
              {"matches", (view.mSettings.mDelimited ? c.mDelimitedBin : c.mPrefixBin) > 0}};
  if (recorded != nullptr) {
    cue["msc"] = MscCueJson(*recorded);
    cue["source"] = MscSourceJson(view.mRecorded->mRead, recorded->mPlace);
  }
  return cue;
}

// The k-th cue answer of each media type is for the k-th cue.
template <typename Each>
void ForEachCue(const CheckView &view, const Each &each) {
  std::map<int, std::size_t> seen;
  for (const CueAnswer &c : view.mReport.mCues) {
    each(c, view.RecordedCue(seen[c.mMedia]++));
  }
}

// The recording's summary, with the messages that name no cue.
Json RecordedJson(const CheckView &view) {
  const CheckView::Recorded &recorded = *view.mRecorded;
  Json summary = MscSummaryJson(recorded.mOptions, recorded.mRead);
  Json noCue = Json::array();
  for (const MscCue &cue : recorded.mRead.mCues) {
    if (!cue.mHasNumber) {
      Json entry = MscCueJson(cue);
      entry["source"] = MscSourceJson(recorded.mRead, cue.mPlace);
      noCue.push_back(entry);
    }
  }
  summary["cues"] = recorded.mLookedUp.size();
  summary["namingNoCue"] = noCue;
  return summary;
}

// Written as it is produced, an element at a time: a check of a million
// findings never holds them all as JSON.
void PrintJson(const CheckView &view) {
  const CheckReport &report = view.mReport;
  JsonWriter json(std::cout);
  json.BeginObject();
  json.Key("mode");
  json.Value(view.mMode);
  json.Key("delimiter");
  json.Value(std::string(1, view.mSettings.mDelimiter));
  json.Key("mediaWithoutBins");
  json.Value(view.EmptyMedia());
  json.Key("findings");
  json.BeginArray();
  for (const Finding &f : report.mFindings) {
    json.Value(FindingJson(view, f));
  }
  json.End();
  json.Key("lookAlikes");
  json.BeginArray();
  for (const LookAlike &l : view.mLookAlikes) {
    const std::vector<std::string> &names = view.BinsOf(l.mMedia);
    json.Value({{"media", view.Word(l.mMedia)},
                {"bin", l.mBin},
                {"name", names[static_cast<std::size_t>(l.mBin) - 1]},
                {"line", LineJson(view.LineOf(l.mMedia, l.mBin))},
                {"text", l.mText},
                {"twin", l.mTwin},
                {"twinName", names[static_cast<std::size_t>(l.mTwin) - 1]},
                {"twinLine", LineJson(view.LineOf(l.mMedia, l.mTwin))},
                {"twinText", l.mTwinText},
                {"differsIn", l.mCaseOnly ? "letter case" : "invisible or space-like characters"}});
  }
  json.End();
  json.Key("blankEdges");
  json.BeginArray();
  for (const BlankEdge &b : view.mBlankEdges) {
    json.Value({{"media", view.Word(b.mMedia)},
                {"bin", b.mBin},
                {"name", view.BinsOf(b.mMedia)[static_cast<std::size_t>(b.mBin) - 1]},
                {"line", LineJson(view.LineOf(b.mMedia, b.mBin))},
                {"text", b.mText},
                {"at", b.mAtStart && b.mAtEnd ? "both ends"
                       : b.mAtStart           ? "start"
                                              : "end"},
                {"meantFor", b.mMeantFor}});
  }
  json.End();
  json.Key("emptyCueList");
  json.Value(view.mEmptyCueList);
  json.Key("cues");
  json.BeginArray();
  ForEachCue(view, [&json, &view](const CueAnswer &c, const MscCue *recorded) {
    json.Value(CueJson(view, c, recorded));
  });
  json.End();
  json.Key("summary");
  json.Value({{"bins", report.mBinsChecked},
              {"shadowed", view.mShadowed},
              {"unreachable", view.mUnreachable},
              {"notes", report.Count(FindingKind::kNoDelimiter)},
              {"warnings", view.Warnings()},
              {"cues", report.mCues.size()},
              {"cuesDiffering", report.CuesDiffering()},
              {"cuesUnmatched", view.mUnmatched},
              {"clean", view.mClean}});
  if (view.mRecorded != nullptr) {
    json.Key("msc");
    json.Value(RecordedJson(view));
  }
  json.End();
  std::cout << "\n";
}

// ---- Text.

std::string DelimiterShown(const CheckView &view) {
  return ShowName(std::string(1, view.mSettings.mDelimiter));
}

void PrintFinding(const CheckView &view, const Finding &f) {
  std::cout << FindingWord(f.mKind) << ": " << view.Word(f.mMedia) << " "
            << view.BinShown(f.mMedia, f.mBin);
  switch (f.mKind) {
    case FindingKind::kShadowed:
      std::cout << " is shadowed by " << view.BinShown(f.mMedia, f.mWinner) << ": both answer to "
                << ShowName(f.mText);
      break;
    case FindingKind::kUnreachable:
      std::cout << " is never published: its text " << ShowName(f.mText) << " selects "
                << (f.mWinner > 0 ? view.BinShown(f.mMedia, f.mWinner) + " instead" : "no bin");
      break;
    case FindingKind::kNoDelimiter:
      std::cout << " holds no " << DelimiterShown(view) << ": it answers only to its whole name";
      break;
    case FindingKind::kEmptyHead:
      std::cout << " has an empty head: it answers to the empty name";
      break;
  }
  std::cout << "\n";
}

void PrintLookAlike(const CheckView &view, const LookAlike &l) {
  std::cout << "look-alike: " << view.Word(l.mMedia) << " " << view.BinShown(l.mMedia, l.mBin)
            << " answers to " << ShowName(l.mText) << ", which a typed cue cannot tell from "
            << ShowName(l.mTwinText) << " of " << view.BinShown(l.mMedia, l.mTwin)
            << ": they differ "
            << (l.mCaseOnly ? "only in letter case" : "only by invisible or space-like characters")
            << "\n";
}

void PrintBlankEdge(const CheckView &view, const BlankEdge &b) {
  const char *where = b.mAtStart && b.mAtEnd ? "begins and ends" : b.mAtStart ? "begins" : "ends";
  std::cout << "warning: " << view.Word(b.mMedia) << " " << view.BinShown(b.mMedia, b.mBin)
            << " answers to " << ShowName(b.mText) << ", which " << where << " with "
            << (b.mBlanksOnly ? "a blank" : "a space-like or invisible character")
            << ": probably meant for cue " << ShowName(b.mMeantFor) << ", which never selects it\n";
}

// A recorded cue's command, other parts and source: ` (GO list "2", byte 16)`.
std::string RecordedText(const CheckView &view, const MscCue *recorded) {
  if (recorded == nullptr) {
    return {};
  }
  std::string text = " (" + MscCommandName(recorded->mCommand);
  if (!recorded->mList.empty()) {
    text += " list " + ShowName(recorded->mList);
  }
  if (!recorded->mPath.empty()) {
    text += " path " + ShowName(recorded->mPath);
  }
  return text + ", " + MscSourceText(view.mRecorded->mRead, recorded->mPlace) + ")";
}

void PrintCue(const CheckView &view, const CueAnswer &c, const MscCue *recorded) {
  const std::vector<std::string> &names = view.BinsOf(c.mMedia);
  auto answer = [&names](int32_t bin) { return bin > 0 ? BinText(names, bin) : "no match"; };
  std::cout << "cue " << ShowName(c.mCue) << RecordedText(view, recorded) << ": "
            << view.Word(c.mMedia) << " delimited " << answer(c.mDelimitedBin) << ", prefix "
            << answer(c.mPrefixBin);
  if (c.mDelimitedBin == 0 && c.mPrefixBin == 0) {
    std::cout << ": matches nothing";
  } else if (c.Differs()) {
    std::cout << ": differs between modes";
    if ((view.mSettings.mDelimited ? c.mDelimitedBin : c.mPrefixBin) == 0) {
      std::cout << ", matches nothing in " << view.mMode << " mode";
    }
  }
  std::cout << "\n";
}

void PrintText(const CheckView &view, bool withCues) {
  const CheckReport &report = view.mReport;
  std::cout << "checking " << Plural(report.mBinsChecked, "bin", "bins") << " in " << view.mMode
            << " mode" << (view.mSettings.mDelimited ? ", delimiter " + DelimiterShown(view) : "")
            << "\n";
  if (view.mSettings.mMedia.empty()) {
    std::cout << "warning: the bins file holds no bins\n";
  }
  for (const std::string &word : view.EmptyMedia()) {
    std::cout << "warning: the bins file holds no " << word << " bins: there is nothing to check\n";
  }
  if (view.mEmptyCueList) {
    std::cout << "warning: the cue list " << view.mCueList
              << " holds no cue: there is nothing to answer\n";
  }
  for (const Finding &f : report.mFindings) {
    PrintFinding(view, f);
  }
  for (const LookAlike &l : view.mLookAlikes) {
    PrintLookAlike(view, l);
  }
  for (const BlankEdge &b : view.mBlankEdges) {
    PrintBlankEdge(view, b);
  }
  ForEachCue(view,
             [&view](const CueAnswer &c, const MscCue *recorded) { PrintCue(view, c, recorded); });
  if (view.mRecorded != nullptr) {
    const MscRead &read = view.mRecorded->mRead;
    for (const MscCue &cue : read.mCues) {
      if (!cue.mHasNumber) {
        std::cout << MscCueText(cue) << " (" << MscSourceText(read, cue.mPlace)
                  << "): names no cue, not looked up\n";
      }
    }
    if (view.NothingRecorded()) {
      std::cout << "warning: " << EscapedText(DisplayPath(view.mRecorded->mOptions.mPath))
                << " holds no MSC cue to look up for the device and format given\n";
    }
    std::cout << MscSummaryText(view.mRecorded->mOptions, read) << "\n";
  }
  std::cout << "summary: " << Plural(report.mBinsChecked, "bin", "bins") << ", " << view.mShadowed
            << " shadowed, " << view.mUnreachable << " unreachable, "
            << Plural(report.Count(FindingKind::kNoDelimiter), "note", "notes") << ", "
            << Plural(view.Warnings(), "warning", "warnings");
  if (withCues) {
    std::cout << "; " << Plural(report.mCues.size(), "cue answer", "cue answers") << ", "
              << report.CuesDiffering() << " differ between modes, " << view.mUnmatched
              << " match nothing";
  }
  std::cout << "\n";
}

}  // namespace

int RunCheck(const CommonOptions &common, const SearchOptions &options, const std::string &binsPath,
             const std::string &cuesPath, const MscOptions &msc, const CheckJobs &jobs) {
  MscListener listener;
  if (!ReadMscListener(msc, listener)) {
    return kExitError;
  }
  auto show = OpenShow(common, options, binsPath);
  std::vector<std::string> cues;
  if (!show || !LoadCues(cuesPath, cues)) {
    return kExitError;
  }
  // The recording's cues follow the cue file's.
  const std::size_t fileCues = cues.size();
  std::optional<MscRead> read;
  std::optional<CheckView::Recorded> recorded;
  if (!msc.mPath.empty()) {
    if (!(read = LoadMscCues(msc))) {
      return kExitError;
    }
    recorded.emplace(CheckView::Recorded{msc, *read, fileCues, {}});
    for (const MscCue &cue : read->mCues) {
      if (cue.mHasNumber) {
        recorded->mLookedUp.push_back(&cue);
        cues.push_back(cue.mNumber);
      }
    }
  }
  Session &session = *show->mSession;
  const CheckSettings settings = SettingsFor(*show);
  // One process for a small show, or when every call is to be traced.
  const int workers = common.mTrace ? 1 : WorkersFor(session, settings, jobs.mJobs);
  const std::optional<CheckReport> report =
      Check(*show, settings, cues, workers, jobs.mQuiet, common.mHangAfter);
  if (!report) {
    return kExitError;
  }
  CheckView view(*show, settings, *report, recorded ? &*recorded : nullptr);
  if (!cuesPath.empty()) {
    view.mCueList = EscapedText(DisplayPath(cuesPath));
    view.mEmptyCueList = fileCues == 0;
  }
  if (common.mJson) {
    PrintJson(view);
  } else {
    PrintText(view, !cuesPath.empty() || recorded.has_value());
  }
  return view.mClean ? kExitAllMatched : kExitSomeUnmatched;
}

namespace {

int ModuleChanged(const WorkerTask &task) {
  std::cerr << "standin: the module " << EscapedText(task.mModulePath)
            << " has changed since the check loaded it\n";
  return kExitError;
}

}  // namespace

int RunCheckWorker() {
  WorkerTask task;
  std::string error;
  if (!ReadTask(ReadStandardInput, task, error)) {
    std::cerr << "standin: " << error << "\n";
    return kExitError;
  }
  EndWhenInputEnds();
  ReportHangs(task.mHangAfter);
  // The module file must hold what the check loaded before any of its code
  // runs here, and while it is loaded (the session compares before and after).
  if (FingerprintOf(task.mModulePath) != task.mModuleFile) {
    return ModuleChanged(task);
  }
  CommonOptions common;
  common.mModulePath = task.mModulePath;
  auto session = OpenSession(common);
  if (!session) {
    return kExitError;
  }
  if (session->ModuleFile() != task.mModuleFile) {
    return ModuleChanged(task);
  }
  session->LendBins(task.mBins);
  const CheckReport report = CheckShow(*session, task.mSettings, {}, WorkerProgress(std::cout));
  if (!report.mFault.empty()) {
    std::cerr << "standin: " << report.mFault << "\n";
    return kExitError;
  }
  std::cout << ResultText(report);
  return kExitAllMatched;
}

}  // namespace standin
