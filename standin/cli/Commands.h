// The standin commands, one file each, and what they share: the options
// every command takes, the search options of find and check.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ExitStatus.h"
#include "Msc.h"
#include "Role.h"
#include "Validate.h"

namespace standin {

// Options every command takes.
struct CommonOptions {
  std::string mModulePath;  // empty: the module beside the program
  bool mTrace = false;
  bool mJson = false;
  int mHangAfter = kDefaultHangSeconds;  // seconds a handler may go without a host call
};

// The search settings given: each one not given leaves the actor's own
// default. The media word and the delimiter are read against the module's
// words and range once it is loaded (ResolveSearch).
struct SearchOptions {
  std::optional<std::string> mMedia;      // a media word or number
  std::optional<bool> mDelimited;         // --delimited, or --prefix (false)
  std::optional<std::string> mDelimiter;  // one character or a code
};

// --msc FILE: the cues a show controller sent, recorded as a MIDI file or a
// SysEx dump, as the listener hears them (every device and format unless
// --msc-device or --msc-format says otherwise).
struct MscOptions {
  std::string mPath;  // empty: none
  MscListener mListener;
};

// --asc FILE: the cue lists of a lighting desk's show file (USITT ASCII),
// every list's or the one --cue-list names.
struct AscOptions {
  std::string mPath;  // empty: none
  int mCueList = -1;  // -1: every list
};

struct FindOptions {
  CommonOptions mCommon;
  SearchOptions mSearch;
  std::string mBinsPath;
  std::vector<std::string> mNames;  // looked up first, in order
  std::string mCuesPath;            // empty: none; its names follow those given
  AscOptions mAsc;                  // the desk show file's cues follow the cue file's
  MscOptions mMsc;                  // the recording's cues come last
};

struct ListOptions {
  CommonOptions mCommon;
  std::optional<std::string> mMedia;  // not given: every media type the file holds
  std::string mBinsPath;
};

struct CheckOptions {
  CommonOptions mCommon;
  SearchOptions mSearch;  // no media type: every one the file holds
  std::string mBinsPath;
  std::string mCuesPath;  // empty: none
  AscOptions mAsc;        // its cues follow the cue file's, before the recording's
  MscOptions mMsc;
  // Worker processes; not given: as many as suit the show (WorkersFor).
  std::optional<int> mJobs;
  bool mQuiet = false;  // no progress on a terminal, no word on a long check
};

// Looks up the names given, then those of the cue file, then the desk show
// file's cues, then the recording's.
int RunFind(const FindOptions &options);
int RunDescribe(const CommonOptions &common);
// Prints each bin's number and name per media type (the one given, or all).
int RunList(const ListOptions &options);
int RunCheck(const CheckOptions &options);
// Runs every validation test; prints a line per test and "N passed, M failed".
int RunValidate(const ValidateOptions &options);

// The child roles' entries (ChildRole.h), each reading its task from
// standard input and beginning its role (ProcessRole::Begin) once it knows
// its hang limit.
// A check worker: its findings on standard output.
int RunCheckWorker(ProcessRole &role);
// A validation test's child: the test's verdict on standard output.
int RunValidateTest(ProcessRole &role);

}  // namespace standin
