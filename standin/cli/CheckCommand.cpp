// standin check: which bins a cue can never reach, and how each cue answers
// in both modes; as text or as one JSON document.
#include <cstdio>
#include <iostream>

#include "BinsFile.h"
#include "CheckView.h"
#include "CheckWorkers.h"
#include "Crash.h"
#include "Files.h"
#include "Progress.h"
#include "Process.h"
#include "Quoting.h"
#include "Role.h"

namespace standin {

namespace {

// ---- The steps of the command.

bool LoadCues(const std::string &cuesPath, std::vector<std::string> &cues) {
  if (cuesPath.empty()) {
    return true;
  }
  std::string error;
  std::vector<std::string> notes;
  auto loaded = LoadNameList(cuesPath, error, &notes);
  if (!loaded) {
    std::cerr << "standin: " << error << "\n";
    return false;
  }
  for (const std::string &note : notes) {
    std::cerr << "standin: note: " << note << "\n";
  }
  cues = std::move(*loaded);
  return true;
}

// The settings given, else the actor's defaults; the media type given, else
// every one the bins file holds.
CheckSettings SettingsFor(const Show &show) {
  const EffectiveSearch effective = show.mSession->Effective(show.mSearch);
  CheckSettings settings;
  settings.mDelimited = effective.mDelimited;
  settings.mDelimiter = static_cast<char>(effective.mDelimiter);
  if (show.mSearch.mMedia) {
    settings.mMedia.push_back(*show.mSearch.mMedia);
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

// The desk show file's cues as the view reads them, weighed against the
// bins checked and the recording, if any.
CheckView::Desk DeskView(const AscCues &desk, std::size_t first, const Session &session,
                         const CheckSettings &settings, const MscRead *recording) {
  MediaBins bins;
  for (const int media : settings.mMedia) {
    bins.emplace_back(media, &session.Bins(media));
  }
  return {desk,
          first,
          FindAscFindings(desk, bins, settings.mDelimited, settings.mDelimiter, recording),
          {}};
}

}  // namespace

int RunCheck(const CheckOptions &options) {
  const CommonOptions &common = options.mCommon;
  auto show = OpenShow(common, options.mSearch, options.mBinsPath);
  std::vector<std::string> cues;
  if (!show || !LoadCues(options.mCuesPath, cues)) {
    return kExitError;
  }
  // The desk show file's cues follow the cue file's, and the recording's
  // theirs.
  const std::size_t fileCues = cues.size();
  std::optional<AscCues> desk;
  if (!options.mAsc.mPath.empty()) {
    if (!(desk = LoadAscCues(options.mAsc))) {
      return kExitError;
    }
    for (const std::size_t index : desk->mKept) {
      cues.push_back(desk->mShow.mCues[index].mNumber);
    }
  }
  std::optional<MscRead> read;
  std::optional<CheckView::Recorded> recorded;
  if (!options.mMsc.mPath.empty()) {
    if (!(read = LoadMscCues(options.mMsc))) {
      return kExitError;
    }
    recorded.emplace(CheckView::Recorded{options.mMsc, *read, cues.size(), {}});
    for (const MscCue &cue : read->mCues) {
      if (cue.mHasNumber) {
        recorded->mLookedUp.push_back(&cue);
        cues.emplace_back(cue.Number());
      }
    }
  }
  Session &session = *show->mSession;
  const CheckSettings settings = SettingsFor(*show);
  // One process for a small show, or when every call is to be traced.
  const int workers = common.mTrace ? 1 : WorkersFor(session, settings, options.mJobs, cues.size());
  const std::optional<CheckReport> report =
      Check(*show, settings, cues, workers, options.mQuiet, common.mHangAfter);
  if (!report) {
    return kExitError;
  }
  CheckView view(*show, settings, *report, recorded ? &*recorded : nullptr);
  std::optional<CheckView::Desk> deskView;
  if (desk) {
    deskView.emplace(DeskView(*desk, fileCues, session, settings, read ? &*read : nullptr));
    deskView->mWarnings = AscWarnings(*desk, deskView->mFindings, DeskNaming(view));
    view.mDesk = &*deskView;
  }
  if (!options.mCuesPath.empty()) {
    view.mCueList = AsWritten(DisplayPath(options.mCuesPath));
    view.mEmptyCueList = fileCues == 0;
  }
  if (common.mJson) {
    PrintCheckJson(view);
  } else {
    PrintCheckText(view, !options.mCuesPath.empty() || recorded.has_value() || desk.has_value());
  }
  return view.mClean ? kExitAllMatched : kExitSomeUnmatched;
}

namespace {

int ModuleChanged(const WorkerTask &task) {
  SayFailure(std::string("the module ")
                 .append(AsWritten(task.mModulePath))
                 .append(" has changed since the check loaded it"));
  return kExitError;
}

}  // namespace

int RunCheckWorker(ProcessRole &role) {
  WorkerTask task;
  std::string error;
  if (!ReadTask(ReadStandardInput, task, error)) {
    SayFailure(error);
    return kExitError;
  }
  EndWhenInputEnds();
  role.Begin(Role::kCheckWorker, task.mHangAfter);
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
  const CheckReport report =
      CheckShow(*session, task.mSettings, task.mCues, WorkerProgress(std::cout));
  if (!report.mFault.empty()) {
    SayFailure(report.mFault);
    return kExitError;
  }
  // Whole before the module is unloaded: a crash there is said on a line
  // of its own.
  std::cout << ResultText(report) << std::flush;
  return kExitAllMatched;
}

}  // namespace standin
