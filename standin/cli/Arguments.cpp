/*
 * Turns the option texts the parser collected into typed options, one function per command.
 * Arguments holds the texts, while the CLI11 command's count() tells an option that was given from
 * one left out, which keeps the default already in the output. Plain copies come first and checks
 * after, chained so that the first failure ends the reading with one message. A false return can
 * leave the output partly filled, so callers must not use it then.
 */
#include "Arguments.h"

#include <iostream>
#include <limits>

#include "AscCues.h"
#include "MscCues.h"
#include "Options.h"

namespace standin {

namespace {

// The option's text when it was given.
std::optional<std::string> Given(const CLI::App &command, const char *option,
                                 const std::string &text) {
  // CLI11's count() throws for an option name the command never registered, so a command must
  // define every option its Read function asks about.
  return command.count(option) > 0 ? std::optional<std::string>(text) : std::nullopt;
}

// With neither flag set, mDelimited keeps the default of SearchOptions, which leaves the mode open
// for later code to see.
SearchOptions ReadSearch(const CLI::App &command, const Arguments &args) {
  SearchOptions search;
  search.mMedia = Given(command, "--media", args.mMedia);
  // The parser lets at most one of the two through.
  if (args.mPrefix) {
    search.mDelimited = false;
  } else if (args.mDelimited) {
    search.mDelimited = true;
  }
  search.mDelimiter = Given(command, "--delimiter", args.mDelimiter);
  return search;
}

// --msc, and whom it is for: --msc-device and --msc-format say who hears a
// recording, and mean nothing without one.
bool ReadMsc(const CLI::App &command, const Arguments &args, MscOptions &out) {
  const std::optional<std::string> device = Given(command, "--msc-device", args.mMscDevice);
  const std::optional<std::string> format = Given(command, "--msc-format", args.mMscFormat);
  // When both are given without --msc, the message names --msc-device alone.
  if (command.count("--msc") == 0 && (device || format)) {
    std::cerr << "standin: " << (device ? "--msc-device" : "--msc-format")
              << " is given without --msc, the recording whose cues it selects\n";
    return false;
  }
  out.mPath = args.mMscPath;
  return ReadMscListener(device, format, out.mListener);
}

// --asc, and the list --cue-list keeps of it, which means nothing without
// one.
bool ReadAsc(const CLI::App &command, const Arguments &args, AscOptions &out) {
  out.mPath = args.mAscPath;
  if (command.count("--cue-list") == 0) {
    return true;
  }
  // Tested before the number is read: `--cue-list x` without --asc is told of the missing file,
  // not of the bad number.
  if (command.count("--asc") == 0) {
    std::cerr << "standin: --cue-list is given without --asc, the desk show file whose list it "
                 "keeps\n";
    return false;
  }
  if (!ReadAscCueList(args.mCueList, out.mCueList)) {
    std::cerr << "standin: --cue-list " << ShowName(args.mCueList)
              << " is not a list number from 0 to " << kAscLastList << ", or all\n";
    return false;
  }
  return true;
}

}  // namespace

bool ReadCommon(const CLI::App &command, const Arguments &args, CommonOptions &out) {
  out.mModulePath = args.mModulePath;
  out.mTrace = args.mTrace;
  out.mJson = args.mJson;
  // Left out, the option succeeds without parsing and mHangAfter stays as it was; given, it must
  // be 1 to 3600.
  return command.count("--hang-after") == 0 ||
         ParseWholeNumber("--hang-after", args.mHangAfter, 1, 3600, out.mHangAfter);
}

bool ReadFind(const CLI::App &command, const Arguments &args, FindOptions &out) {
  out.mSearch = ReadSearch(command, args);
  out.mBinsPath = args.mBinsPath;
  out.mNames = args.mNames;
  out.mCuesPath = args.mCuesPath;
  return ReadCommon(command, args, out.mCommon) && ReadAsc(command, args, out.mAsc) &&
         ReadMsc(command, args, out.mMsc);
}

bool ReadList(const CLI::App &command, const Arguments &args, ListOptions &out) {
  out.mMedia = Given(command, "--media", args.mMedia);
  out.mBinsPath = args.mBinsPath;
  return ReadCommon(command, args, out.mCommon);
}

bool ReadCheck(const CLI::App &command, const Arguments &args, CheckOptions &out) {
  out.mSearch = ReadSearch(command, args);
  out.mBinsPath = args.mBinsPath;
  out.mCuesPath = args.mCuesPath;
  out.mQuiet = args.mQuiet;
  if (!ReadCommon(command, args, out.mCommon)) {
    return false;
  }
  if (command.count("--jobs") > 0) {
    // Parsed into a local so that mJobs is set only from a number that passed, and stays untouched
    // when --jobs is left out.
    int jobs = 0;
    if (!ParseWholeNumber("--jobs", args.mJobs, 1, 256, jobs)) {
      return false;
    }
    out.mJobs = jobs;
  }
  return ReadAsc(command, args, out.mAsc) && ReadMsc(command, args, out.mMsc);
}

bool ReadValidate(const CLI::App &command, const Arguments &args, ValidateOptions &out) {
  // A temporary takes the shared options, so --hang-after is parsed by the same rule as elsewhere;
  // its default also replaces the one in ValidateOptions.
  CommonOptions common;
  if (!ReadCommon(command, args, common)) {
    return false;
  }
  out.mModulePath = args.mModulePath;
  out.mJson = args.mJson;
  out.mInProcess = args.mInProcess;
  out.mHangAfter = common.mHangAfter;
  if (command.count("--rounds") > 0 &&
      !ParseWholeNumber("--rounds", args.mRounds, 1, 10000000, out.mRounds)) {
    return false;
  }
  // Recorded apart from the value because 0 is a seed the user may give.
  out.mSeedGiven = command.count("--seed") > 0;
  return !out.mSeedGiven || ParseWholeNumber("--seed", args.mSeed, uint64_t{0},
                                             std::numeric_limits<uint64_t>::max(), out.mSeed);
}

}  // namespace standin
