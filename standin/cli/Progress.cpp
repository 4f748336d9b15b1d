#include "Progress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Console.h"

namespace standin {

namespace {

constexpr auto kRedraw = std::chrono::milliseconds(250);
constexpr double kPaceFrom = 0.01;

// The width of the line on the terminal now, 0 for none. One per process:
// one line is drawn at a time, and a signal handler may clear it.
std::atomic<std::size_t> sShownWidth{0};
static_assert(std::atomic<std::size_t>::is_always_lock_free);
// Whether the process's role draws progress lines at all.
std::atomic<bool> sAllowed{false};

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

void AllowProgressLines() noexcept {
  sAllowed = true;
}

void ClearProgressLine() noexcept {
  const std::size_t width = sShownWidth.exchange(0);
  if (width == 0) {
    return;
  }
  // Written at once, without allocating: "\r", blanks over the line, "\r".
  char blank[512];
  const std::size_t count = std::min(width, sizeof blank - 2);
  blank[0] = '\r';
  std::memset(blank + 1, ' ', count);
  blank[count + 1] = '\r';
  (void)WriteToDescriptor(2, blank, count + 2);
}

// Too wide a line loses whole phrases from its end (", about 0:05 left",
// ", 0:10 elapsed", " (25% of the work)"), and if its first is too wide
// still, whole words: never part of a word or a number, which would read
// as another.
std::string ProgressLine::Fitted(const std::string &text, std::size_t columns) {
  const std::size_t room = columns > 1 ? columns - 1 : 0;
  if (text.size() <= room) {
    return text;
  }
  std::size_t phrase = 0;  // the longest start that ends with a phrase
  std::size_t words = 0;   // and with a word
  for (std::size_t at = 1; at <= room; ++at) {
    if (text[at] != ' ') {
      continue;
    }
    const bool comma = text[at - 1] == ',';
    words = comma ? at - 1 : at;
    if (comma || (at + 1 < text.size() && text[at + 1] == '(')) {
      phrase = words;
    }
  }
  return text.substr(0, phrase > 0 ? phrase : words);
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
  if (!shown || !sAllowed.load() || !ErrorIsTerminal()) {
    return;
  }
  Interruptible(true);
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
    Interruptible(false);
  }
}

// While the line is drawn, an interrupt clears it before the program ends.
void ProgressLine::Interruptible(bool on) {
  RunOnInterrupt(ClearProgressLine, on);
}

void ProgressLine::Add(std::size_t bins, uint64_t work) {
  mBins += bins;
  mWork += work;
}

// Redraws the line over the last one; the last call clears it, so that the
// report that follows stands alone.
void ProgressLine::Draw(bool last) {
  if (last) {
    ClearProgressLine();
    return;
  }
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - mStart).count();
  const std::string text =
      Fitted(Text(mBins.load(), mTotalBins, mWork.load(), mTotalWork, elapsed), TerminalColumns());
  std::string line = "\r" + text;
  const std::size_t shown = sShownWidth.exchange(text.size());
  if (shown > text.size()) {
    line.append(shown - text.size(), ' ');
  }
  // Through the writer of messages, which on Windows writes to a console
  // as it must.
  for (std::size_t at = 0; at < line.size();) {
    const long long written = WriteToDescriptor(2, line.data() + at, line.size() - at);
    if (written <= 0) {
      break;
    }
    at += static_cast<std::size_t>(written);
  }
}

}  // namespace standin
