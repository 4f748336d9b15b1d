// What the find and check commands share: the session opened for the
// command, the search settings resolved against the actor's property text,
// the show's bins loaded into the host, and the JSON form of the output.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Commands.h"
#include "JsonText.h"
#include "Session.h"

namespace standin {

// Opens the module named (or the one beside the program) and sets up the
// trace; null after printing the error.
std::unique_ptr<Session> OpenSession(const CommonOptions &common);

// The search options read against the actor's own property text and media
// words: what to deliver after the defaults. False after printing the
// error.
bool ResolveSearch(const Session &session, const SearchOptions &options, SearchSettings &out);

// The media word the actor gives a media value, or fallback.
std::string MediaWordOf(const Session &session, int media, const std::string &fallback);
// The same word as the module wrote it, for JSON, which keeps any text
// (a text that is not UTF-8 gains its bytes beside it).
std::string MediaTextOf(const Session &session, int media, const std::string &fallback);

// The session, the settings resolved and the bins, which the host reads
// where they stand (Session::LendBins): they come first, so that they outlive
// the session, and a Show moved keeps them in place (a moved std::map keeps
// its elements where they are).
struct Show {
  Bins mBins;
  std::unique_ptr<Session> mSession;
  SearchSettings mSearch;
};
// Null after printing what went wrong.
std::optional<Show> OpenShow(const CommonOptions &common, const SearchOptions &options,
                             const std::string &binsPath);

}  // namespace standin
