// The hang watchdog and its two reports: on standard error as the
// program's error, or on the results as a validation test's verdict.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "Crash.h"
#include "CrashText.h"
#include "Output.h"
#include "Validate.h"

namespace standin {

namespace {

// "the module hung: no host call for N s in HANDLER" (or "calling the host
// without moving on for N s"), after what begins the line, and its line
// feed.
void AddHang(CrashText &text, const char *handler, int seconds, bool calling) noexcept {
  text.Add(calling ? "the module hung: calling the host without moving on for "
                   : "the module hung: no host call for ");
  text.AddNumber(static_cast<unsigned long>(seconds), 10);
  text.Add(" s");
  text.AddWhere(handler);
}

}  // namespace

void ReportHangOnError(const char *handler, int seconds, bool calling) noexcept {
  CrashText text;
  text.BeginFailure();
  AddHang(text, handler, seconds, calling);
  text.WriteAndExit();
}

void ReportHangAsVerdict(const char *handler, int seconds, bool calling) noexcept {
  CrashText text;
  text.Add(kChildDetail);
  AddHang(text, handler, seconds, calling);
  text.Add(kChildResult);
  text.Add(VerdictText(VerdictWord::kHang));
  text.Add("\n");
  text.WriteAndExit(ResultsDescriptor(), 0);
}

void ReportHangs(int seconds, HangReport report) {
  using Clock = std::chrono::steady_clock;
  const auto limit = std::chrono::milliseconds(std::chrono::seconds(seconds));
  // A tenth of the limit, at most a tenth of a second: a hang is seen soon
  // after the limit, and the thread wakes a few times a second at most.
  const auto tick = std::min(limit / 10, std::chrono::milliseconds(100));
  // The thread is running before this returns. On Windows a new thread must
  // take the loader's lock before it runs, and a module that hangs in its
  // load-time code holds that lock: a watchdog not yet running by then would
  // never run at all.
  // Setting the flag is the thread's last touch of this frame.
  std::atomic<bool> watching{false};
  std::thread([limit, tick, seconds, report, &watching]() {
    watching.store(true);
    ModuleActivity seen = CurrentModuleActivity();
    Clock::duration silent{0};
    Clock::time_point last = Clock::now();
    for (;;) {
      std::this_thread::sleep_for(tick);
      const ModuleActivity now = CurrentModuleActivity();
      const Clock::time_point at = Clock::now();
      const Clock::duration step = at - last;
      last = at;
      // Life is a handler called or returning, or a bin asked for that the
      // call has not asked for before: host calls that ask nothing new (bin 1
      // over and over) are no more life than silence.
      const bool movedOn =
          now.mHandlerMoves != seen.mHandlerMoves || now.mFurthestBin != seen.mFurthestBin;
      if (movedOn || now.mHandler == nullptr || now.mInService) {
        seen = now;
        silent = Clock::duration::zero();
        continue;
      }
      // Silence counts as this thread saw it pass: a wake long after its
      // time means the whole process was stopped (Ctrl-Z, a debugger) or
      // not run, and that time is not the module's.
      silent += std::min<Clock::duration>(step, 2 * tick);
      if (silent >= limit) {
        report(now.mHandler, seconds, now.mCount != seen.mCount);
      }
    }
  }).detach();
  while (!watching.load()) {
    std::this_thread::yield();
  }
}

}  // namespace standin
