// standin check over worker processes: each checks one range of one media
// type, loading the module and the bins itself, so that every process calls
// the actor from one thread, as the host does.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Check.h"

namespace standin {

// How many worker processes suit the check: requested when it is not 0,
// else one for a small show and one per core (at most 16) for a large one.
int WorkersFor(Session &session, const CheckSettings &settings, int requested);

// The arguments that make the running program a worker for one range of
// one media type: the check command, given the same bins and module.
std::vector<std::string> WorkerArguments(const std::string &binsPath, const std::string &modulePath,
                                         const CheckSettings &settings, int media,
                                         std::pair<int32_t, int32_t> range);

// Checks the bins in worker processes, at most workers at a time, and
// answers the cues here; the report is the one a single process makes.
// Null, with the range that failed in error, when a worker fails.
std::optional<CheckReport> CheckInWorkers(Session &session, const CheckSettings &settings,
                                          const std::vector<std::string> &cues,
                                          const std::string &binsPath, int workers,
                                          std::string &error);

}  // namespace standin
