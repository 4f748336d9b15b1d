// The check's worker protocol: everything a check and its worker processes
// say to each other, every line kind in both directions, with its writer
// and its parser, here alone.
//
// A worker is the program started in its child role,
// ChildRole::kCheckWorker (ChildRole.h).
//
// To a worker, on its standard input, once:
//
//   tarvock check worker 1
//   module SIZE                       then SIZE bytes, the module's path, and a line feed
//   contents BYTES HASH               the module file the parent loaded
//   settings DELIMITED DELIMITER MEDIA FIRST LAST
//   hang SECONDS
//   cues SIZE                         then SIZE bytes, the cues to answer as a cue list
//                                     (only in a task that answers cues)
//   show SIZE                         then SIZE bytes, the show as a bins file
//
// BYTES and HASH are the size and FNV-1a hash of the module file as the
// parent loaded it: a worker that loads other contents fails. DELIMITED is 0 or 1, DELIMITER the
// byte's code 1 to 255, MEDIA the media type value of the bins to check, FIRST to LAST their range
// (1 0 for none: a task that answers cues alone);
// SECONDS, 1 or more, how long a handler may go without a host call before the worker reports it as
// hung.
//
// From a worker, on its standard output, as the check goes:
//
//   progress BINS WORK                bins checked and their work since the last one
//   checked COUNT                     once, when every bin of the range is checked
//   finding KIND MEDIA BIN WINNER     one a finding, after the count
//   cue DELIMITED PREFIX              one a cue of the task, in order, after the findings:
//                                     the bin each mode published, 0 for none
//   failed REASON                     at any point, last: why the worker fails (the module
//                                     crashed or hung, its file changed, ...), as every
//                                     child says it (ChildRole.h)
//
// Every number is a whole decimal number without sign or padding, and a
// line holds nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "Check.h"
#include "ChildRole.h"
#include "LineInput.h"
#include "Media.h"
#include "ModuleFile.h"
#include "ModuleCall.h"

namespace standin {

// One worker's task: the module to load, the settings with one media type
// and the range of its bins, and the show.
struct WorkerTask {
  std::string mModulePath;
  FileFingerprint mModuleFile;
  CheckSettings mSettings;
  int mHangAfter = kDefaultHangSeconds;
  std::vector<std::string> mCues;  // to answer in both modes, for the media type
  Bins mBins;
};

// The task as the worker reads it is its head, everything but the show,
// then the show as WriteBins writes it, of showSize bytes: the show is
// written once for every task, and the task's own mBins is not written.
std::string TaskHead(const WorkerTask &task, std::size_t showSize);

// The worker's side: reads one task from the source. False with the reason
// in error when what it holds is not a task.
bool ReadTask(const InputSource &source, WorkerTask &task, std::string &error);

// The worker's lines of results: the count of bins checked, then the
// findings, then the cues' answers.
std::string ResultText(const CheckReport &report);

// A worker's sink: a progress line on out a few times a second, which the
// parent reads as the worker's output arrives and tells its own sink.
ProgressSink WorkerProgress(std::ostream &out);

// The parent's side: a worker's output as it arrives, in pieces of any
// size, read against the task it was given: progress is told to the sink
// at once, and the results are kept until Finish.
class ResultReader {
 public:
  // bins are the names of the task's media type, as the parent holds them;
  // task the settings the worker was given, and cues the cues it was given.
  ResultReader(const std::vector<std::string> &bins, const CheckSettings &task,
               ProgressSink progress, std::vector<std::string> cues = {});

  // False from the first line that is not the protocol's on, with the
  // reason in Error().
  bool Add(const std::string &chunk);
  const std::string &Error() const { return mError; }
  // The reason the worker said it fails, if it said one.
  const std::optional<std::string> &Failure() const { return mFailure; }
  // Once the worker has ended: false with the reason in error unless its
  // output was whole and holds its range's results, which are then added to
  // report.
  bool Finish(CheckReport &report, std::string &error);

 private:
  bool Line(const std::string &line);
  bool Found(const std::string &fields);
  bool Answered(const std::string &fields);

  const std::vector<std::string> &mBins;
  CheckSettings mTask;
  ProgressSink mProgress;
  std::string mPending;
  std::string mError;
  std::optional<std::string> mFailure;
  bool mCounted = false;
  std::size_t mChecked = 0;
  std::vector<Finding> mFindings;
  std::vector<std::string> mCues;
  std::vector<CueAnswer> mAnswers;
};

}  // namespace standin
