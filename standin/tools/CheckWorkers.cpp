#include "CheckWorkers.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "BinsFile.h"
#include "ProgramPaths.h"
#include "Process.h"

namespace standin {

namespace {

// Below this many bin queries one process is quicker than starting workers.
constexpr uint64_t kWorkForWorkers = 2000000;
constexpr int kMostWorkers = 16;
// No limit on how long a worker runs: a large show takes as long as it
// takes, and a module that hangs is caught by the worker's own watchdog,
// which ends it with the handler named on its standard error.
constexpr int kNoTimeout = 0;

// One worker's share: its settings (one media type, one range), the names
// of that media type as the parent holds them, and how its run ended.
struct Task {
  CheckSettings mSettings;
  const std::vector<std::string> *mBins;
  ProcessResult mRun;
  std::string mError;  // why its output is not the results it owes, or empty
  CheckReport mResults;
};

// One task per range of each media type, in the order checked.
std::vector<Task> TasksFor(const Bins &show, const CheckSettings &settings, int workers) {
  static const std::vector<std::string> kNoBins;
  std::vector<Task> tasks;
  for (const int media : settings.mMedia) {
    const auto held = show.mByMedia.find(media);
    const std::vector<std::string> &bins = held != show.mByMedia.end() ? held->second : kNoBins;
    for (const auto &[first, last] : SplitByWork(static_cast<int32_t>(bins.size()), workers)) {
      CheckSettings task = settings;
      task.mMedia = {media};
      task.mFirstBin = first;
      task.mLastBin = last;
      tasks.push_back({task, &bins, {}, {}, {}});
    }
  }
  return tasks;
}

// Starts the worker of one task and reads its results as they come.
void RunTask(Task &task, const std::string &program, const std::string &modulePath, int hangAfter,
             const std::string &showText, const ProgressSink &progress) {
  ResultReader results(*task.mBins, task.mSettings, progress);
  ChildInput input{TaskText(modulePath, task.mSettings, hangAfter, showText),
                   std::string(kWorkerVariable) + "=" + kWorkerRole,
                   [&results](const std::string &chunk) { results.Add(chunk); }};
  task.mRun = RunProcess(program, {}, kNoTimeout, input);
  if (task.mRun.mExited && task.mRun.mExitCode == 0) {
    results.Finish(task.mResults, task.mError);
  }
}

// Runs every task, at most workers at a time, each from a thread of its own
// that only feeds and waits for its child process.
void RunTasks(std::vector<Task> &tasks, const std::string &modulePath, int hangAfter,
              const Bins &show, int workers, const ProgressSink &progress) {
  const std::string program = ProgramPath();
  // Sections by media number: the worker reads them without the actor's words.
  const std::string showText = WriteBins(show, {});
  std::atomic<std::size_t> next{0};
  auto work = [&]() {
    for (std::size_t i = next++; i < tasks.size(); i = next++) {
      RunTask(tasks[i], program, modulePath, hangAfter, showText, progress);
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(workers));
  for (int i = 0; i < workers; ++i) {
    threads.emplace_back(work);
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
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

int WorkersFor(Session &session, const CheckSettings &settings, int requested) {
  if (requested != 0) {
    return requested;
  }
  const uint64_t work = ExtentOf(session, settings).mWork;
  const auto cores = static_cast<int>(std::thread::hardware_concurrency());
  return work < kWorkForWorkers ? 1 : std::clamp(cores, 1, kMostWorkers);
}

std::optional<CheckReport> CheckInWorkers(Session &session, const Bins &show,
                                          const CheckSettings &settings,
                                          const std::vector<std::string> &cues, int workers,
                                          int hangAfter, const ProgressSink &progress,
                                          std::string &error) {
  std::vector<Task> tasks = TasksFor(show, settings, workers);
  RunTasks(tasks, session.ModulePath(), hangAfter, show, workers, progress);
  CheckSettings cuesOnly = settings;
  cuesOnly.mFirstBin = 1;
  cuesOnly.mLastBin = 0;
  CheckReport report = CheckShow(session, cuesOnly, cues);
  for (Task &task : tasks) {
    const bool ended = task.mRun.mExited && task.mRun.mExitCode == 0;
    if (!ended || !task.mError.empty()) {
      error = "the check of bins " + std::to_string(task.mSettings.mFirstBin) + " to " +
              std::to_string(task.mSettings.mLastBin) + " failed (" +
              (ended ? task.mError : task.mRun.mHowEnded) + ")";
      return std::nullopt;
    }
    report.mBinsChecked += task.mResults.mBinsChecked;
    std::move(task.mResults.mFindings.begin(), task.mResults.mFindings.end(),
              std::back_inserter(report.mFindings));
  }
  SortAsOneProcess(settings, report.mFindings);
  return report;
}

}  // namespace standin
