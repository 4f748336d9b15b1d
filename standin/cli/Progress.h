// A long check's progress on standard error, when that is a terminal: bins
// done of how many, the time elapsed and the time left, redrawn in place a
// few times a second and cleared at the end.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace standin {

class ProgressLine {
 public:
  // Shows nothing unless shown and standard error is a terminal.
  ProgressLine(std::size_t totalBins, uint64_t totalWork, bool shown);
  ~ProgressLine();
  ProgressLine(const ProgressLine &) = delete;
  ProgressLine &operator=(const ProgressLine &) = delete;

  // Work done since the last call; safe from any thread.
  void Add(std::size_t bins, uint64_t work);

  // The line for work done after elapsed seconds, as it is drawn.
  static std::string Text(std::size_t bins, std::size_t totalBins, uint64_t work,
                          uint64_t totalWork, double elapsed);
  // The text cut to a terminal of columns: short of its last column, where
  // a terminal wraps and a redraw would leave a row behind.
  static std::string Fitted(const std::string &text, std::size_t columns);

 private:
  void Draw(bool last);
  void Interruptible(bool on);
  std::size_t mTotalBins;
  uint64_t mTotalWork;  // bin queries, 64 bits at every address width
  std::atomic<std::size_t> mBins{0};
  std::atomic<uint64_t> mWork{0};
  std::chrono::steady_clock::time_point mStart;
  std::mutex mMutex;
  std::condition_variable mWake;
  bool mStop = false;
  std::thread mDrawer;
};

// From now on a progress line may be drawn: the process's role allows it
// (ProcessRole::Begin, for a command); no other role's process draws one.
void AllowProgressLines() noexcept;

// Clears the progress line from the terminal when one is drawn, so that an
// error does not stand after it; safe in a signal handler.
void ClearProgressLine() noexcept;

// Thousands separated by commas: 1,000,000.
std::string Grouped(uint64_t number);

}  // namespace standin
