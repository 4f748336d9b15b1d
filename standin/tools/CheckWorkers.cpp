#include "CheckWorkers.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "Module.h"
#include "Process.h"

namespace standin {

namespace {

// Below this many bin queries one process is quicker than starting workers.
constexpr std::size_t kWorkForWorkers = 2000000;
constexpr int kMostWorkers = 16;
constexpr int kWorkerSeconds = 3600;

struct Task {
  int mMedia;
  std::pair<int32_t, int32_t> mRange;
  ProcessResult mRun;
};

// One task per range of each media type, in the order checked.
std::vector<Task> TasksFor(Session &session, const CheckSettings &settings, int workers) {
  std::vector<Task> tasks;
  for (const int media : settings.mMedia) {
    const auto count = static_cast<int32_t>(session.GetHost().Bins(HostMediaCode(media)).size());
    for (const auto &range : SplitByWork(count, workers)) {
      tasks.push_back({media, range, {}});
    }
  }
  return tasks;
}

// Runs every task, at most workers at a time, each from a thread of its own
// that only waits for its child process.
void RunTasks(std::vector<Task> &tasks, const std::string &binsPath, const std::string &modulePath,
              const CheckSettings &settings, int workers) {
  const std::string program = ProgramPath();
  std::atomic<std::size_t> next{0};
  auto work = [&]() {
    for (std::size_t i = next++; i < tasks.size(); i = next++) {
      Task &task = tasks[i];
      task.mRun = RunProcess(
          program, WorkerArguments(binsPath, modulePath, settings, task.mMedia, task.mRange),
          kWorkerSeconds);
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
  std::size_t work = 0;
  for (const int media : settings.mMedia) {
    const std::size_t count = session.GetHost().Bins(HostMediaCode(media)).size();
    work += count * (count + 1) / 2;
  }
  const auto cores = static_cast<int>(std::thread::hardware_concurrency());
  return work < kWorkForWorkers ? 1 : std::clamp(cores, 1, kMostWorkers);
}

std::vector<std::string> WorkerArguments(const std::string &binsPath, const std::string &modulePath,
                                         const CheckSettings &settings, int media,
                                         std::pair<int32_t, int32_t> range) {
  return {"check",          "--bins",
          binsPath,         "--module",
          modulePath,       settings.mDelimited ? "--delimited" : "--prefix",
          "--delimiter",    std::to_string(static_cast<unsigned char>(settings.mDelimiter)),
          "--media",        std::to_string(media),
          "--worker-range", std::to_string(range.first) + "-" + std::to_string(range.second)};
}

std::optional<CheckReport> CheckInWorkers(Session &session, const CheckSettings &settings,
                                          const std::vector<std::string> &cues,
                                          const std::string &binsPath, int workers,
                                          std::string &error) {
  std::vector<Task> tasks = TasksFor(session, settings, workers);
  RunTasks(tasks, binsPath, session.ModulePath(), settings, workers);
  CheckSettings cuesOnly = settings;
  cuesOnly.mFirstBin = 1;
  cuesOnly.mLastBin = 0;
  CheckReport report = CheckShow(session, cuesOnly, cues);
  for (const Task &task : tasks) {
    const bool ok =
        task.mRun.mExited && task.mRun.mExitCode == 0 &&
        AddWorkerLines(task.mRun.mOutput, session.GetHost().Bins(HostMediaCode(task.mMedia)),
                       settings, report);
    if (!ok) {
      error = "the check of bins " + std::to_string(task.mRange.first) + " to " +
              std::to_string(task.mRange.second) + " failed (" + task.mRun.mHowEnded + ")";
      return std::nullopt;
    }
  }
  SortAsOneProcess(settings, report.mFindings);
  return report;
}

}  // namespace standin
