#include "CheckWorkers.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

#include "BinsFile.h"
#include "ChildRole.h"
#include "MemoryRoom.h"
#include "Process.h"
#include "ProgramPaths.h"
#include "Quoting.h"

namespace standin {

namespace {

// Below this many bin queries one process is quicker than starting workers.
constexpr uint64_t kWorkForWorkers = 2000000;
constexpr int kMostWorkers = 16;
// No limit on how long a worker runs: a large show takes as long as it
// takes, and a module that hangs is caught by the worker's own watchdog,
// which ends it with the handler named in its results.
constexpr int kNoTimeout = 0;
constexpr uint64_t kMostJobs = 256;
// What a worker process holds beside its show, and how many copies of the
// show (its text, the bins read from it, the host's own).
constexpr uint64_t kWorkerBase = uint64_t{16} << 20;
constexpr uint64_t kWorkerShowCopies = 16;
// What this process keeps free for the cues and the report while the
// workers run, beside the show's text written once for them all.
constexpr uint64_t kParentReserve = uint64_t{32} << 20;
constexpr uint64_t kParentShowCopies = 4;

// A share of the cues is at least this much work (two walks of a media
// type's bins a cue), so that a small show's cues take one worker; a large
// one's take a few shares a worker, so that the workers finish together
// though a cue's cost is known only once it is answered.
constexpr uint64_t kCueShareWork = 2000000;
constexpr int kCueSharesPerWorker = 4;

// One worker's share: its settings (one media type, one range of bins, or
// none), the names of that media type as the parent holds them, the cues it
// answers, and what it found.
struct Task {
  CheckSettings mSettings;
  const std::vector<std::string> *mBins;
  std::vector<std::string> mCues;
  CheckReport mResults;
};

// The first failure of any worker, which stops all the others at once.
class FirstFailure {
 public:
  void Note(const std::string &error) {
    const std::lock_guard<std::mutex> lock(mMutex);
    if (mError.empty()) {
      mError = error;
    }
    mStop = true;
  }
  const std::atomic<bool> &Stop() const { return mStop; }
  std::string Error() {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mError;
  }

 private:
  std::mutex mMutex;
  std::string mError;
  std::atomic<bool> mStop{false};
};

// What every task's run shares.
struct Runs {
  std::string mProgram;
  WorkerTask mShared;  // the module and the hang limit, every task's
  std::string mShowText;
  const MediaWords &mWords;
  const ProgressSink &mProgress;
  FirstFailure mFailure;
};

// How many shares the cues of a media type of count bins are answered in.
std::size_t CueShares(std::size_t cues, std::size_t count, int workers) {
  const uint64_t work = cues * 2 * std::max<uint64_t>(count, 1);
  const uint64_t wanted = std::max<uint64_t>(work / kCueShareWork, 1);
  return static_cast<std::size_t>(
      std::min<uint64_t>({wanted, static_cast<uint64_t>(workers) * kCueSharesPerWorker, cues}));
}

// One task per range of each media type, in the order checked; then the
// cues of each media type in shares, in order.
std::vector<Task> TasksFor(const Bins &show, const CheckSettings &settings,
                           const std::vector<std::string> &cues, int workers) {
  static const std::vector<std::string> kNoBins;
  const auto binsOf = [&show](int media) -> const std::vector<std::string> & {
    const auto held = show.mByMedia.find(media);
    return held != show.mByMedia.end() ? held->second : kNoBins;
  };
  std::vector<Task> tasks;
  for (const int media : settings.mMedia) {
    const std::vector<std::string> &bins = binsOf(media);
    for (const auto &[first, last] : SplitByWork(static_cast<int32_t>(bins.size()), workers)) {
      CheckSettings task = settings;
      task.mMedia = {media};
      task.mFirstBin = first;
      task.mLastBin = last;
      tasks.push_back({task, &bins, {}, {}});
    }
  }
  for (const int media : settings.mMedia) {
    const std::vector<std::string> &bins = binsOf(media);
    const std::size_t shares = CueShares(cues.size(), bins.size(), workers);
    for (std::size_t share = 0; share < shares; ++share) {
      CheckSettings task = settings;
      task.mMedia = {media};
      task.mFirstBin = 1;
      task.mLastBin = 0;  // no bins: cues alone
      const auto from = cues.begin() + static_cast<std::ptrdiff_t>(cues.size() * share / shares);
      const auto to =
          cues.begin() + static_cast<std::ptrdiff_t>(cues.size() * (share + 1) / shares);
      tasks.push_back({task, &bins, {from, to}, {}});
    }
  }
  return tasks;
}

// "the check of video bins 1 to 500 failed: ", which every failure of the
// task begins with. The cues' failures read as they do in one process.
std::string FailureOf(const Task &task, const MediaWords &words) {
  if (!task.mCues.empty()) {
    return {};
  }
  const int media = task.mSettings.mMedia.front();
  const auto word = words.find(media);
  // The words are the module's texts: shown escaped, as every text not the program's own.
  return "the check of " +
         (word != words.end() ? EscapedText(word->second) : std::to_string(media)) + " bins " +
         std::to_string(task.mSettings.mFirstBin) + " to " +
         std::to_string(task.mSettings.mLastBin) + " failed: ";
}

// Why a worker that did not end well ended: the failure it said on its
// results, else how it ended. What it wrote on its standard error is the
// module's, never the reason.
std::string WorkerReason(const ProcessResult &run, const ResultReader &results) {
  return results.Failure() ? *results.Failure() : "the worker ended with " + run.mHowEnded;
}

// Starts the worker of one task and reads its results as they come; the
// first thing that goes wrong stops every worker.
void RunTask(Task &task, Runs &runs) {
  const std::string failed = FailureOf(task, runs.mWords);
  ResultReader results(*task.mBins, task.mSettings, runs.mProgress, task.mCues);
  ChildInput input;
  WorkerTask given = runs.mShared;
  given.mSettings = task.mSettings;
  given.mCues = task.mCues;
  input.mInput = TaskHead(given, runs.mShowText.size());
  input.mMoreInput = &runs.mShowText;
  input.mEnvironment = ChildRoleEntry(ChildRole::kCheckWorker);
  input.mKeepErrors = true;
  input.mStop = &runs.mFailure.Stop();
  input.mThisProgram = true;
  // A worker stopped (its module sent itself SIGSTOP) watches for nothing:
  // stopped for as long as a silent handler may be, it is ended here. The
  // whole check stopped at a terminal counts no time.
  input.mStoppedLimit = runs.mShared.mHangAfter;
  input.mOnOutput = [&](const std::string &chunk) {
    if (!results.Error().empty()) {
      return;  // told already, and stopping
    }
    if (!results.Add(chunk)) {
      runs.mFailure.Note(failed + results.Error());
    }
  };
  const ProcessResult run = RunProcess(runs.mProgram, {}, kNoTimeout, input);
  if (!run.mStarted) {
    runs.mFailure.Note(failed + run.mHowEnded);
  } else if (run.mStoppedBy != 0) {
    runs.mFailure.Note(failed + "the worker was " + run.mHowEnded + " and stayed stopped for " +
                       std::to_string(runs.mShared.mHangAfter) + " s");
  } else if (!run.mStopped && (!run.mExited || run.mExitCode != 0)) {
    runs.mFailure.Note(failed + WorkerReason(run, results));
  } else if (std::string error; !run.mStopped && !results.Finish(task.mResults, error)) {
    runs.mFailure.Note(failed + error);  // heard already, when a line was wrong: the first is kept
  }
}

// Runs every task, at most workers at a time, each from a thread of its own
// that only feeds and waits for its child process; fewer when the system
// lets this process start no more threads.
void RunTasks(std::vector<Task> &tasks, Runs &runs, int workers) {
  std::atomic<std::size_t> next{0};
  auto work = [&]() {
    for (std::size_t i = next++; i < tasks.size() && !runs.mFailure.Stop(); i = next++) {
      try {
        RunTask(tasks[i], runs);
      } catch (const std::exception &e) {
        runs.mFailure.Note(FailureOf(tasks[i], runs.mWords) + EscapedText(e.what()));
      }
    }
  };
  std::vector<std::thread> threads;
  try {
    threads.reserve(static_cast<std::size_t>(workers));
    for (int i = 0; i < workers; ++i) {
      threads.emplace_back(work);
    }
  } catch (const std::system_error &) {
    // No more threads: those started take the rest of the tasks.
  }
  if (threads.empty()) {
    work();
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
}

// How many workers the memory this process may take, and the machine's,
// have room for: each costs a thread here and a process that holds the
// show several times over, and room is kept here for the rest of the check.
int WorkersThatFit(uint64_t showBytes) {
  const MemoryRoom room = RoomForMemory();
  const uint64_t kept = kParentReserve + kParentShowCopies * showBytes;
  const uint64_t threads =
      room.mAddressSpace > kept ? (room.mAddressSpace - kept) / ThreadReserve() : 0;
  const uint64_t processes = room.mAvailable / (kWorkerBase + kWorkerShowCopies * showBytes);
  return static_cast<int>(std::min<uint64_t>({threads, processes, kMostJobs}));
}

// Findings by media type in the order checked, then by bin, as one process lists them.
void SortAsOneProcess(const CheckSettings &settings, std::vector<Finding> &findings) {
  const auto order = [&settings](int media) {
    return std::find(settings.mMedia.begin(), settings.mMedia.end(), media) -
           settings.mMedia.begin();
  };
  std::stable_sort(findings.begin(), findings.end(), [&order](const Finding &a, const Finding &b) {
    return order(a.mMedia) != order(b.mMedia) ? order(a.mMedia) < order(b.mMedia) : a.mBin < b.mBin;
  });
}

}  // namespace

int WorkersFor(Session &session, const CheckSettings &settings, std::optional<int> requested,
               std::size_t cues) {
  int wanted = 1;
  if (requested) {
    wanted = *requested;
  } else if (ExtentOf(session, settings, cues).mWork >= kWorkForWorkers) {
    const auto cores = static_cast<int>(std::thread::hardware_concurrency());
    wanted = std::clamp(cores, 1, kMostWorkers);
  }
  if (wanted <= 1) {
    return 1;
  }
  uint64_t showBytes = 0;
  for (const int media : settings.mMedia) {
    for (const std::string &name : session.Bins(media)) {
      showBytes += name.size() + 1;
    }
  }
  return std::clamp(WorkersThatFit(showBytes), 1, wanted);
}

std::optional<CheckReport> CheckInWorkers(Session &session, const Bins &show,
                                          const CheckSettings &settings,
                                          const std::vector<std::string> &cues, int workers,
                                          int hangAfter, const ProgressSink &progress,
                                          std::string &error) {
  std::vector<Task> tasks = TasksFor(show, settings, cues, workers);
  // Sections by media number: the worker reads them without the actor's words.
  WorkerTask shared;
  shared.mModulePath = session.ModulePath();
  shared.mModuleFile = session.ModuleFile();
  shared.mHangAfter = hangAfter;
  Runs runs{ProgramPath(), shared, WriteBins(show, {}), session.Words(), progress, {}};
  RunTasks(tasks, runs, workers);
  error = runs.mFailure.Error();
  if (!error.empty()) {
    return std::nullopt;
  }
  // The cues' shares come in the order one process answers them: by media
  // type as checked, then as listed.
  CheckReport report;
  for (Task &task : tasks) {
    report.mBinsChecked += task.mResults.mBinsChecked;
    std::move(task.mResults.mFindings.begin(), task.mResults.mFindings.end(),
              std::back_inserter(report.mFindings));
    std::move(task.mResults.mCues.begin(), task.mResults.mCues.end(),
              std::back_inserter(report.mCues));
  }
  SortAsOneProcess(settings, report.mFindings);
  return report;
}

}  // namespace standin
