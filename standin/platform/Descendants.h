// The processes started under this one, by the program or by the module it
// loads, never outlive it: they are held from the start, and those still
// running at the end are ended and counted, so that a module that leaves a
// process behind is named for it.
#pragma once

namespace standin {

// Told that a process may have been started: on POSIX systems before every
// fork of this process (the program's own too), on the thread that forks
// (onStartingThread); on Windows from a thread of its own, soon after a
// process joined the job, whoever started it.
using ProcessStartAction = void (*)(bool onStartingThread) noexcept;

// Once, first thing. On Linux the process becomes a child subreaper: a
// process started under it whose parent ends becomes its child, to be ended
// at the end, however far down it was started. On Windows it joins a job
// of its own that the system ends, with every process in it, when this
// process ends; where the system lets it join none (a job it is already in
// forbids it), its children are put in that job one by one, as before.
void HoldDescendants(ProcessStartAction onStart);

// Ends every process started under this one that still runs (the children
// RunProcess runs too: call it where none does) and waits for their ends;
// answers how many were running. A child that has ended already is reaped
// and not counted. On Linux allocates nothing and is safe in a signal
// handler.
int EndDescendants() noexcept;

}  // namespace standin
