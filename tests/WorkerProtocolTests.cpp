// The check's worker protocol on its own, without a process: a task read
// back as it was written, whatever its names and module path hold, and the
// malformed tasks and result lines each refused with its reason. The lines
// are written out here as the protocol spells them, not taken from its writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BinsFile.h"
#include "WorkerProtocol.h"

namespace {

using namespace std::string_literals;

// An input source over text, handing out at most step bytes a read.
standin::InputSource SourceOf(const std::string &text, std::size_t step) {
  // The captures of this lambda are const, so the read position sits behind a shared pointer. The
  // call can move it forward, and a copy of the source goes on from the same place instead of
  // starting the text again.
  auto at = std::make_shared<std::size_t>(0);
  return [text, step, at](char *buffer, std::size_t size) -> long long {
    // The least of the room in the buffer, the step and what is left of the text. Ten bytes with a
    // step of 7 come out as reads of 7, then 3, then 0, and the 0 repeats from then on as the end
    // of the input.
    const std::size_t count = std::min({size, step, text.size() - *at});
    std::copy_n(text.data() + *at, count, buffer);
    *at += count;
    return static_cast<long long>(count);
  };
}

// A name with every escape of a bins file and every reason to be quoted,
// beside bytes that are not text.
const std::vector<std::string> kAwkwardNames = {
    "10:Thunder", "",         "  lead",      "trail ",      "tab\there", "cr\ralone",
    "lf\nname",   "crlf\r\n", "back\\slash", "quote\"d",    "\"opens",   "#hash",
    "[bracket",   "\\",       "caf\xc3\xa9", "\x1b[31mred", "\xff\xfe",  "end\\"};

// Writes one task with values at the edges of what each field can hold, then reads the same bytes
// back in pieces of several sizes. Each field is compared, so a field added to the task needs a
// value here and a comparison in the loop below.
TEST(WorkerProtocol, ATaskReadsBackAsItWasWritten) {
  standin::Bins show;
  show.mByMedia[1] = kAwkwardNames;
  show.mByMedia[2] = {"10:Rain"};
  // A media type with an empty list of names: the comparison of the whole of mByMedia at the end
  // covers it too, so the written show must not lose or invent names for it.
  show.mByMedia[5] = {};
  standin::CheckSettings settings;
  settings.mMedia = {1};
  settings.mDelimited = false;
  // Where char is signed this is a negative value, while the settings line spells the delimiter as
  // a character code from 1 to 255 (58 for a colon). The conversion must give back the same char
  // both ways.
  settings.mDelimiter = '\xff';
  settings.mFirstBin = 3;
  settings.mLastBin = 17;
  // A newline, double quotes and a backslash inside the path: neither the end of a line nor a
  // quote can tell where it ends. The task gives the path's length in bytes before it, as in
  // "module 9" followed by the nine bytes of "tarvock.x".
  const std::string modulePath = "/tmp/odd\nfolder/with \"quotes\"\\/tarvock.so";
  const std::string showText = standin::WriteBins(show, {});
  standin::WorkerTask given;
  given.mModulePath = modulePath;
  // The hash is the largest 64-bit unsigned value, which a signed or narrower number on the way
  // would change. The next number up is refused as malformed in the test below.
  given.mModuleFile = {123456, 18446744073709551615ULL};
  given.mSettings = settings;
  given.mHangAfter = 17;
  // TaskHead writes all that comes before the show's text and ends with that text's size. The size
  // passed must be the byte count of exactly what is appended here, or the reader would look for
  // the show's end in the wrong place.
  const std::string text = standin::TaskHead(given, showText.size()) + showText;
  // Read whole, and a byte at a time, as a pipe may hand it over.
  for (const std::size_t step : {std::size_t{1} << 20, std::size_t{1}, std::size_t{7}}) {
    // A new task for each step, so that a value read in an earlier round cannot stand in for one
    // that this round failed to set.
    standin::WorkerTask task;
    std::string error;
    ASSERT_TRUE(standin::ReadTask(SourceOf(text, step), task, error)) << step << ": " << error;
    EXPECT_EQ(task.mModulePath, modulePath);
    EXPECT_EQ(task.mModuleFile.mSize, 123456U);
    EXPECT_EQ(task.mModuleFile.mHash, 18446744073709551615ULL);
    EXPECT_EQ(task.mSettings.mMedia, std::vector<int>{1});
    EXPECT_FALSE(task.mSettings.mDelimited);
    EXPECT_EQ(task.mSettings.mDelimiter, '\xff');
    EXPECT_EQ(task.mSettings.mFirstBin, 3);
    EXPECT_EQ(task.mSettings.mLastBin, 17);
    EXPECT_EQ(task.mHangAfter, 17);
    EXPECT_EQ(task.mBins.mByMedia, show.mByMedia);
  }
}

// The parts of a task have a fixed order: header, module path, module contents, settings, hang
// limit, show. Each case keeps the parts before the bad one intact, and the reason names the first
// part that could not be read. Numbers have one spelling: a sign, a leading zero, a second space
// or a trailing space is refused.
TEST(WorkerProtocol, AMalformedTaskIsRefusedWithItsReason) {
  const std::string header = "tarvock check worker 1\n";
  // The module's path, then the size and hash of its contents.
  const std::string path = "module 9\ntarvock.x\n";
  const std::string module = path + "contents 9 12345\n";
  // The settings and the hang limit after them.
  const std::string settings = "settings 1 58 1 1 10\nhang 5\n";
  // The size counts the line ends too: "[1]" and its newline are 4 bytes, "10:a" and its newline
  // 5, so 9 in all.
  const std::string show = "show 9\n[1]\n10:a\n";
  // Starts the reasons for a task whose framing is broken. A show that arrives complete but cannot
  // be parsed is reported differently, with the line inside the show: "the worker's show:2" is the
  // second line of the show's text, not of the task.
  const std::string notTask = "the input is not a check worker's task: ";
  // The settings line holds the delimited flag (0 or 1), the delimiter's code, the media type, the
  // first bin and the last bin. So "1 58 1 5 4" fails because the last bin comes before the first,
  // and "1 58 1 1 2147483648" because the last bin is one more than a 32-bit int holds.
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", notTask + "no header"},
      {"tarvock check worker 2\n" + module + settings + show, notTask + "no header"},
      {"tarvock check worker 1", notTask + "no header"},
      {header, notTask + "no module path"},
      {header + "module 9\ntarvock", notTask + "no module path"},
      {header + "module 9\ntarvock.x", notTask + "no module path"},
      {header + "module 9\ntarvock.xy\n", notTask + "no module path"},
      {header + "module -9\ntarvock.x\n", notTask + "no module path"},
      {header + "module +9\ntarvock.x\n", notTask + "no module path"},
      {header + "module 09\ntarvock.x\n", notTask + "no module path"},
      {header + "module  9\ntarvock.x\n", notTask + "no module path"},
      {header + "module 99999999999999999999999\n", notTask + "no module path"},
      {header + "path 9\ntarvock.x\n", notTask + "no module path"},
      {header + path, notTask + "no module contents"},
      {header + path + "contents 9\n", notTask + "no module contents"},
      {header + path + "contents 9 -1\n", notTask + "no module contents"},
      {header + path + "contents 9 18446744073709551616\n", notTask + "no module contents"},
      {header + path + "contents 9 1 \n", notTask + "no module contents"},
      {header + path + "content 9 1\n", notTask + "no module contents"},
      {header + path + "settings 1 58 1 1 10\n", notTask + "no module contents"},
      {header + module, notTask + "no settings"},
      {header + module + "settings 1 58 1 1\n", notTask + "no settings"},
      {header + module + "settings 1 58 1 1 10 11\n", notTask + "no settings"},
      {header + module + "settings 1 58 1 1 10 \n", notTask + "no settings"},
      {header + module + "settings 1 58 1 1  10\n", notTask + "no settings"},
      {header + module + "settings 1 58 1 1 10", notTask + "no settings"},
      {header + module + "settings 2 58 1 1 10\n", notTask + "no settings"},
      {header + module + "settings 1 0 1 1 10\n", notTask + "no settings"},
      {header + module + "settings 1 256 1 1 10\n", notTask + "no settings"},
      {header + module + "settings 1 58 0 1 10\n", notTask + "no settings"},
      {header + module + "settings 1 58 1 0 10\n", notTask + "no settings"},
      {header + module + "settings 1 58 1 5 4\n", notTask + "no settings"},
      {header + module + "settings 1 58 1 1 2147483648\n", notTask + "no settings"},
      {header + module + "settings 1 58 1 -1 10\n", notTask + "no settings"},
      {header + module + "options 1 58 1 1 10\n", notTask + "no settings"},
      {header + module + "settings 1 58 1 1 10\n", notTask + "no hang limit"},
      {header + module + "settings 1 58 1 1 10\nhang 0\n", notTask + "no hang limit"},
      {header + module + "settings 1 58 1 1 10\nhang -5\n", notTask + "no hang limit"},
      {header + module + "settings 1 58 1 1 10\nhang 5 5\n", notTask + "no hang limit"},
      {header + module + "settings 1 58 1 1 10\nshow 9\n[1]\n10:a\n", notTask + "no hang limit"},
      {header + module + settings, notTask + "no show"},
      {header + module + settings + "show 8\n[1]\n10", notTask + "no show"},
      {header + module + settings + "shows 9\n[1]\n10:a\n", notTask + "no show"},
      {header + module + settings + "show 7\n[1]\n\"a\n",
       "the worker's show:2: the closing double quote is missing"},
      {header + module + settings + "show 6\n[9]\na\n", "the worker's show:1: unknown media"},
  };
  for (const auto &c : cases) {
    standin::WorkerTask task;
    std::string error;
    // Three bytes a read splits keywords, numbers and line ends between reads, so a refusal cannot
    // depend on a line arriving in one piece.
    EXPECT_FALSE(standin::ReadTask(SourceOf(c.text, 3), task, error)) << c.text;
    // Compares only as much of the message as the case spells out; a message shorter than that
    // still fails.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.text;
  }
}

// The names of a media type of ten bins; the task checks bins 3 to 8 in
// delimited mode.
const std::vector<std::string> kTen = {"1:a", "2:b", "2:c", "4:d", "5:e",
                                       "6:f", "7:g", "8:h", "9:i", "10:j"};

// Bins 3 to 8, both included, are the 6 bins that a worker must say it checked. The names hold
// bins on either side of the range, so a finding for bin 2 or 9 names a bin that exists but is not
// this worker's.
standin::CheckSettings TaskSettings() {
  standin::CheckSettings task;
  task.mMedia = {1};
  task.mDelimited = true;
  task.mDelimiter = ':';
  task.mFirstBin = 3;
  task.mLastBin = 8;
  return task;
}

// Feeds a full set of valid results in pieces of different sizes: the reader has to join pieces
// into lines, and the progress, the findings and the count must come out the same however the text
// was cut.
TEST(WorkerProtocol, ResultLinesGiveTheFindingsAndTheProgress) {
  // A finding line holds its kind, media type, bin and winner: "finding 0 1 3 2" is a shadowed bin
  // 3 of media type 1, won by bin 2. The progress lines are amounts since the line before, so they
  // sum to 2 + 4 = 6 bins and 7 + 26 = 33 of work.
  const std::string output =
      "progress 2 7\nprogress 4 26\nchecked 6\nfinding 0 1 3 2\nfinding 1 1 6 0\n"
      "finding 2 1 7 7\nfinding 3 1 8 10\nfinding 1 1 8 10\n";
  for (const std::size_t step : {output.size(), std::size_t{1}, std::size_t{5}}) {
    std::size_t bins = 0;
    uint64_t work = 0;
    standin::ResultReader reader(kTen, TaskSettings(), [&](std::size_t b, uint64_t w) {
      bins += b;
      work += w;
    });
    for (std::size_t at = 0; at < output.size(); at += step) {
      // The last piece may be shorter than step, as substr stops at the end of the text. Every
      // piece must be accepted, including those that end in the middle of a line.
      ASSERT_TRUE(reader.Add(output.substr(at, step))) << step;
    }
    standin::CheckReport report;
    report.mBinsChecked = 100;  // added to
    std::string error;
    ASSERT_TRUE(reader.Finish(report, error)) << error;
    EXPECT_EQ(bins, 6U);
    EXPECT_EQ(work, 33U);
    // The 100 already in the report plus the 6 of this worker: Finish adds, so that several
    // workers' results can go into one report.
    EXPECT_EQ(report.mBinsChecked, 106U);
    ASSERT_EQ(report.mFindings.size(), 5U);
    const auto &shadowed = report.mFindings[0];
    EXPECT_EQ(shadowed.mKind, standin::FindingKind::kShadowed);
    EXPECT_EQ(shadowed.mMedia, 1);
    EXPECT_EQ(shadowed.mBin, 3);
    EXPECT_EQ(shadowed.mWinner, 2);
    EXPECT_EQ(shadowed.mText, "2");  // the head of "2:c", from the parent's own names
    EXPECT_EQ(report.mFindings[1].mKind, standin::FindingKind::kUnreachable);
    // Bin 6 is "6:f", and the text is what comes before the delimiter. The line carries bin
    // numbers alone, so the text is looked up in the names given to the reader.
    EXPECT_EQ(report.mFindings[1].mText, "6");
    EXPECT_EQ(report.mFindings[2].mKind, standin::FindingKind::kNoDelimiter);
    EXPECT_EQ(report.mFindings[3].mKind, standin::FindingKind::kEmptyHead);
    // Bin 10 is the last of the show and so the highest winner allowed, though it lies outside the
    // task's own range: the range limits the bin a finding is about, not the bin that wins.
    EXPECT_EQ(report.mFindings[4].mWinner, 10);
  }
}

// A range that runs past the show's end covers the bins it holds.
TEST(WorkerProtocol, ARangePastTheEndOwesTheBinsItCovers) {
  standin::CheckSettings task = TaskSettings();
  // The range now ends far beyond the ten names. The bins owed are 3 to 10, which is 10 - 3 + 1 =
  // 8, and a finding for bin 10 is within the range.
  task.mLastBin = INT32_MAX;
  standin::ResultReader reader(kTen, task, {});
  standin::CheckReport report;
  std::string error;
  ASSERT_TRUE(reader.Add("checked 8\nfinding 1 1 10 0\n"));
  EXPECT_TRUE(reader.Finish(report, error)) << error;
  EXPECT_EQ(report.mBinsChecked, 8U);
}

// A worker's progress lines tell each bin once at most: what a line told is
// not told again by the next, so that the lines never add up to more bins
// (or work) than the worker was handed, whatever it later says it checked.
TEST(WorkerProtocol, ProgressLinesTellEachBinOnceAtMost) {
  std::ostringstream out;
  const standin::ProgressSink sink = standin::WorkerProgress(out);
  // Counts the bins given to the sink, the upper limit for the sum of what its lines tell.
  std::size_t handed = 0;
  std::vector<std::string> lines;
  // The sink writes a few times a second: bins are handed to it until it has
  // written three lines (the first at once), waiting between them.
  for (std::size_t calls = 0; lines.size() < 3 && calls < 1000; ++calls) {
    // One bin and 3 of work at each call, so a line that gathers any number of calls must show
    // work of exactly three times its bins.
    sink(1, 3);
    ++handed;
    // The stream is read again from its start each time, so the lines found in the last round are
    // dropped first or they would be counted twice.
    lines.clear();
    std::istringstream written(out.str());
    for (std::string line; std::getline(written, line);) {
      lines.push_back(line);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(lines.size(), 3U) << out.str();
  EXPECT_EQ(lines[0], "progress 1 3");
  std::size_t toldBins = 0;
  uint64_t toldWork = 0;
  for (const std::string &line : lines) {
    std::istringstream fields(line);
    std::string word;
    std::size_t bins = 0;
    uint64_t work = 0;
    // Reading the last number reaches the end of the stream only if nothing follows it, so eof
    // also refuses a trailing space or an extra field.
    ASSERT_TRUE(fields >> word >> bins >> work && word == "progress" && fields.eof()) << line;
    EXPECT_EQ(work, 3 * bins) << line;
    toldBins += bins;
    toldWork += work;
  }
  // At most, not equal, as bins handed over since the last line may not be told yet. Running
  // totals would break this: lines of 1, 10 and 20 would sum to 31 for 20 bins handed over.
  EXPECT_LE(toldBins, handed);
  EXPECT_LE(toldWork, 3 * handed);
}

// Results must come as any progress lines, one "checked" line with the right count, then findings.
// A line of the wrong form or in the wrong place is quoted in the message, with control characters
// escaped and the text cut to 80 characters followed by dots.
TEST(WorkerProtocol, MalformedResultLinesAreRefusedWithTheirReason) {
  const std::string notResults = ", which is not a line of its results";
  const std::string notFinding = ", which is not a finding of its task";
  const struct {
    std::string output;
    std::string error;  // the whole message
  } cases[] = {
      {"", "a worker ended without its results"},
      {"progress 6 33\n", "a worker ended without its results"},
      {"checked 6", "a worker's output ends within a line: \"checked 6\""},
      {"checked 6\nfinding 0 1 3 2", "a worker's output ends within a line: \"finding 0 1 3 2\""},
      {"checked 5\n", "a worker checked 5 bins of the 6 it was given"},
      {"checked 7\n", "a worker checked 7 bins of the 6 it was given"},
      {"checked 6\r\n", "a worker wrote \"checked 6\\r\"" + notResults},
      {"result 6\n", "a worker wrote \"result 6\"" + notResults},
      {"checked 6\nchecked 6\n", "a worker wrote \"checked 6\"" + notResults},
      {"finding 0 1 3 2\nchecked 6\n", "a worker wrote \"finding 0 1 3 2\"" + notResults},
      {"checked 6\nprogress 1 3\n", "a worker wrote \"progress 1 3\"" + notResults},
      {"progress 1\nchecked 6\n", "a worker wrote \"progress 1\"" + notResults},
      {"progress -1 3\nchecked 6\n", "a worker wrote \"progress -1 3\"" + notResults},
      {"checked 18446744073709551616\n",
       "a worker wrote \"checked 18446744073709551616\"" + notResults},
      {"checked 06\n", "a worker wrote \"checked 06\"" + notResults},
      {"checked 6\n\x1b[2J\n", "a worker wrote \"\\x1b[2J\"" + notResults},
      {"checked 6\n" + std::string(200, 'x') + "\n",
       "a worker wrote \"" + std::string(80, 'x') + "\"..." + notResults},
      {"checked 6\nfinding 0 1 3\n", "a worker wrote \"finding 0 1 3\"" + notFinding},
      {"checked 6\nfinding 0 1 3 2 \n", "a worker wrote \"finding 0 1 3 2 \"" + notFinding},
      {"checked 6\nfinding 4 1 3 2\n", "a worker wrote \"finding 4 1 3 2\"" + notFinding},
      {"checked 6\nfinding -1 1 3 2\n", "a worker wrote \"finding -1 1 3 2\"" + notFinding},
      {"checked 6\nfinding 0 2 3 2\n", "a worker wrote \"finding 0 2 3 2\"" + notFinding},
      {"checked 6\nfinding 0 1 -3 2\n", "a worker wrote \"finding 0 1 -3 2\"" + notFinding},
      {"checked 6\nfinding 0 1 3 -2\n", "a worker wrote \"finding 0 1 3 -2\"" + notFinding},
      {"checked 6\nfinding 0 1 3 2147483648\n",
       "a worker wrote \"finding 0 1 3 2147483648\"" + notFinding},
      // A shadowing bin comes before; an unreachable bin's text selects none or a later one.
      {"checked 6\nfinding 0 1 5 5\n", "a worker wrote \"finding 0 1 5 5\"" + notFinding},
      {"checked 6\nfinding 0 1 5 6\n", "a worker wrote \"finding 0 1 5 6\"" + notFinding},
      {"checked 6\nfinding 0 1 5 0\n", "a worker wrote \"finding 0 1 5 0\"" + notFinding},
      {"checked 6\nfinding 1 1 5 4\n", "a worker wrote \"finding 1 1 5 4\"" + notFinding},
      {"checked 6\nfinding 1 1 5 5\n", "a worker wrote \"finding 1 1 5 5\"" + notFinding},
      // Its own range only, and winners the show holds.
      {"checked 6\nfinding 1 1 2 0\n", "a worker reported bin 2, outside its bins 3 to 8"},
      {"checked 6\nfinding 1 1 9 0\n", "a worker reported bin 9, outside its bins 3 to 8"},
      {"checked 6\nfinding 1 1 5 11\n",
       "a worker reported bin 11 published for bin 5, but the show holds 10 bins of its media "
       "type"},
      {"checked 6\nfinding 2 1 5 1000000\n",
       "a worker reported bin 1000000 published for bin 5, but the show holds 10 bins of its "
       "media type"},
  };
  for (const auto &c : cases) {
    // The progress callback is empty, and the reader still has to take well-formed progress lines,
    // as in the case where they are all the worker wrote.
    standin::ResultReader reader(kTen, TaskSettings(), {});
    const bool added = reader.Add(c.output);
    standin::CheckReport report;
    std::string error;
    // Finish is called even after Add refused a line: the reader keeps that first reason and gives
    // it here.
    EXPECT_FALSE(reader.Finish(report, error)) << c.output;
    EXPECT_EQ(error, c.error) << c.output;
    // A refused result leaves the report untouched, even when the "checked" line was right and
    // only a later finding was wrong.
    EXPECT_TRUE(report.mFindings.empty() && report.mBinsChecked == 0) << c.output;
    // Add says so at once when a whole line was wrong.
    EXPECT_EQ(added,
              c.error.rfind("a worker wrote", 0) != 0 && c.error.rfind("a worker reported", 0) != 0)
        << c.output;
  }
}

}  // namespace

namespace {

// A task that answers cues alone: its cues read back as written, whatever
// they hold, and its range is the empty one.
TEST(WorkerProtocol, ACueTaskReadsBackItsCues) {
  standin::Bins show;
  show.mByMedia[1] = {"10:Thunder"};
  const std::string showText = standin::WriteBins(show, {});
  standin::WorkerTask given;
  given.mModulePath = "tarvock.so";
  given.mSettings.mMedia = {1};
  given.mSettings.mDelimited = true;
  given.mSettings.mDelimiter = ':';
  given.mSettings.mFirstBin = 1;
  // A last bin of 0 after a first bin of 1 covers 0 - 1 + 1 = 0 bins. It is the one range with its
  // end before its start that ReadTask accepts; 2 to 1 is refused below.
  given.mSettings.mLastBin = 0;
  // Cues go through the same quoting as names, so line ends, quotes and bytes that are not text
  // must come back unchanged here too.
  given.mCues = kAwkwardNames;
  const std::string text = standin::TaskHead(given, showText.size()) + showText;
  for (const std::size_t step : {std::size_t{1} << 20, std::size_t{1}, std::size_t{7}}) {
    standin::WorkerTask task;
    std::string error;
    ASSERT_TRUE(standin::ReadTask(SourceOf(text, step), task, error)) << step << ": " << error;
    EXPECT_EQ(task.mCues, kAwkwardNames);
    EXPECT_EQ(task.mSettings.mFirstBin, 1);
    EXPECT_EQ(task.mSettings.mLastBin, 0);
    EXPECT_EQ(task.mBins.mByMedia, show.mByMedia);
  }
  // Written as the protocol spells it; a cue list cut short or unreadable
  // is no task.
  const std::string head =
      "tarvock check worker 1\nmodule 9\ntarvock.x\ncontents 9 12345\nsettings 1 58 1 1 0\n"
      "hang 5\n";
  const std::string notTask = "the input is not a check worker's task: ";
  // The cue list is optional and stands between the hang limit and the show. A line there that is
  // not a proper "cues" line is taken for the show's, so "cues -5" gives "no show". The size 7 is
  // 3 bytes for "10" and its newline plus 4 for the quoted x and its newline; with 9, the list
  // swallows the "sh" of "show" and no show line is left.
  const struct {
    std::string text;
    bool read;
    std::string error;
  } cases[] = {
      {head + "cues 7\n10\n\"x\"\nshow 9\n[1]\n10:a\n", true, ""},
      {head + "cues 9\n10\n\"x\"\nshow 9\n[1]\n10:a\n", false, notTask + "no show"},
      {head + "cues 7\n10\n\"x\"\n", false, notTask + "no show"},
      {head + "cues 7\n10\n\"x\n", false, notTask + "no cues"},
      {head + "cues 5\n10\n\"x\nshow 9\n[1]\n10:a\n", false, "the worker's cues:2: the closing"},
      {head + "cues -5\n10\n\"x\"\nshow 9\n[1]\n10:a\n", false, notTask + "no show"},
      // The empty range is 1 0 alone.
      {"tarvock check worker 1\nmodule 9\ntarvock.x\ncontents 9 12345\nsettings 1 58 1 2 1\n",
       false, notTask + "no settings"},
  };
  for (const auto &c : cases) {
    standin::WorkerTask task;
    std::string error;
    EXPECT_EQ(standin::ReadTask(SourceOf(c.text, 3), task, error), c.read) << c.text;
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.text;
    if (c.read) {
      // The quotes belong to the spelling and are removed in reading, so the second cue is a bare
      // x.
      EXPECT_EQ(task.mCues, (std::vector<std::string>{"10", "x"}));
    }
  }
}

// A cue task's answers, one a cue in order after the findings, become the
// report's cue answers with the parent's own cue texts; what does not fit
// the task is refused.
TEST(WorkerProtocol, CueAnswersComeInOrderAndFitTheTask) {
  standin::CheckSettings task;
  task.mMedia = {1};
  task.mFirstBin = 1;
  task.mLastBin = 0;
  const std::vector<std::string> cues = {"2", "x", "10"};
  standin::ResultReader reader(kTen, task, {}, cues);
  // With an empty range the worker owes 0 bins but still writes "checked 0" before its answers.
  // Each answer gives the bin found in delimited mode, then the one found by prefix, with 0 for
  // none: the third cue gets bins 10 and 1.
  ASSERT_TRUE(reader.Add("progress 0 40\nchecked 0\ncue 2 2\ncue 0 0\ncue 10 1\n"));
  standin::CheckReport report;
  std::string error;
  ASSERT_TRUE(reader.Finish(report, error)) << error;
  ASSERT_EQ(report.mCues.size(), 3U);
  EXPECT_EQ(report.mCues[0].mCue, "2");
  EXPECT_EQ(report.mCues[0].mDelimitedBin, 2);
  EXPECT_EQ(report.mCues[1].mCue, "x");
  EXPECT_EQ(report.mCues[1].mPrefixBin, 0);
  EXPECT_EQ(report.mCues[2].mCue, "10");
  EXPECT_EQ(report.mCues[2].mDelimitedBin, 10);
  EXPECT_EQ(report.mCues[2].mPrefixBin, 1);
  // An answer line names no media type; the reader takes it from the task's settings.
  EXPECT_EQ(report.mCues[2].mMedia, 1);

  const struct {
    std::string output;
    std::string error;
  } cases[] = {
      {"checked 0\ncue 2 2\ncue 0 0\n", "a worker answered 2 cues of the 3 it was given"},
      {"checked 0\ncue 2 2\ncue 0 0\ncue 1 1\ncue 1 1\n",
       "a worker answered more than the 3 cues it was given"},
      {"checked 0\ncue 2 11\n",
       "a worker reported bin 11 published for cue \"2\", but the show holds 10 bins of its media "
       "type"},
      {"checked 0\ncue 2\n", "a worker wrote \"cue 2\", which is not a cue's answer"},
      {"checked 0\ncue -1 2\n", "a worker wrote \"cue -1 2\", which is not a cue's answer"},
      {"cue 2 2\nchecked 0\n", "a worker wrote \"cue 2 2\", which is not a line of its results"},
      {"checked 0\ncue 2 2\nfinding 1 1 5 0\n",
       "a worker wrote \"finding 1 1 5 0\", which is not a line of its results"},
  };
  for (const auto &c : cases) {
    standin::ResultReader bad(kTen, task, {}, cues);
    // The result of Add is not looked at, since some of these cases are refused at once and
    // others, such as two answers for three cues, only when Finish knows that no more will come.
    bad.Add(c.output);
    standin::CheckReport none;
    EXPECT_FALSE(bad.Finish(none, error)) << c.output;
    EXPECT_EQ(error, c.error) << c.output;
    EXPECT_TRUE(none.mCues.empty()) << c.output;
  }
}

// A worker's failure, said at any point of its results, is its reason,
// whatever came before it and whatever follows; a failure with no reason is
// no line of the protocol.
TEST(WorkerProtocol, AWorkersFailureIsTheReasonItSays) {
  // The text after "failed " is taken as it stands up to the end of the line, spaces and colons
  // included. An escaped newline in a reason stays a backslash and an n; it is not turned back
  // into a line end.
  const std::string crashed = "the module crashed: signal 11 (Segmentation fault) in X";
  const struct {
    std::string output;
    bool heard;
    std::string error;
  } cases[] = {
      {"failed " + crashed + "\n", true, crashed},
      {"progress 2 7\nfailed " + crashed + "\n", true, crashed},
      {"progress 2 7\nchecked 6\nfinding 0 1 3 2\nfailed " + crashed + "\n", true, crashed},
      {"failed " + crashed + "\nchecked 6\nnot a line\n", true, crashed},
      {"failed the module \"a\\nb\" has changed since the check loaded it\n", true,
       "the module \"a\\nb\" has changed since the check loaded it"},
      {"failed \n", false, "a worker wrote \"failed \", which is not a line of its results"},
      {"failed\n", false, "a worker wrote \"failed\", which is not a line of its results"},
      {"failed " + crashed, false, "a worker's output ends within a line: \"failed the module "},
  };
  for (const auto &c : cases) {
    // One byte at a time and all at once: a failure counts only when its line is complete, so the
    // reader must not act on a part of the reason.
    for (const std::size_t step : {std::size_t{1}, c.output.size()}) {
      standin::ResultReader reader(kTen, TaskSettings(), {});
      for (std::size_t at = 0; at < c.output.size(); at += step) {
        // Goes on adding after a failure or a refused line, as more output may already be on its
        // way; what comes later must not replace the reason.
        reader.Add(c.output.substr(at, step));
      }
      // Failure holds only what the worker itself said. A line that breaks the protocol, or a
      // failure cut off before its newline, leaves it empty and is reported by Finish alone.
      EXPECT_EQ(reader.Failure().has_value(), c.heard) << c.output;
      if (c.heard) {
        EXPECT_EQ(*reader.Failure(), c.error) << c.output;
      }
      standin::CheckReport report;
      std::string error;
      // A heard failure outweighs results that were complete: in the third case the count and the
      // finding are valid, yet Finish returns false and none of them reaches the report.
      EXPECT_FALSE(reader.Finish(report, error)) << c.output;
      EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.output;
      EXPECT_TRUE(report.mFindings.empty()) << c.output;
      EXPECT_EQ(report.mBinsChecked, 0U) << c.output;
    }
  }
}

}  // namespace
