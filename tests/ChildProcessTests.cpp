// RunProcess and the end of what it started, with the system's shell as the
// child: a child's end is its exit, however long a process it started holds
// its pipes; a child that stays stopped is ended at the limit, one
// continued in time goes on; and what is left running under this process
// is ended by EndDescendants, however far down it was started.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include "Descendants.h"
#include "Process.h"

namespace {

// The generous watchdog of each run: a child still running then has hung,
// and the result says so; none is a measure of speed.
constexpr int kBoundSeconds = 30;

class ChildProcess : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { standin::HoldDescendants(nullptr); }
  // Nothing one case started runs into the next.
  void TearDown() override { standin::EndDescendants(); }
};

// The state letter of a process, from /proc/PID/stat ('T' stopped), or 0.
char StateOf(const std::string &pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '\0';
}

TEST_F(ChildProcess, EndsAtItsExitThoughAProcessItStartedHoldsItsPipes) {
  standin::ChildInput input;
  input.mKeepErrors = true;
  const standin::ProcessResult run = standin::RunProcess(
      "/bin/sh", {"-c", "sleep 120 & echo answered; echo said >&2"}, kBoundSeconds, input);
  EXPECT_FALSE(run.mTimedOut);
  EXPECT_TRUE(run.mExited);
  EXPECT_EQ(run.mExitCode, 0);
  EXPECT_EQ(run.mOutput, "answered\n");
  EXPECT_EQ(run.mErrors, "said\n");
  // The sleep, whose parent has ended, is this process's now: ended here.
  EXPECT_EQ(standin::EndDescendants(), 1);
  EXPECT_EQ(standin::EndDescendants(), 0);
}

TEST_F(ChildProcess, StoppedForTheLimitIsEndedAndSaysBySignal) {
  standin::ChildInput input;
  input.mStoppedLimit = 1;
  const standin::ProcessResult run =
      standin::RunProcess("/bin/sh", {"-c", "kill -STOP $$; echo went on"}, kBoundSeconds, input);
  EXPECT_FALSE(run.mTimedOut);
  EXPECT_FALSE(run.mExited);
  EXPECT_EQ(run.mStoppedBy, SIGSTOP);
  EXPECT_EQ(run.mHowEnded, "stopped by signal " + std::to_string(SIGSTOP) + " (Stopped (signal))");
  EXPECT_EQ(run.mOutput, "");
}

// Continued from outside before the limit, the child runs to its end.
TEST_F(ChildProcess, ContinuedBeforeTheLimitGoesOn) {
  standin::ChildInput input;
  input.mStoppedLimit = 20;
  std::thread continuer;
  input.mOnOutput = [&continuer](const std::string &chunk) {
    if (continuer.joinable()) {
      return;
    }
    const std::string pid = chunk.substr(0, chunk.find('\n'));
    continuer = std::thread([pid]() {
      while (StateOf(pid) != 'T') {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      kill(std::stoi(pid), SIGCONT);
    });
  };
  const standin::ProcessResult run = standin::RunProcess(
      "/bin/sh", {"-c", "echo $$; kill -STOP $$; echo went on"}, kBoundSeconds, input);
  continuer.join();
  EXPECT_TRUE(run.mExited);
  EXPECT_EQ(run.mExitCode, 0);
  EXPECT_EQ(run.mStoppedBy, 0);
}

// A shell that waits for its sleep (whose parent is running still), and a
// sleep whose parent has ended: all three are ended, and counted.
TEST_F(ChildProcess, EndDescendantsEndsEveryLevel) {
  const standin::ProcessResult run = standin::RunProcess(
      "/bin/sh", {"-c", "(sleep 120 & wait) >/dev/null & (sleep 120 &) ; echo started"},
      kBoundSeconds);
  EXPECT_EQ(run.mOutput, "started\n");
  EXPECT_EQ(standin::EndDescendants(), 3);
}

}  // namespace
