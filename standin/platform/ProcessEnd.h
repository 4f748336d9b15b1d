// What sees the process end when the end goes past the C library's exit
// handlers: on Windows, ExitProcess (which _exit reaches too) runs nothing
// that atexit registered, so a module that calls it would pass for a clean
// run unless something the system itself calls at that end looks first.
#pragma once

namespace standin {

// Run on the thread that ends the process, while it ends.
using ProcessEndAction = void (*)() noexcept;

// From now on, when the calling thread ends the process through the
// system's exit (on Windows ExitProcess, which exit and _exit reach),
// action runs first on that thread; it may end the process itself with
// another status. Nothing sees TerminateProcess. Off Windows, where the
// C library's exit handlers and the program's own _exit see every end,
// this does nothing. threadAction, if not null, runs instead when that
// thread ends alone (on Windows ExitThread, the process going on), before
// action would.
void RunOnProcessEnd(ProcessEndAction action, ProcessEndAction threadAction = nullptr);

}  // namespace standin
