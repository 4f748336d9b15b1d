// standin check over worker processes: each checks one range of one media
// type with the module loaded itself, so that every process calls the actor
// from one thread, as the host does. The show is the one this process read:
// a worker gets it, with its task, on its standard input.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "Check.h"

namespace standin {

// How many worker processes suit the check: requested when it is not 0,
// else one for a small show and one per core (at most 16) for a large one.
int WorkersFor(Session &session, const CheckSettings &settings, int requested);

// The environment entry that makes the running program, started without
// arguments, a check worker: the parent sets it for its workers alone, so
// that no option a user may give leads there.
inline constexpr const char *kWorkerVariable = "TARVOCK_STANDIN_ROLE";
inline constexpr const char *kWorkerRole = "check-worker";
bool IsCheckWorker();

// One worker's task: the module to load, the settings with one media type
// and the range of its bins, and the show.
struct WorkerJob {
  std::string mModulePath;
  CheckSettings mSettings;
  Bins mBins;
};

// The task as the worker reads it from its standard input; showText is the
// show as WriteBins writes it.
std::string WorkerInput(const WorkerJob &job, const std::string &showText);
// The worker's side: false with the reason in error when the input is not
// a task.
bool ReadWorkerJob(WorkerJob &job, std::string &error);

// Checks the bins in worker processes, at most workers at a time, and
// answers the cues here; the report is the one a single process makes.
// Null, with the range that failed in error, when a worker fails.
std::optional<CheckReport> CheckInWorkers(Session &session, const CheckSettings &settings,
                                          const std::vector<std::string> &cues, int workers,
                                          const ProgressSink &progress, std::string &error);

// A worker's sink: a progress line on out a few times a second, which the
// parent reads as the worker's output arrives and tells its own sink.
ProgressSink WorkerProgress(std::ostream &out);

}  // namespace standin
