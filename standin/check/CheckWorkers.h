// standin check over worker processes: each checks one range of one media
// type with the module loaded itself, so that every process calls the actor
// from one thread, as the host does. The show is the one this process read:
// a worker gets it, with its task, on its standard input, and answers on
// its standard output (the protocol is in WorkerProtocol.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "WorkerProtocol.h"

namespace standin {

// How many worker processes suit the check: those requested, else one for
// a small check and one per core (at most 16) for a large one, the answers
// to its cues counted in; never more than fit the memory the process may
// still take.
int WorkersFor(Session &session, const CheckSettings &settings, std::optional<int> requested,
               std::size_t cues = 0);

// Checks the bins and answers the cues in worker processes, at most workers
// at a time, the bins of each media type in ranges and its cues in shares;
// the report is the one a single process makes, in the same order.
// Null, with the range that failed in error, when a worker fails. Each
// worker reports a handler silent for hangAfter seconds as hung.
// show is the show as the parent parsed it: the workers get it written out
// again (WorkerProtocol.h).
std::optional<CheckReport> CheckInWorkers(Session &session, const Bins &show,
                                          const CheckSettings &settings,
                                          const std::vector<std::string> &cues, int workers,
                                          int hangAfter, const ProgressSink &progress,
                                          std::string &error);

}  // namespace standin
