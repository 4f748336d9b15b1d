#include "Progress.h"

#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace standin {

namespace {

constexpr auto kRedraw = std::chrono::milliseconds(250);
constexpr double kPaceFrom = 0.01;

bool ErrorIsTerminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

// Whole seconds as H:MM:SS, or M:SS under an hour.
std::string Clock(double seconds) {
  const auto whole = static_cast<long long>(seconds < 0 ? 0 : seconds + 0.5);
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  }
  return text;
}

}  // namespace

// Built front to back, a comma before each group of three digits from the
// right: inserting into the digits instead trips GCC 12's -Wrestrict at -O3.
std::string Grouped(uint64_t number) {
  const std::string digits = std::to_string(number);
  std::string grouped;
  grouped.reserve(digits.size() + digits.size() / 3);
  for (std::size_t at = 0; at < digits.size(); ++at) {
    if (at != 0 && (digits.size() - at) % 3 == 0) {
      grouped += ',';
    }
    grouped += digits[at];
  }
  return grouped;
}

std::string ProgressLine::Text(std::size_t bins, std::size_t totalBins, uint64_t work,
                               uint64_t totalWork, double elapsed) {
  const double done =
      totalWork == 0 ? 1.0 : static_cast<double>(work) / static_cast<double>(totalWork);
  std::string text = "checked " + Grouped(bins) + " of " + Grouped(totalBins) + " bins (" +
                     std::to_string(static_cast<int>(done * 100)) + "% of the work), " +
                     Clock(elapsed) + " elapsed";
  // The work left goes at the pace of the work done so far, once there is
  // enough of it to set a pace.
  if (done >= kPaceFrom) {
    text += ", about " + Clock(elapsed * (1 - done) / done) + " left";
  }
  return text;
}

ProgressLine::ProgressLine(std::size_t totalBins, uint64_t totalWork, bool shown)
    : mTotalBins(totalBins), mTotalWork(totalWork), mStart(std::chrono::steady_clock::now()) {
  if (!shown || !ErrorIsTerminal()) {
    return;
  }
  mDrawer = std::thread([this] {
    std::unique_lock<std::mutex> lock(mMutex);
    while (!mWake.wait_for(lock, kRedraw, [this] { return mStop; })) {
      Draw(false);
    }
    Draw(true);
  });
}

ProgressLine::~ProgressLine() {
  if (mDrawer.joinable()) {
    {
      const std::lock_guard<std::mutex> lock(mMutex);
      mStop = true;
    }
    mWake.notify_one();
    mDrawer.join();
  }
}

void ProgressLine::Add(std::size_t bins, uint64_t work) {
  mBins += bins;
  mWork += work;
}

// Redraws the line over the last one; the last call clears it, so that the
// report that follows stands alone.
void ProgressLine::Draw(bool last) {
  if (last && mDrawn == 0) {
    return;
  }
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - mStart).count();
  const std::string text =
      last ? std::string() : Text(mBins.load(), mTotalBins, mWork.load(), mTotalWork, elapsed);
  std::string line = "\r" + text;
  if (mDrawn > text.size()) {
    line.append(mDrawn - text.size(), ' ');
  }
  line += last ? "\r" : "";
  mDrawn = text.size();
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace standin
