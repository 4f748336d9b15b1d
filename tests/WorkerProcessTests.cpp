// standin check's worker processes, through the real program: the show is
// read once by the parent from whatever --bins names (a pipe, a FIFO), and
// no worker outlives a parent that is killed while they run. Each program
// runs in a process group of its own, so that every process it started can
// be found, and is killed at the end whatever happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <poll.h>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <dirent.h>

namespace {

constexpr const char *kProgram = STANDIN_PROGRAM;
constexpr const char *kModule = TARVOCK_MODULE_FILE;
constexpr const char *kHangingModule = HANGING_MODULE_FILE;
constexpr const char *kPeerModule = PEER_MODULE_FILE;
constexpr const char *kSource = TARVOCK_SOURCE_DIR;

// Generous bounds on waiting for a condition; none is a measure of speed.
constexpr int kStartBoundMs = 120000;
constexpr int kEndBoundMs = 60000;
constexpr int kPollMs = 10;

std::string Source(const std::string &relative) {
  return std::string(kSource) + "/" + relative;
}

std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The processes of a group that are still running (zombies have ended).
std::vector<pid_t> GroupMembers(pid_t group) {
  std::vector<pid_t> members;
  DIR *proc = opendir("/proc");
  while (dirent *entry = proc != nullptr ? readdir(proc) : nullptr) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) {
      continue;
    }
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) {
      continue;
    }
    char state = 0;
    int parent = 0;
    int pgrp = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d %d", &state, &parent, &pgrp) == 3 &&
        pgrp == group && state != 'Z' && state != 'X') {
      members.push_back(pid);
    }
  }
  if (proc != nullptr) {
    closedir(proc);
  }
  return members;
}

// What one descriptor of a process is open on ("pipe:[123]").
std::string Target(pid_t pid, const std::string &fd) {
  char target[256] = {};
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + fd;
  const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
  return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

// What every descriptor of a process is open on.
std::vector<std::string> OpenTargets(pid_t pid) {
  std::vector<std::string> targets;
  DIR *fds = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
  while (dirent *entry = fds != nullptr ? readdir(fds) : nullptr) {
    if (entry->d_name[0] != '.') {
      targets.push_back(Target(pid, entry->d_name));
    }
  }
  if (fds != nullptr) {
    closedir(fds);
  }
  return targets;
}

// Whether one worker holds the other's standard input or output pipe.
bool HoldsPipesOf(pid_t holder, pid_t owner) {
  const std::vector<std::string> held = OpenTargets(holder);
  return std::any_of(held.begin(), held.end(),
                     [owner](const std::string &target) {
                       return target == Target(owner, "0") || target == Target(owner, "1");
                     }) &&
         Target(holder, "0") != Target(owner, "0");
}

// Whether the process runs the program with no argument: a worker that has
// started, not the parent's copy between fork and exec.
bool RunsAsWorker(pid_t pid) {
  const std::string commandLine = ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
  return commandLine == std::string(kProgram) + '\0';
}

template <typename Condition>
bool WaitFor(Condition condition, int boundMs) {
  for (int waited = 0; waited < boundMs; waited += kPollMs) {
    if (condition()) {
      return true;
    }
    usleep(kPollMs * 1000);
  }
  return condition();
}

// A standin run in a group of its own, its standard input and output on
// pipes (or /dev/null); the group is killed when the run is dropped.
class ProgramRun {
 public:
  // errorsTo: a file for its standard error (else this process's); program:
  // the file to run (else the program under test).
  ProgramRun(const std::vector<std::string> &args, bool pipeInput, bool pipeOutput,
             const std::string &errorsTo = {}, const std::string &program = kProgram) {
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pipeInput && pipe2(input, O_CLOEXEC) == 0) {
      posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    } else {
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    if (pipeOutput && pipe2(output, O_CLOEXEC) == 0) {
      posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    } else {
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (!errorsTo.empty()) {
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsTo.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &argument : args) {
      argv.push_back(const_cast<char *>(argument.c_str()));
    }
    argv.push_back(nullptr);
    mStarted =
        posix_spawn(&mPid, program.c_str(), &actions, &attributes, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    CloseIf(input[0]);
    CloseIf(output[1]);
    mInput = input[1];
    mOutput = output[0];
  }
  ~ProgramRun() {
    CloseIf(mInput);
    CloseIf(mOutput);
    if (mStarted) {
      kill(-mPid, SIGKILL);
      if (!mReaped) {
        waitpid(mPid, nullptr, 0);
      }
      WaitFor([this] { return GroupMembers(mPid).empty(); }, kEndBoundMs);
    }
  }
  ProgramRun(const ProgramRun &) = delete;
  ProgramRun &operator=(const ProgramRun &) = delete;

  bool Started() const { return mStarted; }
  pid_t Pid() const { return mPid; }

  // Writes the input from a thread, reads the output here, then waits for
  // the program to end; false when it does not end within the bound.
  bool Finish(const std::string &input, std::string &output, int &status) {
    std::thread writer([this, &input] {
      for (std::size_t done = 0; mInput >= 0 && done < input.size();) {
        const ssize_t wrote = write(mInput, input.data() + done, input.size() - done);
        if (wrote <= 0) {
          break;
        }
        done += static_cast<std::size_t>(wrote);
      }
      CloseIf(mInput);
    });
    const bool closed = ReadOutput(output);
    if (!closed) {
      kill(-mPid, SIGKILL);  // a hang: the writer's pipe breaks, the bound is kept
    }
    writer.join();
    return WaitForEnd(status) && closed;
  }

  // Reads the output until the program closes it; false when it stays open
  // beyond the bound.
  bool ReadOutput(std::string &output) {
    char buffer[4096];
    for (int waited = 0; mOutput >= 0 && waited < kEndBoundMs;) {
      pollfd ready{mOutput, POLLIN, 0};
      if (poll(&ready, 1, kPollMs) <= 0) {
        waited += kPollMs;
        continue;
      }
      const ssize_t got = read(mOutput, buffer, sizeof buffer);
      if (got <= 0) {
        return true;
      }
      output.append(buffer, static_cast<std::size_t>(got));
    }
    return mOutput < 0;
  }

  bool WaitForEnd(int &status) {
    mReaped =
        WaitFor([this, &status] { return waitpid(mPid, &status, WNOHANG) == mPid; }, kEndBoundMs);
    return mReaped;
  }

  // The processes the program started that are running now.
  std::vector<pid_t> Children() const {
    std::vector<pid_t> children = GroupMembers(mPid);
    std::erase(children, mPid);
    return children;
  }

 private:
  static void CloseIf(int &fd) {
    if (fd >= 0) {
      close(fd);
      fd = -1;
    }
  }
  pid_t mPid = 0;
  bool mStarted = false;
  bool mReaped = false;
  int mInput = -1;
  int mOutput = -1;
};

// A folder of its own for a test's files, removed with them.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/standin-workers-XXXXXX";
    mPath = mkdtemp(pattern) != nullptr ? pattern : "";
  }
  ~TempFolder() {
    for (const std::string &file : mFiles) {
      unlink(file.c_str());
    }
    rmdir(mPath.c_str());
  }
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;
  std::string File(const std::string &name) {
    mFiles.push_back(mPath + "/" + name);
    return mFiles.back();
  }

 private:
  std::string mPath;
  std::vector<std::string> mFiles;
};

bool CopyFile(const std::string &from, const std::string &to) {
  std::ofstream out(to, std::ios::binary);
  out << ReadFile(from);
  out.close();
  return out.good() && chmod(to.c_str(), 0700) == 0;
}

// Whether text matches the extended regular expression, whole.
bool Matches(const std::string &text, const std::string &pattern) {
  return std::regex_match(text, std::regex(pattern, std::regex::extended));
}

// Once the program has opened the FIFO to read its show, and so has loaded
// its module, does what the test does then and writes the example show with
// one of each problem into the FIFO; false when a step fails.
bool FeedTheFifo(const std::string &fifo, const std::function<bool()> &meanwhile) {
  int writer = -1;
  // The write end opens once the program has opened the FIFO to read it.
  if (!WaitFor(
          [&] { return (writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; },
          kStartBoundMs)) {
    return false;
  }
  const bool done = meanwhile();
  fcntl(writer, F_SETFL, 0);
  const std::string show = ReadFile(Source("examples/problem-show.bins"));
  const bool wrote = write(writer, show.data(), show.size()) == static_cast<ssize_t>(show.size());
  close(writer);
  return done && wrote;
}

// The example show with one of each problem, through a pipe, checked by
// three workers: the report of one process, read from the file.
TEST(CheckWorkers, ReadTheShowThatThePipeHeld) {
  const std::string show = ReadFile(Source("examples/problem-show.bins"));
  const std::string cues = Source("examples/problem-show.cues");
  const struct {
    std::vector<std::string> args;
    std::string expected;
  } cases[] = {
      {{"check", "--bins", "-", "--cues", cues, "--jobs", "3"}, "check_problems.txt"},
      {{"check", "--bins", "/dev/stdin", "--cues", cues, "--jobs", "3"}, "check_problems.txt"},
      {{"check", "--bins", "-", "--cues", cues, "--jobs", "3", "--json"}, "check_problems.json"},
  };
  for (const auto &c : cases) {
    ProgramRun run(c.args, true, true);
    ASSERT_TRUE(run.Started());
    std::string output;
    int status = 0;
    ASSERT_TRUE(run.Finish(show, output, status)) << c.args[2] << ": did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.args[2];
    EXPECT_EQ(output, ReadFile(Source("tests/cli/expected/" + c.expected))) << c.args[2];
  }
}

// A FIFO is read once, by the parent; the workers never open it.
TEST(CheckWorkers, ReadTheShowThatTheFifoHeld) {
  TempFolder folder;
  const std::string fifo = folder.File("show.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ProgramRun run(
      {"check", "--bins", fifo, "--cues", Source("examples/problem-show.cues"), "--jobs", "3"},
      false, true);
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(FeedTheFifo(fifo, [] { return true; }));
  std::string output;
  int status = 0;
  ASSERT_TRUE(run.Finish("", output, status)) << "the check did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_EQ(output, ReadFile(Source("tests/cli/expected/check_problems.txt")));
  EXPECT_TRUE(run.Children().empty());
}

// A show whose check takes the workers long enough to be found running:
// every bin's own text is distinct, so each one is a walk of its own.
std::string WriteLargeShow(TempFolder &folder) {
  std::string path = folder.File("large.bins");
  std::ofstream out(path, std::ios::binary);
  out << "[video]\n";
  for (int bin = 1; bin <= 300000; ++bin) {
    out << bin << ":Cue " << bin << "\n";
  }
  return path;
}

TEST(CheckWorkers, EndWithTheirParentHoweverItEnds) {
  TempFolder folder;
  const std::string show = WriteLargeShow(folder);
  for (const int signal : {SIGTERM, SIGINT, SIGKILL}) {
    ProgramRun run({"check", "--bins", show, "--jobs", "2"}, false, false);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(WaitFor([&run] { return run.Children().size() == 2; }, kStartBoundMs))
        << "signal " << signal << ": the workers did not start";
    // Started at the same moment, neither worker holds a pipe end of the
    // other's, which would keep that pipe open after its worker ended.
    const std::vector<pid_t> workers = run.Children();
    ASSERT_EQ(workers.size(), 2U);
    ASSERT_TRUE(WaitFor([&] { return RunsAsWorker(workers[0]) && RunsAsWorker(workers[1]); },
                        kStartBoundMs));
    EXPECT_FALSE(HoldsPipesOf(workers[0], workers[1]));
    EXPECT_FALSE(HoldsPipesOf(workers[1], workers[0]));
    ASSERT_EQ(kill(run.Pid(), signal), 0);
    int status = 0;
    ASSERT_TRUE(run.WaitForEnd(status));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "signal " << signal;
    EXPECT_TRUE(WaitFor([&run] { return run.Children().empty(); }, kEndBoundMs))
        << "signal " << signal << ": " << run.Children().size() << " workers left running";
  }
}

// A worker that dies is reported at once, with how it ended, and the other
// workers are stopped: here they would never end by themselves, as every
// trigger of the module hangs.
TEST(CheckWorkers, TheFirstWorkerToFailStopsTheOthersAndSaysWhy) {
  TempFolder folder;
  const std::string errors = folder.File("errors.txt");
  ASSERT_EQ(setenv("HANG_IN", "trigger", 1), 0);
  ProgramRun run({"check", "--module", kHangingModule, "--bins", Source("examples/show.bins"),
                  "--jobs", "2", "--hang-after", "3600"},
                 false, true, errors);
  unsetenv("HANG_IN");
  ASSERT_TRUE(run.Started());
  std::vector<pid_t> workers;
  ASSERT_TRUE(WaitFor(
      [&] {
        workers = run.Children();
        return workers.size() == 2 && RunsAsWorker(workers[0]) && RunsAsWorker(workers[1]);
      },
      kStartBoundMs));
  ASSERT_EQ(kill(workers[0], SIGKILL), 0);
  std::string output;
  int status = 0;
  ASSERT_TRUE(run.Finish("", output, status)) << "the check did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
  EXPECT_EQ(output, "");
  const std::string said = ReadFile(errors);
  EXPECT_TRUE(Matches(said,
                      "standin: the check of video bins [0-9]+ to [0-9]+ failed: the worker "
                      "ended with signal 9 \\(Killed\\)\n"))
      << said;
  EXPECT_TRUE(WaitFor([&run] { return run.Children().empty(); }, kEndBoundMs));
}

// The workers run the very program the parent is, even when its file is
// deleted while the check runs (here once the program waits for its show).
TEST(CheckWorkers, RunTheProgramEvenWhenItsFileIsDeleted) {
  TempFolder folder;
  const std::string program = folder.File("standin");
  const std::string fifo = folder.File("show.fifo");
  ASSERT_TRUE(CopyFile(kProgram, program));
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ProgramRun run({"check", "--module", kModule, "--bins", fifo, "--cues",
                  Source("examples/problem-show.cues"), "--jobs", "3"},
                 false, true, {}, program);
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(FeedTheFifo(fifo, [&] { return unlink(program.c_str()) == 0; }));
  std::string output;
  int status = 0;
  ASSERT_TRUE(run.Finish("", output, status)) << "the check did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_EQ(output, ReadFile(Source("tests/cli/expected/check_problems.txt")));
}

// The workers load the module the parent loaded, or the check fails saying
// that it changed: here the file is replaced by another module, or has
// bytes added, once the parent has loaded it and waits for its show.
TEST(CheckWorkers, FailWhenTheModuleChangesAfterTheCheckLoadedIt) {
  const struct {
    bool replaced;  // else written to in place
    std::vector<std::string> format;
  } cases[] = {{true, {}}, {true, {"--json"}}, {false, {}}, {false, {"--json"}}};
  for (const auto &c : cases) {
    TempFolder folder;
    const std::string module = folder.File("module.so");
    const std::string other = folder.File("other.so");
    const std::string fifo = folder.File("show.fifo");
    const std::string errors = folder.File("errors.txt");
    ASSERT_TRUE(CopyFile(kModule, module));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> args{"check", "--module", module, "--bins", fifo, "--jobs", "3"};
    args.insert(args.end(), c.format.begin(), c.format.end());
    ProgramRun run(args, false, true, errors);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(FeedTheFifo(fifo, [&] {
      if (c.replaced) {
        return CopyFile(kPeerModule, other) && rename(other.c_str(), module.c_str()) == 0;
      }
      std::ofstream more(module, std::ios::binary | std::ios::app);
      return static_cast<bool>(more << "more");
    }));
    std::string output;
    int status = 0;
    ASSERT_TRUE(run.Finish("", output, status)) << "the check did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << c.replaced;
    EXPECT_EQ(output, "") << c.replaced;
    const std::string said = ReadFile(errors);
    EXPECT_TRUE(Matches(said,
                        "standin: the check of (video|audio) bins [0-9]+ to [0-9]+ failed: the "
                        "module [^\n]*/module.so has changed since the check loaded it\n"))
        << said;
  }
}

}  // namespace
