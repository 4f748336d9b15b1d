// Shared pieces of the standin command line: option parsing helpers and the
// output of each command.
#pragma once

#include <string>

#include "Session.h"

namespace standin {

// Options every command takes.
struct CommonOptions {
  std::string mModulePath;
  bool mTrace = false;
  bool mJson = false;
};

// The search settings a command applies after the defaults.
struct SearchOptions {
  std::string mMedia;  // a media word or number; empty: the default
  bool mPrefix = false;
  bool mDelimited = false;
  std::string mDelimiter;  // one character or a code; empty: the default
};

// Exit statuses, as grep's.
inline constexpr int kExitAllMatched = 0;
inline constexpr int kExitSomeUnmatched = 1;
inline constexpr int kExitError = 2;

// Opens the module named (or the one beside the program) and sets up the
// trace; null after printing the error.
std::unique_ptr<Session> OpenSession(const CommonOptions &common);

// Checks and resolves the search options against the actor's own property
// text: the media value, the delimited switch, the delimiter code. False
// after printing the error.
struct ResolvedSearch {
  int mMedia = 0;        // 0: keep the default
  int mDelimited = -1;   // -1: keep the default
  long mDelimiter = -1;  // -1: keep the default
};
bool ResolveSearch(const Session &session, const SearchOptions &options, ResolvedSearch &out);

// Loads the bins file; null after printing the error.
std::optional<Bins> LoadBinsOrComplain(const Session &session, const std::string &path);

// The session, the resolved settings and the bins, loaded into the host;
// null after printing what went wrong.
struct Show {
  std::unique_ptr<Session> mSession;
  ResolvedSearch mSearch;
  Bins mBins;
};
std::optional<Show> OpenShow(const CommonOptions &common, const SearchOptions &options,
                             const std::string &binsPath);

int RunFind(const CommonOptions &common, const SearchOptions &search, const std::string &binsPath,
            const std::vector<std::string> &names);
int RunDescribe(const CommonOptions &common);
// How standin check spreads its work: jobs worker processes (0: one per
// core for a large show), each checking one range of one media type. A
// worker is the same program given a range ("FIRST-LAST") and one media type.
struct CheckJobs {
  int mJobs = 0;
  std::string mWorkerRange;
};
int RunCheck(const CommonOptions &common, const SearchOptions &search, const std::string &binsPath,
             const std::string &cuesPath, const CheckJobs &jobs);

}  // namespace standin
