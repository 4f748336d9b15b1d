#include "CheckWorkers.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <iostream>
#include <memory>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "BinsFile.h"
#include "ProgramPaths.h"
#include "Process.h"

namespace standin {

namespace {

// Below this many bin queries one process is quicker than starting workers.
constexpr uint64_t kWorkForWorkers = 2000000;
constexpr int kMostWorkers = 16;
constexpr int kWorkerSeconds = 3600;
constexpr const char *kWorkerHeader = "tarvock check worker 1";
// A worker's line of work done, "progress BINS WORK", before its findings.
constexpr char kProgressWord[] = "progress ";
constexpr auto kProgressInterval = std::chrono::milliseconds(200);

struct Task {
  int mMedia;
  std::pair<int32_t, int32_t> mRange;
  ProcessResult mRun;
};

// Whole decimal numbers, each within its type, and nothing else on the line.
template <typename... Numbers>
bool ParseNumbers(const std::string &text, Numbers &...numbers) {
  const char *at = text.data();
  const char *const end = text.data() + text.size();
  bool first = true;
  const auto one = [&at, end, &first](auto &number) {
    if (!first && (at == end || *at++ != ' ')) {
      return false;
    }
    first = false;
    const auto [next, failure] = std::from_chars(at, end, number);
    at = next;
    return failure == std::errc();
  };
  return (one(numbers) && ...) && at == end;
}

// "WORD SIZE", a size that a show can have.
bool ReadSized(const char *word, std::size_t &size) {
  std::string line;
  const std::string prefix = std::string(word) + " ";
  return ReadInputLine(line) && line.rfind(prefix, 0) == 0 &&
         ParseNumbers(line.substr(prefix.size()), size);
}

bool ReadSettings(CheckSettings &settings) {
  std::string line;
  int delimited = 0;
  int delimiter = 0;
  int media = 0;
  if (!ReadInputLine(line) || line.rfind("settings ", 0) != 0 ||
      !ParseNumbers(line.substr(9), delimited, delimiter, media, settings.mFirstBin,
                    settings.mLastBin) ||
      delimiter < 1 || delimiter > 255 || media < 1) {
    return false;
  }
  settings.mDelimited = delimited != 0;
  settings.mDelimiter = static_cast<char>(delimiter);
  settings.mMedia = {media};
  return true;
}

// One task per range of each media type, in the order checked.
std::vector<Task> TasksFor(Session &session, const CheckSettings &settings, int workers) {
  std::vector<Task> tasks;
  for (const int media : settings.mMedia) {
    const auto count = static_cast<int32_t>(session.Bins(media).size());
    for (const auto &range : SplitByWork(count, workers)) {
      tasks.push_back({media, range, {}});
    }
  }
  return tasks;
}

// The bins of the media types checked, as the host holds them.
Bins ShowOf(Session &session, const CheckSettings &settings) {
  Bins bins;
  for (const int media : settings.mMedia) {
    bins.mByMedia[media] = session.Bins(media);
  }
  return bins;
}

// The progress lines in a worker's output as it arrives, told to the sink;
// a line may come in pieces.
class ProgressReader {
 public:
  explicit ProgressReader(const ProgressSink &sink) : mSink(sink) {}
  void operator()(const std::string &chunk) {
    mPending += chunk;
    for (std::size_t end = mPending.find('\n'); end != std::string::npos;
         end = mPending.find('\n')) {
      std::size_t bins = 0;
      uint64_t work = 0;
      const std::string line = mPending.substr(0, end);
      mPending.erase(0, end + 1);
      if (line.rfind(kProgressWord, 0) == 0 &&
          ParseNumbers(line.substr(sizeof kProgressWord - 1), bins, work)) {
        mSink(bins, work);
      }
    }
  }

 private:
  const ProgressSink &mSink;
  std::string mPending;
};

// Runs every task, at most workers at a time, each from a thread of its own
// that only feeds and waits for its child process.
void RunTasks(std::vector<Task> &tasks, Session &session, const CheckSettings &settings,
              int workers, const ProgressSink &progress) {
  const std::string program = ProgramPath();
  // Sections by media number: the worker reads them without the actor's words.
  const std::string showText = WriteBins(ShowOf(session, settings), {});
  const std::string environment = std::string(kWorkerVariable) + "=" + kWorkerRole;
  std::atomic<std::size_t> next{0};
  auto work = [&]() {
    for (std::size_t i = next++; i < tasks.size(); i = next++) {
      Task &task = tasks[i];
      WorkerJob job{session.ModulePath(), settings, {}};
      job.mSettings.mMedia = {task.mMedia};
      job.mSettings.mFirstBin = task.mRange.first;
      job.mSettings.mLastBin = task.mRange.second;
      ChildInput input{WorkerInput(job, showText), environment, {}};
      if (progress) {
        input.mOnOutput = ProgressReader(progress);
      }
      task.mRun = RunProcess(program, {}, kWorkerSeconds, input);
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

ProgressSink WorkerProgress(std::ostream &out) {
  auto last = std::make_shared<std::chrono::steady_clock::time_point>();
  auto bins = std::make_shared<std::size_t>(0);
  auto work = std::make_shared<uint64_t>(0);
  return [&out, last, bins, work](std::size_t moreBins, uint64_t moreWork) {
    *bins += moreBins;
    *work += moreWork;
    const auto now = std::chrono::steady_clock::now();
    if (now - *last >= kProgressInterval) {
      out << kProgressWord << *bins << " " << *work << "\n" << std::flush;
      *last = now;
      *bins = *work = 0;
    }
  };
}

bool IsCheckWorker() {
  const char *role = std::getenv(kWorkerVariable);
  return role != nullptr && std::string(role) == kWorkerRole;
}

std::string WorkerInput(const WorkerJob &job, const std::string &showText) {
  const CheckSettings &settings = job.mSettings;
  std::string input = std::string(kWorkerHeader) + "\n";
  input += "module " + std::to_string(job.mModulePath.size()) + "\n" + job.mModulePath + "\n";
  input += "settings " + std::to_string(settings.mDelimited ? 1 : 0) + " " +
           std::to_string(static_cast<unsigned char>(settings.mDelimiter)) + " " +
           std::to_string(settings.mMedia.empty() ? 0 : settings.mMedia.front()) + " " +
           std::to_string(settings.mFirstBin) + " " + std::to_string(settings.mLastBin) + "\n";
  return input + "show " + std::to_string(showText.size()) + "\n" + showText;
}

bool ReadWorkerJob(WorkerJob &job, std::string &error) {
  error = "the input is not a check worker's task";
  std::string line;
  if (!ReadInputLine(line) || line != kWorkerHeader) {
    return false;
  }
  std::size_t size = 0;
  std::string ignored;
  if (!ReadSized("module", size) || !ReadInputBytes(size, job.mModulePath) ||
      !ReadInputLine(ignored) || !ReadSettings(job.mSettings) || !ReadSized("show", size)) {
    return false;
  }
  std::string showText;
  if (!ReadInputBytes(size, showText)) {
    return false;
  }
  std::istringstream show(showText);
  auto bins = ParseBins(show, "the worker's show", {}, error);
  if (!bins) {
    return false;
  }
  job.mBins = std::move(*bins);
  error.clear();
  return true;
}

std::optional<CheckReport> CheckInWorkers(Session &session, const CheckSettings &settings,
                                          const std::vector<std::string> &cues, int workers,
                                          const ProgressSink &progress, std::string &error) {
  std::vector<Task> tasks = TasksFor(session, settings, workers);
  RunTasks(tasks, session, settings, workers, progress);
  CheckSettings cuesOnly = settings;
  cuesOnly.mFirstBin = 1;
  cuesOnly.mLastBin = 0;
  CheckReport report = CheckShow(session, cuesOnly, cues);
  for (const Task &task : tasks) {
    const bool ok = task.mRun.mExited && task.mRun.mExitCode == 0 &&
                    AddWorkerLines(task.mRun.mOutput, session.Bins(task.mMedia), settings, report);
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
