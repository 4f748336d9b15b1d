// The command line as the parser fills it, texts as given, and the one
// place they are read into each command's typed options: every number,
// flag pair and MSC listener is read here once, and the commands get the
// result.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "Commands.h"

namespace standin {

struct Arguments {
  std::string mModulePath;
  std::string mHangAfter;
  bool mTrace = false;
  bool mJson = false;
  std::string mBinsPath;
  std::string mMedia;
  bool mPrefix = false;
  bool mDelimited = false;
  std::string mDelimiter;
  std::vector<std::string> mNames;
  std::string mCuesPath;
  std::string mAscPath;
  std::string mCueList;
  std::string mMscPath;
  std::string mMscDevice;
  std::string mMscFormat;
  std::string mJobs;
  bool mQuiet = false;
  std::string mSeed;
  std::string mRounds;
  bool mInProcess = false;
};

// Each false after printing the first value that is not one the option
// takes. command is the command parsed, which says what was given.
bool ReadCommon(const CLI::App &command, const Arguments &args, CommonOptions &out);
bool ReadFind(const CLI::App &command, const Arguments &args, FindOptions &out);
bool ReadList(const CLI::App &command, const Arguments &args, ListOptions &out);
bool ReadCheck(const CLI::App &command, const Arguments &args, CheckOptions &out);
bool ReadValidate(const CLI::App &command, const Arguments &args, ValidateOptions &out);

}  // namespace standin
