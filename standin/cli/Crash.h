// A module that crashes the stand-in host is reported as such: what ended
// the program and in which handler, on standard error, exit status 2.
#pragma once

namespace standin {

// From now on, a crash ends the program with
// "standin: the module crashed: signal 11 (Segmentation fault) in ApplyInputValue".
void ReportCrashes();

}  // namespace standin
