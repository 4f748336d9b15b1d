// Peak memory of the standin program against the size of the show it reads:
// each case writes a show of N bins, runs the program on it once as a user
// would, and reports the largest process's peak resident size (the kernel's
// count, through wait4) and, sampled every 10 ms from /proc, the peak of all
// its processes together (a check's workers included). Counters: show_MB,
// peak_MB, together_MB and peak_per_show_MB. The MSC cases read a SysEx
// dump of N GOs instead, against a small show: recording_MB, peak_MB and
// peak_per_message_B, the bytes each message costs.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramPaths.h"

extern char **environ;

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// The show's names: distinct heads ("k:Cue k"), or 50 heads over and over,
// so that all but 50 bins are shadowed and a check in one process is quick
// however large the show (999,950 findings for a million bins).
enum class Names { kDistinct, kFiftyHeads };

std::string WriteShow(int bins, Names names) {
  const std::string path = "/tmp/tarvock-memory-bench-" + std::to_string(getpid()) + "-" +
                           std::to_string(bins) + (names == Names::kDistinct ? "d" : "s") + ".bins";
  std::ofstream out(path, std::ios::binary);
  out << "[video]\n";
  for (int bin = 1; bin <= bins; ++bin) {
    out << (names == Names::kDistinct ? bin : bin % 50) << ":Cue " << bin << "\n";
  }
  return path;
}

// The resident size of a process and of its descendants, in bytes.
long long TreeResident(pid_t pid) {
  long long resident = 0;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) {
      resident = std::stoll(line.substr(6)) * 1024;
    }
  }
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  if (DIR *folder = opendir(tasks.c_str())) {
    while (const dirent *entry = readdir(folder)) {
      std::ifstream children(tasks + "/" + entry->d_name + "/children");
      for (pid_t child = 0; children >> child;) {
        resident += TreeResident(child);
      }
    }
    closedir(folder);
  }
  return resident;
}

struct Run {
  bool mStarted = false;
  long long mLargest = 0;   // bytes, the largest process's peak
  long long mTogether = 0;  // bytes, the peak of all processes together, sampled
  double mSeconds = 0;
};

Run RunStandin(const std::vector<std::string> &args) {
  Run run;
  const std::string program = standin::ProgramFolder() + "standin";
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char *> argv;
  for (std::string &arg : all) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    return run;
  }
  run.mStarted = true;
  std::atomic<bool> done{false};
  std::atomic<long long> together{0};
  std::thread sampler([pid, &done, &together]() {
    while (!done) {
      const long long now = TreeResident(pid);
      if (now > together) {
        together = now;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.mSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  done = true;
  sampler.join();
  run.mLargest = static_cast<long long>(usage.ru_maxrss) * 1024;
  run.mTogether = std::max(together.load(), run.mLargest);
  return run;
}

long long FileSize(const std::string &path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return static_cast<long long>(in.tellg());
}

// Runs standin once per iteration, each run's time the iteration's; the
// last run's figures are the benchmark's.
Run TimedRuns(benchmark::State &state, const std::vector<std::string> &args) {
  Run run;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
    run = RunStandin(args);
    if (!run.mStarted) {
      state.SkipWithError("standin did not start");
      break;
    }
    state.SetIterationTime(run.mSeconds);
  }
  return run;
}

void Measure(benchmark::State &state, Names names, std::vector<std::string> args) {
  const int bins = static_cast<int>(state.range(0));
  const std::string show = WriteShow(bins, names);
  args.push_back("--bins");
  args.push_back(show);
  const Run run = TimedRuns(state, args);
  const double showMB = static_cast<double>(FileSize(show)) / kMiB;
  std::remove(show.c_str());
  state.counters["bins"] = bins;
  state.counters["show_MB"] = showMB;
  state.counters["peak_MB"] = static_cast<double>(run.mLargest) / kMiB;
  state.counters["together_MB"] = static_cast<double>(run.mTogether) / kMiB;
  state.counters["peak_per_show_MB"] = static_cast<double>(run.mLargest) / kMiB / showMB;
}

// The show read and held, and a lookup.
void BM_FindMemory(benchmark::State &state) {
  Measure(state, Names::kDistinct, {"find", "1"});
}
// Every bin written out, as text and as JSON.
void BM_ListMemory(benchmark::State &state) {
  Measure(state, Names::kDistinct, {"list"});
}
void BM_ListJsonMemory(benchmark::State &state) {
  Measure(state, Names::kDistinct, {"list", "--json"});
}
// A finding for nearly every bin, in one process, as JSON.
void BM_CheckJsonMemory(benchmark::State &state) {
  Measure(state, Names::kFiftyHeads, {"check", "--json", "--jobs", "1", "--quiet"});
}
// The check as a user starts it: workers for a large show, one per core.
void BM_CheckMemory(benchmark::State &state) {
  Measure(state, Names::kDistinct, {"check", "--quiet"});
}

// A dump of GO 10 over and over, 9 bytes a message.
std::string WriteRecording(int messages) {
  const std::string path = "/tmp/tarvock-memory-bench-" + std::to_string(getpid()) + "-" +
                           std::to_string(messages) + ".syx";
  std::ofstream out(path, std::ios::binary);
  const char go[] = {'\xF0', 0x7F, 0x7F, 0x02, 0x30, 0x01, '1', '0', '\xF7'};
  for (int message = 0; message < messages; ++message) {
    out.write(go, sizeof go);
  }
  return path;
}

void MeasureMsc(benchmark::State &state, std::vector<std::string> args) {
  const int messages = static_cast<int>(state.range(0));
  const std::string show = WriteShow(10, Names::kDistinct);
  const std::string recording = WriteRecording(messages);
  args.insert(args.end(), {"--bins", show, "--msc", recording});
  const Run run = TimedRuns(state, args);
  const double recordingMB = static_cast<double>(FileSize(recording)) / kMiB;
  std::remove(show.c_str());
  std::remove(recording.c_str());
  state.counters["messages"] = messages;
  state.counters["recording_MB"] = recordingMB;
  state.counters["peak_MB"] = static_cast<double>(run.mLargest) / kMiB;
  state.counters["peak_per_message_B"] = static_cast<double>(run.mLargest) / messages;
}

// The recording read and each cue answered, as text and as JSON.
void BM_FindMscMemory(benchmark::State &state) {
  MeasureMsc(state, {"find"});
}
void BM_FindMscJsonMemory(benchmark::State &state) {
  MeasureMsc(state, {"find", "--json"});
}
// Each cue answered in both modes, in one process.
void BM_CheckMscMemory(benchmark::State &state) {
  MeasureMsc(state, {"check", "--jobs", "1", "--quiet"});
}

void Sizes(benchmark::internal::Benchmark *benchmark) {
  benchmark->Arg(10000)->Arg(100000)->Arg(1000000);
  benchmark->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_FindMemory)->Apply(Sizes);
BENCHMARK(BM_ListMemory)->Apply(Sizes);
BENCHMARK(BM_ListJsonMemory)->Apply(Sizes);
BENCHMARK(BM_CheckJsonMemory)->Apply(Sizes);
// A million distinct bins take minutes of every core: 10,000 and 100,000 here.
BENCHMARK(BM_CheckMemory)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_FindMscMemory)->Apply(Sizes);
BENCHMARK(BM_FindMscJsonMemory)->Apply(Sizes);
BENCHMARK(BM_CheckMscMemory)->Apply(Sizes);

BENCHMARK_MAIN();
