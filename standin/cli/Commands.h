// The standin commands, one file each, and what they share: the options
// every command takes, the search options of find and check, exit statuses.
#pragma once

#include <string>
#include <vector>

#include "Validate.h"

namespace standin {

// Options every command takes.
struct CommonOptions {
  std::string mModulePath;
  bool mTrace = false;
  bool mJson = false;
  int mHangAfter = kDefaultHangSeconds;  // seconds a handler may go without a host call
};

// The search settings a command applies after the defaults.
struct SearchOptions {
  std::string mMedia;  // a media word or number; empty: the default
  bool mPrefix = false;
  bool mDelimited = false;
  std::string mDelimiter;  // one character or a code; empty: the default
};

// --msc FILE: the cues a show controller sent, recorded as a MIDI file or a
// SysEx dump, as the device and format given hear them (empty: all).
struct MscOptions {
  std::string mPath;  // empty: none
  std::string mDevice;
  std::string mFormat;
};

// How standin check spreads its work: jobs worker processes (0: one per
// core for a large show), each checking one range of one media type.
struct CheckJobs {
  int mJobs = 0;
  bool mQuiet = false;  // no progress on a terminal, no word on a long check
};

// Exit statuses, as grep's.
inline constexpr int kExitAllMatched = 0;
inline constexpr int kExitSomeUnmatched = 1;
inline constexpr int kExitError = 2;

// Looks up the names given, then those of the cue file (when not empty),
// then the recording's cues.
int RunFind(const CommonOptions &common, const SearchOptions &search, const std::string &binsPath,
            const std::vector<std::string> &names, const std::string &cuesPath,
            const MscOptions &msc);
int RunDescribe(const CommonOptions &common);
// Prints each bin's number and name per media type (the one given, or all).
int RunList(const CommonOptions &common, const SearchOptions &search, const std::string &binsPath);
int RunCheck(const CommonOptions &common, const SearchOptions &search, const std::string &binsPath,
             const std::string &cuesPath, const MscOptions &msc, const CheckJobs &jobs);
// A check worker: its task on standard input, its findings on standard output.
int RunCheckWorker();
// Runs every validation test; prints a line per test and "N passed, M failed".
int RunValidate(const ValidateOptions &options);

}  // namespace standin
