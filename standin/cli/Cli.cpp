#include "Cli.h"

#include "BinsFile.h"
#include "Check.h"
#include "Process.h"
#include "Quoting.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

namespace standin {

namespace {

using Json = nlohmann::ordered_json;

// The picture the stand-in host hands the actor for its area.
constexpr Picture kStandinPicture{96, 48, 1, true};

// Indents by two spaces and leaves characters beyond ASCII unescaped. The library's default error
// handler would throw on bytes that are not UTF-8, and the report would be lost.
std::string Dump(const Json &json) {
  // Bin names are bytes, not always UTF-8: show what cannot be encoded as U+FFFD.
  return json.dump(2, ' ', false, Json::error_handler_t::replace);
}

// Shows a code both as a character and as a number: 58 gives "':' (58)".
std::string DelimiterText(long code) {
  std::string text = "'";
  text += static_cast<char>(code);
  return text + "' (" + std::to_string(code) + ")";
}

// Takes the highest byte first, so 0x41424344 reads "ABCD" whatever the byte order of the machine.
std::string FourChars(uint32_t code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    text += static_cast<char>((code >> shift) & 0xFF);
  }
  return text;
}

}  // namespace

// Returns null once the reason has been printed, so callers add no message of their own.
std::unique_ptr<Session> OpenSession(const CommonOptions &common) {
  std::string error;
  const std::string path = common.mModulePath.empty() ? DefaultModulePath() : common.mModulePath;
  auto session = Session::Open(path, error);
  if (!session) {
    std::cerr << "standin: " << error << "\n";
    return nullptr;
  }
  // The host is set up before the session is handed out, so that it is ready when the first actor
  // is made.
  Host &host = session->GetHost();
  host.mPicture = kStandinPicture;
  host.mLogging = false;
  if (common.mTrace) {
    // The trace goes to standard error, which keeps the report on standard output whole, above all
    // when it is JSON.
    host.mOnCall = [](const Call &call) { std::cerr << DescribeCall(call) << "\n"; };
  }
  return session;
}

// Writes only the settings that were given. The others keep the values by which later code knows
// them as not given: 0 for the media type, a negative number for the mode and the delimiter.
bool ResolveSearch(const Session &session, const SearchOptions &options, ResolvedSearch &out) {
  if (!options.mMedia.empty()) {
    out.mMedia = MediaValueOf(options.mMedia, session.Words());
    // A result of 0 means that the word or number names no media type, so the message lists the
    // words this module knows.
    if (out.mMedia == 0) {
      std::string known;
      for (const auto &[value, word] : session.Words()) {
        known += (known.empty() ? "" : ", ") + word;
      }
      std::cerr << "standin: unknown media type \"" << options.mMedia << "\" (known: " << known
                << ", or 1 to 5)\n";
      return false;
    }
  }
  // If both modes are asked for, prefix wins, because it is tested first.
  if (options.mPrefix) {
    out.mDelimited = 0;
  } else if (options.mDelimited) {
    out.mDelimited = 1;
  }
  if (!options.mDelimiter.empty()) {
    long minimum = 0;
    long maximum = 0;
    // The limits come from the actor itself, so without an announced range no delimiter can be
    // accepted.
    if (!session.Range("delimiter", minimum, maximum)) {
      std::cerr << "standin: the actor announces no range for its delimiter\n";
      return false;
    }
    const std::string &text = options.mDelimiter;
    long code = -1;
    // A single character stands for itself, even a digit: "5" is the character with code 53, while
    // "58" is read as the code of the colon.
    if (text.size() == 1) {
      // The cast keeps bytes above 127 positive; a signed char would make them negative and so out
      // of range.
      code = static_cast<unsigned char>(text[0]);
    } else {
      char *end = nullptr;
      code = std::strtol(text.c_str(), &end, 10);
      // strtol stops at the first character that is no digit. For "5x" that is the x, not the end
      // of the text, so the whole is refused instead of being taken as 5.
      if (*end != '\0') {
        code = -1;
      }
    }
    // The -1 of an unreadable text is refused here too, as long as the actor's range starts at 0
    // or above, so both mistakes share one message.
    if (code < minimum || code > maximum) {
      std::cerr << "standin: the delimiter \"" << text << "\" is not one character or a code from "
                << minimum << " to " << maximum << " (" << DelimiterText(minimum) << " to "
                << DelimiterText(maximum) << ")\n";
      return false;
    }
    out.mDelimiter = code;
  }
  return true;
}

// Needs an open session, because the media words in the bins file are read against those of the
// module.
std::optional<Bins> LoadBinsOrComplain(const Session &session, const std::string &path) {
  std::string error;
  auto bins = LoadBinsFile(path, session.Words(), error);
  if (!bins) {
    std::cerr << "standin: " << error << "\n";
  }
  return bins;
}

std::optional<Show> OpenShow(const CommonOptions &common, const SearchOptions &options,
                             const std::string &binsPath) {
  Show show;
  // The session must come first: the options and the bins file are both read against what the
  // module announces. Each step prints its own error, and the first failure ends the work.
  show.mSession = OpenSession(common);
  if (!show.mSession || !ResolveSearch(*show.mSession, options, show.mSearch)) {
    return std::nullopt;
  }
  auto bins = LoadBinsOrComplain(*show.mSession, binsPath);
  if (!bins) {
    return std::nullopt;
  }
  show.mBins = std::move(*bins);
  // Loads from the show's own member, since the local bins were moved from in the line above.
  show.mSession->LoadBins(show.mBins);
  return show;
}

int RunFind(const CommonOptions &common, const SearchOptions &options, const std::string &binsPath,
            const std::vector<std::string> &names) {
  auto show = OpenShow(common, options, binsPath);
  if (!show) {
    return kExitError;
  }
  std::unique_ptr<Session> &session = show->mSession;
  const ResolvedSearch &search = show->mSearch;
  auto actor = session->NewActor();
  // The actor must hold its settings before the first Find, and it keeps them for the whole list
  // of names.
  session->Configure(*actor, search.mMedia, search.mDelimited, search.mDelimiter);

  // What the actor now holds, for the report: the settings given, else the defaults.
  const auto media =
      static_cast<int>(search.mMedia != 0 ? search.mMedia : session->InputDefault("media_type", 1));
  // Tested with >= 0 because 0 is an answer that was given, namely prefix; only a negative value
  // leaves the choice to the actor's default.
  const bool delimited =
      (search.mDelimited >= 0 ? search.mDelimited : session->InputDefault("delimited", 1)) != 0;
  const long delimiter =
      search.mDelimiter >= 0 ? search.mDelimiter : session->InputDefault("delimiter", 58);
  // A media type the module has no word for is shown as "?".
  const std::string mediaWord = session->Words().count(media) ? session->Words().at(media) : "?";
  // The host files its bins under its own media codes, so the actor's value is translated before
  // the lookup.
  const std::vector<std::string> &mediaBins = session->GetHost().Bins(HostMediaCode(media));

  Json results = Json::array();
  bool allMatched = true;
  for (const std::string &name : names) {
    const Lookup lookup = session->Find(*actor, name);
    // Starts out true and can only fall, so an empty list of names counts as all matched.
    allMatched = allMatched && lookup.mMatched;
    // A match alone does not prove that the number names a bin here. It is checked against 1 and
    // the size of the list before it serves as an index.
    const bool known = lookup.mMatched && lookup.mBin >= 1 &&
                       static_cast<std::size_t>(lookup.mBin) <= mediaBins.size();
    const std::string binName = known ? mediaBins[static_cast<std::size_t>(lookup.mBin) - 1] : "";
    if (common.mJson) {
      Json result = {{"name", name}, {"matched", lookup.mMatched}};
      // Without a match the bin is null, but the number left on the actor's output is still
      // reported, since that is what a patch would go on reading.
      result["bin"] = lookup.mMatched ? Json(lookup.mBin) : Json(nullptr);
      result["binName"] = known ? Json(binName) : Json(nullptr);
      result["binNumberOutput"] = lookup.mBinNumberOutput;
      results.push_back(result);
    } else if (lookup.mMatched) {
      // Text lines are printed as each name is answered; JSON results are gathered and printed as
      // one document at the end.
      std::cout << ShowName(name) << " -> " << mediaWord << " bin " << lookup.mBin << " "
                << ShowName(binName) << "\n";
    } else {
      std::cout << ShowName(name) << " -> no match (bin_number stays " << lookup.mBinNumberOutput
                << ")\n";
    }
  }
  // Comes after the last Find. The list of bins belongs to the host and not to the actor, so its
  // size can still be read for the document below.
  actor->DisposeActorData();
  if (common.mJson) {
    Json document = {{"media", mediaWord},
                     {"mode", delimited ? "delimited" : "prefix"},
                     {"delimiter", std::string(1, static_cast<char>(delimiter))},
                     {"bins", mediaBins.size()},
                     {"results", results},
                     {"allMatched", allMatched}};
    std::cout << Dump(document) << "\n";
  }
  return allMatched ? kExitAllMatched : kExitSomeUnmatched;
}

// Needs no bins file: it prints the module's record, then makes an actor to ask for its area and
// its help texts.
int RunDescribe(const CommonOptions &common) {
  auto session = OpenSession(common);
  if (!session) {
    return kExitError;
  }
  const ActorInfo &record = session->GetModule().Record();
  auto actor = session->NewActor();
  const AreaSize size = actor->GetActorAreaSize();
  // The record may carry a null name, which must not reach the stream as a C string.
  std::cout << "actor     " << (record.mActorName != nullptr ? record.mActorName : "(none)") << "\n"
            << "category  '" << FourChars(record.mCategory) << "'\n"
            << "class     '" << FourChars(record.mClassID) << "'\n"
            << "module    " << session->ModulePath() << "\n"
            << "area      " << size.mFirst << " x " << size.mSecond << "\n\n";

  auto helpOf = [&actor](uint8_t kind, uint16_t index) {
    const std::string buffer = actor->GetHelpText(kind, index, 1024, 0);
    // Copying through c_str ends the text at its first zero byte and drops whatever the buffer
    // holds after it.
    return std::string(buffer.c_str());
  };
  auto printHelp = [](const std::string &help) {
    std::size_t start = 0;
    // With <= an empty text, or one that ends in a line break, still gives a last empty line:
    // "a\n" prints "a" and then a blank line.
    while (start <= help.size()) {
      const std::size_t end = help.find('\n', start);
      const std::string line = help.substr(start, end == std::string::npos ? end : end - start);
      std::cout << (line.empty() ? "" : "        ") << line << "\n";
      // Must leave before start is moved on: npos + 1 wraps round to 0, and the text would be
      // printed again without end.
      if (end == std::string::npos) {
        break;
      }
      start = end + 1;
    }
  };

  std::cout << "The actor\n";
  printHelp(helpOf(kPropertyKindActor, 0));
  std::cout << "\n";
  // One buffer serves the heading and the rows. snprintf ends the text within it and cuts off what
  // does not fit.
  char row[256];
  std::snprintf(row, sizeof row, "%-9s %-11s %-6s %-7s %-8s %-4s %-4s %s\n", "property", "name",
                "id", "type", "format", "min", "max", "default");
  std::cout << row;
  for (const PropertyDef &p : session->Properties()) {
    const std::string where = std::string(p.mInput ? "in " : "out ") + std::to_string(p.mIndex);
    // Uses the column widths of the heading above; change both together. The quoted identifier is
    // a temporary that lives until the call is over, so its c_str stays valid for it.
    std::snprintf(row, sizeof row, "%-9s %-11s %-6s %-7s %-8s %-4s %-4s %s\n", where.c_str(),
                  p.mName.c_str(), ("\"" + p.mIdentifier + "\"").c_str(), p.mType.c_str(),
                  p.mFormat.c_str(), p.mMinimum.c_str(), p.mMaximum.c_str(),
                  p.mDefault.empty() ? "(empty)" : p.mDefault.c_str());
    std::cout << row;
    // The values of such an input are the media types, so their labels are taken from the module's
    // words, in the form "1 word, 2 word".
    if (p.mInput && p.mFormat == "propdef") {
      std::string labels;
      for (const auto &[value, word] : session->Words()) {
        labels += (labels.empty() ? "" : ", ") + std::to_string(value) + " " + word;
      }
      std::cout << "        values: " << labels << "\n";
    }
    // Inputs and outputs are numbered separately, so the kind has to go with the index to find the
    // right help text.
    printHelp(helpOf(p.mInput ? uint8_t{kPropertyKindInput} : kPropertyKindOutput, p.mIndex));
  }
  actor->DisposeActorData();
  return 0;
}

namespace {

// Below this many bin queries one process is quicker than starting workers.
constexpr std::size_t kWorkForWorkers = 2000000;
// Limits only the number of workers chosen by the program; a number given on the command line is
// used as it is.
constexpr int kMostWorkers = 16;

// Bins count from 1, so bin 3 reads bins[2]. A number outside the list is shown bare, as "bin 9".
std::string BinText(const std::vector<std::string> &bins, int32_t bin) {
  if (bin < 1 || static_cast<std::size_t>(bin) > bins.size()) {
    return "bin " + std::to_string(bin);
  }
  return "bin " + std::to_string(bin) + " " + ShowName(bins[static_cast<std::size_t>(bin) - 1]);
}

// Only a count of exactly 1 takes the singular: "0 bins", "1 bin", "2 bins".
std::string Plural(std::size_t count, const char *one, const char *many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

// Checks the bins in worker processes, one range of one media type each, at
// most jobs at a time; each worker loads the module and the bins itself, so
// every process calls the actor from one thread. Answers cues here.
std::optional<CheckReport> CheckInWorkers(Session &session, const CheckSettings &settings,
                                          const std::vector<std::string> &cues,
                                          const std::string &binsPath, int jobs) {
  // One range of bins and the outcome of its process. A task is written by the one thread that
  // took it and read only after the threads are joined.
  struct Task {
    int mMedia;
    std::pair<int32_t, int32_t> mRange;
    ProcessResult mRun;
  };
  std::vector<Task> tasks;
  for (const int media : settings.mMedia) {
    const auto count = static_cast<int32_t>(session.GetHost().Bins(HostMediaCode(media)).size());
    // One media type can yield several tasks. The list must be complete before the threads start,
    // because they hold references into it and growth would move its elements.
    for (const auto &range : SplitByWork(count, jobs)) {
      tasks.push_back({media, range, {}});
    }
  }
  const std::string program = ProgramPath();
  std::atomic<std::size_t> next{0};
  auto work = [&]() {
    // The atomic counter gives out each index once. With five tasks and three threads, a thread
    // that finishes early takes the next index, and whoever draws 5 or more stops.
    for (std::size_t i = next++; i < tasks.size(); i = next++) {
      Task &task = tasks[i];
      // Runs this program's own check command, with --worker-range to make it act as a worker. The
      // thread does nothing but wait for it, so the module's code is not run on these threads.
      task.mRun =
          RunProcess(program,
                     {"check", "--bins", binsPath, "--module", session.ModulePath(),
                      settings.mDelimited ? "--delimited" : "--prefix", "--delimiter",
                      std::to_string(static_cast<unsigned char>(settings.mDelimiter)), "--media",
                      std::to_string(task.mMedia), "--worker-range",
                      std::to_string(task.mRange.first) + "-" + std::to_string(task.mRange.second)},
                     3600);
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(jobs));
  for (int i = 0; i < jobs; ++i) {
    threads.emplace_back(work);
  }
  // Once the threads are joined, the results can be read without a lock.
  for (std::thread &thread : threads) {
    thread.join();
  }
  CheckSettings cuesOnly = settings;
  // A range from 1 to 0 is empty, so this pass answers the cues and leaves the bins to the
  // workers. The workers are given no cues, so no cue is answered twice.
  cuesOnly.mFirstBin = 1;
  cuesOnly.mLastBin = 0;
  CheckReport report = CheckShow(session, cuesOnly, cues);
  for (const Task &task : tasks) {
    // The output is merged only after a normal end with exit code 0. A worker returns
    // kExitAllMatched even when it has findings, so that constant must stay 0; findings are not a
    // failure here.
    const bool ok =
        task.mRun.mExited && task.mRun.mExitCode == 0 &&
        AddWorkerLines(task.mRun.mOutput, session.GetHost().Bins(HostMediaCode(task.mMedia)),
                       settings, report);
    // One failed range discards the whole report, since a report with a gap could pass for a clean
    // check.
    if (!ok) {
      std::cerr << "standin: the check of bins " << task.mRange.first << " to "
                << task.mRange.second << " failed (" << task.mRun.mHowEnded << ")\n";
      return std::nullopt;
    }
  }
  // Findings by media type in the order checked, then by bin, as one process lists them.
  std::stable_sort(report.mFindings.begin(), report.mFindings.end(),
                   [&settings](const Finding &a, const Finding &b) {
                     // The order is the place in settings.mMedia, not the media value: for the
                     // list 3, 1 the findings of type 3 come first. The sort is stable, so several
                     // findings on one bin keep their order.
                     const auto order = [&settings](int media) {
                       return std::find(settings.mMedia.begin(), settings.mMedia.end(), media) -
                              settings.mMedia.begin();
                     };
                     return order(a.mMedia) != order(b.mMedia) ? order(a.mMedia) < order(b.mMedia)
                                                               : a.mBin < b.mBin;
                   });
  return report;
}

// Settles the show, cues and settings, then either acts as a worker for one range or checks
// everything and prints the report. The exit code tells a clean check from one with problems.
int RunCheck(const CommonOptions &common, const SearchOptions &options, const std::string &binsPath,
             const std::string &cuesPath, const CheckJobs &checkJobs) {
  auto show = OpenShow(common, options, binsPath);
  if (!show) {
    return kExitError;
  }
  std::unique_ptr<Session> &session = show->mSession;
  const ResolvedSearch &search = show->mSearch;
  const Bins &bins = show->mBins;
  std::vector<std::string> cues;
  if (!cuesPath.empty()) {
    std::string error;
    // Without a cue file the list stays empty, and the check covers the bins alone.
    auto loaded = LoadNameList(cuesPath, error);
    if (!loaded) {
      std::cerr << "standin: " << error << "\n";
      return kExitError;
    }
    cues = std::move(*loaded);
  }

  CheckSettings settings;
  // Follows the same rule as find: a given setting counts, and a negative one gives way to the
  // actor's default.
  settings.mDelimited =
      (search.mDelimited >= 0 ? search.mDelimited : session->InputDefault("delimited", 1)) != 0;
  settings.mDelimiter = static_cast<char>(
      search.mDelimiter >= 0 ? search.mDelimiter : session->InputDefault("delimiter", 58));
  if (search.mMedia != 0) {
    settings.mMedia.push_back(search.mMedia);
  } else {
    // The order in which the media types are added here is also the order of the findings in the
    // report.
    for (const auto &[media, names] : bins.mByMedia) {
      settings.mMedia.push_back(media);
    }
  }
  // "1-500" sets the first bin to 1 and the last to 500. Exactly one media type is needed, because
  // the range says nothing about which type it counts in.
  if (!checkJobs.mWorkerRange.empty()) {
    // A worker: one range of the one media type given, in a form to merge.
    if (std::sscanf(checkJobs.mWorkerRange.c_str(), "%d-%d", &settings.mFirstBin,
                    &settings.mLastBin) != 2 ||
        settings.mMedia.size() != 1) {
      std::cerr << "standin: a worker takes --media and --worker-range FIRST-LAST\n";
      return kExitError;
    }
    // Standard output must carry these lines and nothing else, as the parent process parses them.
    // The exit code says only that the range was checked, not that it is clean.
    std::cout << WorkerLines(CheckShow(*session, settings, {}));
    return kExitAllMatched;
  }
  // One process for a small show, or when every call is to be traced.
  std::size_t work = 0;
  for (const int media : settings.mMedia) {
    const std::size_t count = session->GetHost().Bins(HostMediaCode(media)).size();
    // Counts n bins as 1 + 2 + ... + n queries. 1,999 bins make 1,999,000, which stays in one
    // process; 2,000 bins make 2,001,000, which passes the limit for workers.
    work += count * (count + 1) / 2;
  }
  int jobs = checkJobs.mJobs;
  // 0 means that no number was asked for, and the size of the work decides.
  if (jobs == 0) {
    // hardware_concurrency may return 0 when the number is not known; the clamp raises that to 1.
    const auto cores = static_cast<int>(std::thread::hardware_concurrency());
    jobs = work < kWorkForWorkers ? 1 : std::clamp(cores, 1, kMostWorkers);
  }
  // Comes last so that it overrides even a number that was given: the trace hook sits on this
  // process's host and does not see calls made in workers.
  if (common.mTrace) {
    jobs = 1;
  }
  std::optional<CheckReport> checked;
  if (jobs > 1) {
    checked = CheckInWorkers(*session, settings, cues, binsPath, jobs);
  } else {
    checked = CheckShow(*session, settings, cues);
  }
  // Only the run with workers can leave this empty, and it has already printed which range failed.
  if (!checked) {
    return kExitError;
  }
  const CheckReport &report = *checked;

  const Host &host = session->GetHost();
  // Falls back to the number as text when the module has no word for the media type.
  auto word = [&session](int media) {
    return session->Words().count(media) ? session->Words().at(media) : std::to_string(media);
  };
  // The return type is spelled out because a lambda would otherwise return a copy of the whole
  // list on each call.
  auto binsOf = [&host](int media) -> const std::vector<std::string> & {
    return host.Bins(HostMediaCode(media));
  };
  const std::string mode = settings.mDelimited ? "delimited" : "prefix";
  const std::string delimiterShown = ShowName(std::string(1, settings.mDelimiter));
  const std::size_t shadowed = report.Count(FindingKind::kShadowed);
  const std::size_t unreachable = report.Count(FindingKind::kUnreachable);
  // Counts the cues without a match in the mode in use; an answer in the other mode does not help.
  const std::size_t unmatched = report.CuesUnmatched(settings.mDelimited);
  // Bins without a delimiter and bins with an empty head are reported, but they do not make the
  // check unclean.
  const bool clean = shadowed == 0 && unreachable == 0 && unmatched == 0;

  if (common.mJson) {
    Json findings = Json::array();
    for (const Finding &f : report.mFindings) {
      const std::vector<std::string> &names = binsOf(f.mMedia);
      Json finding = {{"kind", FindingWord(f.mKind)},
                      {"media", word(f.mMedia)},
                      {"bin", f.mBin},
                      {"name", names[static_cast<std::size_t>(f.mBin) - 1]},
                      {"text", f.mText}};
      // Only these kinds name a second bin; for the others the winner members are absent.
      if (f.mKind == FindingKind::kShadowed || f.mKind == FindingKind::kUnreachable) {
        // A winner of 0 means that nothing was selected. It gives null, and the name below is then
        // not looked up, as 0 - 1 is no index.
        finding["winner"] = f.mWinner > 0 ? Json(f.mWinner) : Json(nullptr);
        finding["winnerName"] =
            f.mWinner > 0 ? Json(names[static_cast<std::size_t>(f.mWinner) - 1]) : Json(nullptr);
      }
      findings.push_back(finding);
    }
    Json cueAnswers = Json::array();
    // One element for each cue and media type, so a cue appears once for every type checked.
    for (const CueAnswer &c : report.mCues) {
      cueAnswers.push_back(
          {{"cue", c.mCue},
           {"media", word(c.mMedia)},
           {"delimited", c.mDelimitedBin > 0 ? Json(c.mDelimitedBin) : Json(nullptr)},
           {"prefix", c.mPrefixBin > 0 ? Json(c.mPrefixBin) : Json(nullptr)},
           {"differs", c.Differs()},
           {"matches", (settings.mDelimited ? c.mDelimitedBin : c.mPrefixBin) > 0}});
    }
    Json document = {{"mode", mode},
                     {"delimiter", std::string(1, settings.mDelimiter)},
                     {"findings", findings},
                     {"cues", cueAnswers},
                     {"summary",
                      {{"bins", report.mBinsChecked},
                       {"shadowed", shadowed},
                       {"unreachable", unreachable},
                       {"notes", report.Count(FindingKind::kNoDelimiter)},
                       {"warnings", report.Count(FindingKind::kEmptyHead)},
                       {"cues", report.mCues.size()},
                       {"cuesDiffering", report.CuesDiffering()},
                       {"cuesUnmatched", unmatched},
                       {"clean", clean}}}};
    std::cout << Dump(document) << "\n";
    // The exit code is the same as in the text form, so scripts can rely on it either way.
    return clean ? kExitAllMatched : kExitSomeUnmatched;
  }

  std::cout << "checking " << Plural(report.mBinsChecked, "bin", "bins") << " in " << mode
            << " mode" << (settings.mDelimited ? ", delimiter " + delimiterShown : "") << "\n";
  for (const Finding &f : report.mFindings) {
    const std::vector<std::string> &names = binsOf(f.mMedia);
    const std::string subject = word(f.mMedia) + " " + BinText(names, f.mBin);
    std::cout << FindingWord(f.mKind) << ": " << subject;
    // The line already names the kind and the bin; each case completes the sentence, and the line
    // break is printed after the switch.
    switch (f.mKind) {
      case FindingKind::kShadowed:
        std::cout << " is shadowed by " << BinText(names, f.mWinner) << ": both answer to "
                  << ShowName(f.mText);
        break;
      case FindingKind::kUnreachable:
        std::cout << " is never published: its text " << ShowName(f.mText) << " selects "
                  << (f.mWinner > 0 ? BinText(names, f.mWinner) + " instead" : "no bin");
        break;
      case FindingKind::kNoDelimiter:
        std::cout << " holds no " << delimiterShown << ": it answers only to its whole name";
        break;
      case FindingKind::kEmptyHead:
        std::cout << " has an empty head: it answers to the empty name";
        break;
    }
    std::cout << "\n";
  }
  for (const CueAnswer &c : report.mCues) {
    const std::vector<std::string> &names = binsOf(c.mMedia);
    // 0 stands for no match in either mode.
    auto answer = [&names](int32_t bin) { return bin > 0 ? BinText(names, bin) : "no match"; };
    std::cout << "cue " << ShowName(c.mCue) << ": " << word(c.mMedia) << " delimited "
              << answer(c.mDelimitedBin) << ", prefix " << answer(c.mPrefixBin);
    // Checked before the comparison of modes, so a cue that fails in both is called unmatched.
    if (c.mDelimitedBin == 0 && c.mPrefixBin == 0) {
      std::cout << ": matches nothing";
    } else if (c.Differs()) {
      std::cout << ": differs between modes";
      // In prefix mode, with prefix bin 0 and delimited bin 7, the line adds that nothing matches
      // in prefix mode, which is what counts towards the exit code.
      if ((settings.mDelimited ? c.mDelimitedBin : c.mPrefixBin) == 0) {
        std::cout << ", matches nothing in " << mode << " mode";
      }
    }
    std::cout << "\n";
  }
  std::cout << "summary: " << Plural(report.mBinsChecked, "bin", "bins") << ", " << shadowed
            << " shadowed, " << unreachable << " unreachable, "
            << Plural(report.Count(FindingKind::kNoDelimiter), "note", "notes") << ", "
            << Plural(report.Count(FindingKind::kEmptyHead), "warning", "warnings");
  // Depends on whether a cue file was given, not on its content: an empty one still gets its
  // counts of zero.
  if (!cuesPath.empty()) {
    std::cout << "; " << Plural(report.mCues.size(), "cue answer", "cue answers") << ", "
              << report.CuesDiffering() << " differ between modes, " << unmatched
              << " match nothing";
  }
  std::cout << "\n";
  return clean ? kExitAllMatched : kExitSomeUnmatched;
}

}  // namespace standin
