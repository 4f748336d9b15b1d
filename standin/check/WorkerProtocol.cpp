/*
 * Writes and reads the text that passes between the checking process and its workers. TaskHead
 * builds a task up to the size of the show, whose bytes the caller sends after it, and ReadTask
 * takes the same parts in the same order. A worker answers with progress lines, then ResultText's
 * count, findings and cue answers. ResultReader cuts that output into lines as it comes, holds
 * each against the task given, and hands its results over in Finish only when they are complete.
 */
#include "WorkerProtocol.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>
#include <sstream>
#include <string_view>

#include "BinsFile.h"
#include "Quoting.h"
#include "WorkerInput.h"

namespace standin {

namespace {

using worker::CountedBytes;

// ReadTask accepts only a first line equal to this one, so a change to the format that also
// changes this text makes the two sides refuse each other at once.
constexpr std::string_view kHeader = "tarvock check worker 1";
// The first word of each line kind, the blank after it included.
constexpr std::string_view kModule = "module ";
constexpr std::string_view kContents = "contents ";
constexpr std::string_view kSettings = "settings ";
constexpr std::string_view kHang = "hang ";
constexpr std::string_view kCues = "cues ";
constexpr std::string_view kShow = "show ";
constexpr std::string_view kProgress = "progress ";
constexpr std::string_view kChecked = "checked ";
constexpr std::string_view kFinding = "finding ";
constexpr std::string_view kCue = "cue ";

constexpr auto kProgressInterval = std::chrono::milliseconds(200);
// How much of a line that is not the protocol's a message shows.
constexpr std::size_t kLineShown = 80;

// A line as a message shows it: escaped, and cut short when long.
std::string LineShown(const std::string &line) {
  // The cut is made before the escaping, so it cannot split an escape; the text shown may
  // therefore be longer than the limit.
  return line.size() <= kLineShown ? ShowName(line) : ShowName(line.substr(0, kLineShown)) + "...";
}

// The task's cues, size bytes of a cue list.
bool ReadCues(InputReader &in, std::size_t size, std::vector<std::string> &cues,
              std::string &error) {
  CountedBytes bytes(in, size);
  std::istream list(&bytes);
  auto read = ParseNameList(list, "the worker's cues", error);
  // Bytes still counted but no more to read means the input ended early. The parser's message is
  // dropped then, and the empty error tells ReadTask to give its own. A list that is whole but
  // wrong keeps the parser's message.
  if (!bytes.Whole() && list.rdbuf()->sgetc() == std::char_traits<char>::eof()) {
    error.clear();
    return false;
  }
  if (!read) {
    return false;
  }
  cues = std::move(*read);
  return true;
}

// The range of a task that checks no bin.
bool IsNoBins(const CheckSettings &settings) {
  // The only range allowed to end before it begins: a task of cues alone carries it, and
  // BinsInRange makes it 0 bins.
  return settings.mFirstBin == 1 && settings.mLastBin == 0;
}

bool ReadSettings(InputReader &in, CheckSettings &settings) {
  std::string line;
  int delimited = 0;
  int delimiter = 0;
  int media = 0;
  if (!in.Line(line) ||
      !ParseLine(line, kSettings, delimited, delimiter, media, settings.mFirstBin,
                 settings.mLastBin) ||
      delimited > 1 || delimiter < 1 || delimiter > 255 || media < 1 || settings.mFirstBin < 1 ||
      (settings.mLastBin < settings.mFirstBin && !IsNoBins(settings))) {
    return false;
  }
  settings.mDelimited = delimited != 0;
  settings.mDelimiter = static_cast<char>(delimiter);
  settings.mMedia = {media};
  return true;
}

// The bins a task's range covers in a media type of count bins.
std::size_t BinsInRange(const CheckSettings &task, std::size_t count) {
  // The open end INT32_MAX is cut to the bins there are: 201 to INT32_MAX of 450 gives 450 - 201 +
  // 1 = 250. The comparison comes before the subtraction because the values are unsigned.
  const auto last = std::min<std::size_t>(count, static_cast<std::size_t>(task.mLastBin));
  const auto first = static_cast<std::size_t>(task.mFirstBin);
  return last >= first ? last - first + 1 : 0;
}

// A bin is shadowed by an earlier bin, and unreachable when its text
// selects none or a later one.
bool WinnerFits(FindingKind kind, int32_t bin, int32_t winner) {
  // A winner equal to the bin itself fits neither of the first two kinds, since such a bin answers
  // to its own text. The other two kinds put no condition on the winner.
  switch (kind) {
    case FindingKind::kShadowed:
      return winner >= 1 && winner < bin;
    case FindingKind::kUnreachable:
      return winner == 0 || winner > bin;
    case FindingKind::kNoDelimiter:
    case FindingKind::kEmptyHead:
      break;
  }
  return true;
}

}  // namespace

std::string TaskHead(const WorkerTask &task, std::size_t showSize) {
  const CheckSettings &settings = task.mSettings;
  std::string text(kHeader);
  text += "\n";
  // The path goes by its length, so a line break within it does no harm. The line end after it is
  // read back as an empty line, which shows that the length was right.
  text += std::string(kModule) + std::to_string(task.mModulePath.size()) + "\n" + task.mModulePath +
          "\n";
  text += std::string(kContents) + std::to_string(task.mModuleFile.mSize) + " " +
          std::to_string(task.mModuleFile.mHash) + "\n";
  text += std::string(kSettings) + std::to_string(settings.mDelimited ? 1 : 0) + " " +
          std::to_string(static_cast<unsigned char>(settings.mDelimiter)) + " " +
          std::to_string(settings.mMedia.empty() ? 0 : settings.mMedia.front()) + " " +
          std::to_string(settings.mFirstBin) + " " + std::to_string(settings.mLastBin) + "\n";
  text += std::string(kHang) + std::to_string(task.mHangAfter) + "\n";
  // The cues line is left out when there are none, so ReadTask must accept a show line in its
  // place.
  if (!task.mCues.empty()) {
    const std::string cues = WriteNameList(task.mCues);
    text += std::string(kCues) + std::to_string(cues.size()) + "\n" + cues;
  }
  return text + std::string(kShow) + std::to_string(showSize) + "\n";
}

bool ReadTask(const InputSource &source, WorkerTask &task, std::string &error) {
  InputReader in(source);
  std::string line;
  const auto fail = [&error](const char *why) {
    error = std::string("the input is not a check worker's task: ") + why;
    return false;
  };
  if (!in.Line(line) || line != kHeader) {
    return fail("no header");
  }
  if (!ReadCounted(in, kModule, task.mModulePath) || !in.Line(line) || !line.empty()) {
    return fail("no module path");
  }
  if (!in.Line(line) ||
      !ParseLine(line, kContents, task.mModuleFile.mSize, task.mModuleFile.mHash)) {
    return fail("no module contents");
  }
  if (!ReadSettings(in, task.mSettings)) {
    return fail("no settings");
  }
  if (!in.Line(line) || !ParseLine(line, kHang, task.mHangAfter) || task.mHangAfter < 1) {
    return fail("no hang limit");
  }
  std::size_t size = 0;
  if (!in.Line(line)) {
    return fail("no show");
  }
  if (ParseLine(line, kCues, size)) {
    if (!ReadCues(in, size, task.mCues, error)) {
      // An empty error means the cues were cut short; otherwise the parser has already said what
      // is wrong.
      return error.empty() ? fail("no cues") : false;
    }
    if (!in.Line(line)) {
      return fail("no show");
    }
  }
  if (!ParseLine(line, kShow, size)) {
    return fail("no show");
  }
  CountedBytes showBytes(in, size);
  std::istream show(&showBytes);
  auto bins = ParseBins(show, "the worker's show", {}, error);
  // The rest of a show cut short is never read: the task is not whole.
  if (!showBytes.Whole() && show.rdbuf()->sgetc() == std::char_traits<char>::eof()) {
    return fail("no show");
  }
  if (!bins) {
    return false;
  }
  task.mBins = std::move(*bins);
  task.mBins.mLines.clear();  // a worker names no line: the parent does
  error.clear();
  return true;
}

// Neither bin texts nor cues are sent back, since the reader holds both. Answers are matched to
// cues by position alone, so their order here must be the order of the task's cues.
std::string ResultText(const CheckReport &report) {
  std::ostringstream lines;
  lines << kChecked << report.mBinsChecked << "\n";
  for (const Finding &f : report.mFindings) {
    lines << kFinding << static_cast<int>(f.mKind) << " " << f.mMedia << " " << f.mBin << " "
          << f.mWinner << "\n";
  }
  for (const CueAnswer &cue : report.mCues) {
    lines << kCue << cue.mDelimitedBin << " " << cue.mPrefixBin << "\n";
  }
  return lines.str();
}

ProgressSink WorkerProgress(std::ostream &out) {
  // The state is held by shared pointers because a std::function may be copied, and every copy
  // must add to the same sums. The stream is held by reference and must outlive the sink.
  auto last = std::make_shared<std::chrono::steady_clock::time_point>();
  auto bins = std::make_shared<std::size_t>(0);
  auto work = std::make_shared<uint64_t>(0);
  return [&out, last, bins, work](std::size_t moreBins, uint64_t moreWork) {
    *bins += moreBins;
    *work += moreWork;
    const auto now = std::chrono::steady_clock::now();
    // Work reported within the interval is added up and goes out with a later line. If a line was
    // written at 0 ms, a call at 100 ms only adds, and one at 250 ms writes the sums of both.
    if (now - *last >= kProgressInterval) {
      out << kProgress << *bins << " " << *work << "\n" << std::flush;
      *last = now;
      *bins = *work = 0;
    }
  };
}

ResultReader::ResultReader(const std::vector<std::string> &bins, const CheckSettings &task,
                           ProgressSink progress, std::vector<std::string> cues)
    : mBins(bins), mTask(task), mProgress(std::move(progress)), mCues(std::move(cues)) {}

bool ResultReader::Add(const std::string &chunk) {
  // A chunk may end anywhere, so an unfinished line waits for the next one: "checked 5" and then
  // "00\nfind" give the line "checked 500" and leave "find" pending.
  mPending += chunk;
  std::size_t start = 0;
  for (std::size_t end = mPending.find('\n'); end != std::string::npos && mError.empty();
       end = mPending.find('\n', start)) {
    Line(mPending.substr(start, end - start));
    start = end + 1;
  }
  mPending.erase(0, start);
  return mError.empty();
}

// Keeps the order of the results: progress only before the count, findings after it and before the
// first cue answer, cue answers last. A line out of its place is refused like an unknown one. A
// worker's own failure is not an error here; Finish reports it.
bool ResultReader::Line(const std::string &line) {
  // The worker ends after its failure: nothing it wrote after counts.
  if (mFailure) {
    return true;
  }
  constexpr std::string_view failed = kChildFailed;
  if (line.size() > failed.size() && line.compare(0, failed.size(), failed) == 0) {
    mFailure = line.substr(failed.size());
    return true;
  }
  std::size_t bins = 0;
  uint64_t work = 0;
  if (!mCounted && ParseLine(line, kProgress, bins, work)) {
    if (mProgress) {
      mProgress(bins, work);
    }
    return true;
  }
  if (!mCounted && ParseLine(line, kChecked, mChecked)) {
    mCounted = true;
    return true;
  }
  if (mCounted && mAnswers.empty() && line.substr(0, kFinding.size()) == kFinding) {
    return Found(line);
  }
  if (mCounted && line.substr(0, kCue.size()) == kCue) {
    return Answered(line);
  }
  mError = "a worker wrote " + LineShown(line) + ", which is not a line of its results";
  return false;
}

bool ResultReader::Found(const std::string &line) {
  int kind = 0;
  Finding f{};
  const auto count = static_cast<int64_t>(mBins.size());
  // For a task of cues alone this is 0, so every finding is refused as outside its bins.
  const int64_t last = std::min<int64_t>(count, mTask.mLastBin);
  if (!ParseLine(line, kFinding, kind, f.mMedia, f.mBin, f.mWinner) ||
      kind > static_cast<int>(FindingKind::kEmptyHead) || f.mMedia != mTask.mMedia.front() ||
      !WinnerFits(static_cast<FindingKind>(kind), f.mBin, f.mWinner)) {
    mError = "a worker wrote " + LineShown(line) + ", which is not a finding of its task";
    return false;
  }
  // This must come before the text is looked up: it keeps the index into mBins within the names
  // held.
  if (f.mBin < mTask.mFirstBin || f.mBin > last) {
    mError = "a worker reported bin " + std::to_string(f.mBin) + ", outside its bins " +
             std::to_string(mTask.mFirstBin) + " to " + std::to_string(last);
    return false;
  }
  if (f.mWinner > count) {
    mError = "a worker reported bin " + std::to_string(f.mWinner) + " published for bin " +
             std::to_string(f.mBin) + ", but the show holds " + std::to_string(count) +
             " bins of its media type";
    return false;
  }
  f.mKind = static_cast<FindingKind>(kind);
  f.mText =
      OwnText(mBins[static_cast<std::size_t>(f.mBin) - 1], mTask.mDelimited, mTask.mDelimiter);
  mFindings.push_back(std::move(f));
  return true;
}

bool ResultReader::Answered(const std::string &line) {
  CueAnswer answer{{}, mTask.mMedia.front()};
  if (!ParseLine(line, kCue, answer.mDelimitedBin, answer.mPrefixBin)) {
    mError = "a worker wrote " + LineShown(line) + ", which is not a cue's answer";
    return false;
  }
  // Tested before mCues is indexed, since the number of answers so far is the position of the cue
  // this line belongs to.
  if (mAnswers.size() == mCues.size()) {
    mError =
        "a worker answered more than the " + std::to_string(mCues.size()) + " cues it was given";
    return false;
  }
  const auto count = static_cast<int64_t>(mBins.size());
  // One test of the larger number covers both modes, and 0, for no match, passes.
  if (std::max(answer.mDelimitedBin, answer.mPrefixBin) > count) {
    mError = "a worker reported bin " +
             std::to_string(std::max(answer.mDelimitedBin, answer.mPrefixBin)) +
             " published for cue " + ShowName(mCues[mAnswers.size()]) + ", but the show holds " +
             std::to_string(count) + " bins of its media type";
    return false;
  }
  answer.mCue = mCues[mAnswers.size()];
  mAnswers.push_back(std::move(answer));
  return true;
}

bool ResultReader::Finish(CheckReport &report, std::string &error) {
  const std::size_t expected = BinsInRange(mTask, mBins.size());
  // The order picks the message nearest the cause. A wrong line comes first, then the failure the
  // worker told of, as a worker that failed will often lack its count or answers too.
  if (mError.empty() && mFailure) {
    mError = *mFailure;
  } else if (mError.empty() && !mPending.empty()) {
    mError = "a worker's output ends within a line: " + LineShown(mPending);
  } else if (mError.empty() && !mCounted) {
    mError = "a worker ended without its results";
  } else if (mError.empty() && mChecked != expected) {
    mError = "a worker checked " + std::to_string(mChecked) + " bins of the " +
             std::to_string(expected) + " it was given";
  } else if (mError.empty() && mAnswers.size() != mCues.size()) {
    mError = "a worker answered " + std::to_string(mAnswers.size()) + " cues of the " +
             std::to_string(mCues.size()) + " it was given";
  }
  if (!mError.empty()) {
    error = mError;
    return false;
  }
  // Results are added to what the report holds, and only after every test has passed, so a failure
  // leaves the report as it was.
  report.mBinsChecked += mChecked;
  report.mFindings.insert(report.mFindings.end(), mFindings.begin(), mFindings.end());
  report.mCues.insert(report.mCues.end(), mAnswers.begin(), mAnswers.end());
  return true;
}

}  // namespace standin
