// A module that crashes or hangs the stand-in host is reported as such: what
// ended the program, or how long the module was silent, and in which handler,
// on standard error, exit status 2.
#pragma once

#include "ModuleCall.h"

namespace standin {

// From now on, a crash ends the program with
// "standin: the module crashed: signal 11 (Segmentation fault) in ApplyInputValue";
// a reach into the closed page after a buffer the host handed the module
// with "standin: the module wrote past the end of the help text buffer
// (256 bytes) in GetHelpText: stopped at byte 1 past it"; a signal the
// module sends this process (raise, a kill of its own id, a write to a
// closed pipe, a timer it set) with "standin: the module raised signal 15
// (Terminated) in ApplyInputValue". Exit status 2 for each. A signal from
// outside (a user's Ctrl-C, a kill) keeps its meaning.
void ReportCrashes();

// From now on, a fault of the module the host sees (NoteModuleFault) ends
// the program with "standin: the module " and the fault's text, exit
// status 2. The validator, which weighs faults in its verdicts, does
// without.
void ReportModuleFaults();

// From now on, memory that cannot be had ends the program with
// "standin: out of memory", exit status 2, wherever it was asked for: in any
// thread, and in a destructor, where an exception would end it in an abort.
void ReportOutOfMemory();

// From now on, a process that ends before the program reaches its own end
// (a module calling exit(0) or _exit(0) in a handler, as it loads or
// unloads, or in GetActorInfo; on Windows ExitProcess(0) too, though not
// TerminateProcess, which runs nothing of the program's) ends with
// "standin: the module ended the process (status 0) in ApplyInputValue",
// exit status 2, never with the status the module chose.
void ReportEarlyEnds();
// (ProcessRole::Finish says when the program has reached its own end.)

// Called once a handler has made no host call for seconds; it ends the program.
// calling: the handler kept calling the host, but asked for no bin it had
// not asked for before.
using HangReport = void (*)(const char *handler, int seconds, bool calling) noexcept;
// The stand-in host's own report: "standin: the module hung: no host call
// for 5 s in ApplyInputValue", exit status 2.
[[noreturn]] void ReportHangOnError(const char *handler, int seconds, bool calling) noexcept;
// A validation test's report, on standard output as its verdict: a detail
// that names the handler, and "result: hang"; exit status 0.
[[noreturn]] void ReportHangAsVerdict(const char *handler, int seconds, bool calling) noexcept;

// From now on, a watchdog thread looks a few times a second at whether the
// module is still talking to the host: a handler that makes no host call for
// seconds is hung, and report says so. The limit is on silence alone: a long
// walk that queries bin after bin is never cut short. Time the stand-in
// spends outside the module, or answering a service, does not count.
void ReportHangs(int seconds, HangReport report = ReportHangOnError);
}  // namespace standin
