/*
 * Opens a module session and prepares it for a command. OpenShow runs the steps in order:
 * OpenSession settles the path, loads the module and configures its host, ResolveSearch turns the
 * media and delimiter texts into numbers, and then the bins file is loaded and lent to the host.
 * The first step that fails prints its reason, and the caller gets null, false or an empty
 * optional.
 */
#include "Show.h"

#include <iostream>

#include "BinsFile.h"
#include "Role.h"
#include "ProgramPaths.h"
#include "Exports.h"
#include "Options.h"
#include "Quoting.h"

namespace standin {

namespace {

// The picture the stand-in host hands the actor for its area.
constexpr Picture kStandinPicture{96, 48, 1, true};

std::string DelimiterText(long code) {
  return "'" + EscapedText(std::string(1, static_cast<char>(code))) + "' (" + std::to_string(code) +
         ")";
}

bool ResolveMedia(const Session &session, const std::string &word, int &out) {
  out = MediaValueOf(word, session.Words());
  // Zero stands for a word that names no media type, so out holds 0 whenever this returns false.
  if (out != 0) {
    return true;
  }
  std::cerr << "standin: unknown media type " << ShowName(word)
            << " (known: " << KnownMediaWords(session.Words()) << ")\n";
  return false;
}

// One character, or its code within the range the property text announces.
bool ResolveDelimiter(const Session &session, const std::string &text, long &out) {
  long minimum = 0;
  long maximum = 0;
  if (!session.Range("delimiter", minimum, maximum)) {
    std::cerr << "standin: the actor announces no range for its delimiter\n";
    return false;
  }
  long code = -1;
  // A single character is taken as itself, even a digit: "5" means code 53, while "58" is read as
  // the number 58, the colon.
  if (text.size() == 1) {
    code = static_cast<unsigned char>(text[0]);
  } else if (!ReadWholeNumber(text, minimum, maximum, code)) {
    code = -1;
  }
  // A single character meets the range for the first time here. Text that is no number arrives as
  // -1, which fails against a minimum of 0 or more.
  if (code < minimum || code > maximum) {
    std::cerr << "standin: the delimiter " << ShowName(text)
              << " is not one character or a code from " << minimum << " to " << maximum << " ("
              << DelimiterText(minimum) << " to " << DelimiterText(maximum) << ")\n";
    return false;
  }
  out = code;
  return true;
}

}  // namespace

std::unique_ptr<Session> OpenSession(const CommonOptions &common) {
  std::string error;
  if (common.mModulePath.empty()) {
    if (const std::string missing = MissingDefaultModule(); !missing.empty()) {
      SayFailure(missing);
      return nullptr;
    }
  }
  const std::string path = common.mModulePath.empty() ? DefaultModulePath() : common.mModulePath;
  // A file that is no module of this program's kind is named as such, and
  // never handed to the system's loader, whose words for it may say little.
  if (const std::string fault = ModuleFileFault(path); !fault.empty()) {
    SayFailure(
        std::string("cannot load module ").append(AsWritten(path)).append(": ").append(fault));
    return nullptr;
  }
  auto session = Session::Open(path, error, true);
  if (!session) {
    SayFailure(error);
    return nullptr;
  }
  Host &host = session->GetHost();
  host.LoadPicturesAs(kStandinPicture);
  host.LogCalls(false);
  if (common.mTrace) {
    // The lambda captures nothing, so the host can keep it after this function returns.
    host.TraceCalls([](const Call &call) { std::cerr << DescribeCall(call) << "\n"; });
  }
  return session;
}

bool ResolveSearch(const Session &session, const SearchOptions &options, SearchSettings &out) {
  out.mDelimited = options.mDelimited;
  // An option that was not given leaves its field of out as the caller had it.
  if (options.mMedia) {
    int media = 0;
    if (!ResolveMedia(session, *options.mMedia, media)) {
      return false;
    }
    out.mMedia = media;
  }
  if (options.mDelimiter) {
    long code = 0;
    if (!ResolveDelimiter(session, *options.mDelimiter, code)) {
      return false;
    }
    out.mDelimiter = static_cast<int>(code);
  }
  return true;
}

std::string MediaWordOf(const Session &session, int media, const std::string &fallback) {
  const auto found = session.Words().find(media);
  // The words are the module's texts: shown escaped, as every text not the program's own.
  return found != session.Words().end() ? EscapedText(found->second) : fallback;
}

std::string MediaTextOf(const Session &session, int media, const std::string &fallback) {
  const auto found = session.Words().find(media);
  return found != session.Words().end() ? found->second : fallback;
}

std::optional<Show> OpenShow(const CommonOptions &common, const SearchOptions &options,
                             const std::string &binsPath) {
  Show show;
  show.mSession = OpenSession(common);
  // The session is tested first, so a null one is never dereferenced for ResolveSearch.
  if (!show.mSession || !ResolveSearch(*show.mSession, options, show.mSearch)) {
    return std::nullopt;
  }
  std::string error;
  std::vector<std::string> notes;
  auto bins = LoadBinsFile(binsPath, show.mSession->Words(), error, &notes);
  if (!bins) {
    std::cerr << "standin: " << error << "\n";
    return std::nullopt;
  }
  for (const std::string &note : notes) {
    std::cerr << "standin: note: " << note << "\n";
  }
  show.mBins = std::move(*bins);
  // Lending has to follow the move into show: the host reads the bins in place, and the local they
  // were loaded into ends with this function.
  show.mSession->LendBins(show.mBins);
  return show;
}

}  // namespace standin
