// standin: the stand-in host's command line. Loads the tarvock module as the
// host does and speaks to the actor through its record only.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "CheckWorkers.h"
#include "Commands.h"

#ifndef TARVOCK_VERSION
#define TARVOCK_VERSION "0"
#endif

namespace {

void AddCommon(CLI::App &command, standin::CommonOptions &common, bool json) {
  command.add_option("--module", common.mModulePath,
                     "The module to load (default: the tarvock module beside this program, or in "
                     "the plug-in folder of its install)");
  command.add_flag("--trace", common.mTrace,
                   "Print every service call the actor makes, with its answer, on standard error");
  if (json) {
    command.add_flag("--json", common.mJson, "Print the result as one JSON document");
  }
}

void AddSearch(CLI::App &command, standin::SearchOptions &search) {
  command.add_option("--media", search.mMedia,
                     "Media type: video, audio, midi, picture, 3D, or 1 to 5 (default: video)");
  auto *prefix = command.add_flag("--prefix", search.mPrefix, "Match bin names by prefix");
  auto *delimited = command.add_flag("--delimited", search.mDelimited,
                                     "Match the part before the delimiter exactly (the default)");
  prefix->excludes(delimited);
  command.add_option("--delimiter", search.mDelimiter,
                     "Delimiter: one character, or its code 32 to 126 (default: ':')");
}

// Every command's options, filled by the parser.
struct Arguments {
  standin::CommonOptions mCommon;
  standin::SearchOptions mSearch;
  std::string mBinsPath;
  std::vector<std::string> mNames;
  std::string mCuesPath;
  standin::CheckJobs mCheckJobs;
  standin::ValidateOptions mValidate;
};

// A command that works on a show: the common options, a bins file, the
// search settings.
CLI::App *AddShowCommand(CLI::App &app, const char *name, const char *description,
                         Arguments &args) {
  CLI::App *command = app.add_subcommand(name, description);
  AddCommon(*command, args.mCommon, true);
  command->add_option("--bins", args.mBinsPath, "The bins file")->required();
  AddSearch(*command, args.mSearch);
  return command;
}

CLI::App *AddFind(CLI::App &app, Arguments &args) {
  CLI::App *find = AddShowCommand(
      app, "find", "Look up names in a bins file, one trigger each, and print the bin each selects",
      args);
  find->add_option("names", args.mNames, "The names to look up, in order")->required();
  return find;
}

CLI::App *AddDescribe(CLI::App &app, Arguments &args) {
  CLI::App *describe = app.add_subcommand(
      "describe", "Print the actor's identity, properties, help texts and area size");
  AddCommon(*describe, args.mCommon, false);
  return describe;
}

CLI::App *AddCheck(CLI::App &app, Arguments &args) {
  CLI::App *check = AddShowCommand(
      app, "check",
      "Find bins a cue can never reach, asking the actor itself for each bin's own text", args);
  check
      ->add_option("--jobs", args.mCheckJobs.mJobs,
                   "Worker processes for a large show (default: one per core, up to 16)")
      ->check(CLI::Range(1, 256));
  check->add_option("--cues", args.mCuesPath,
                    "A file of cue names, one a line (quoted as in a bins file): each cue's answer "
                    "in both modes");
  return check;
}

CLI::App *AddValidate(CLI::App &app, Arguments &args) {
  standin::ValidateOptions &validate = args.mValidate;
  CLI::App *command = app.add_subcommand(
      "validate", "Misuse the module as a host may, each test in a child process of its own");
  command->add_option("--module", validate.mModulePath,
                      "The module to validate (default: the tarvock module beside this "
                      "program, or in the plug-in folder of its install)");
  command->add_option("--seed", validate.mSeed, "The fuzz seed (default: a random one)");
  command->add_option("--rounds", validate.mRounds, "Fuzz sequences to run (default: 300)")
      ->check(CLI::Range(1, 10000000));
  command->add_flag("--json", validate.mJson, "Print the verdicts as one JSON document");
  command->add_flag("--in-process", validate.mInProcess,
                    "Run every test in this process (for memory checkers)");
  command->add_option("--only", validate.mOnly, "Run one test and print its verdict")->group("");
  return command;
}

int Run(int argc, char **argv) {
#if defined(_WIN32)
  // Byte for byte: no CR added before each line feed.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  CLI::App app{
      "The stand-in host: loads the tarvock module as the host does, holds a show's "
      "bins, and shows what the actor publishes."};
  app.set_version_flag("--version", "standin " TARVOCK_VERSION);
  app.require_subcommand(1);
  Arguments args;
  const CLI::App *find = AddFind(app, args);
  const CLI::App *describe = AddDescribe(app, args);
  const CLI::App *check = AddCheck(app, args);
  const CLI::App *validate = AddValidate(app, args);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError &e) {
    const int status = app.exit(e);
    return status == 0 ? 0 : standin::kExitError;
  }
  if (find->parsed()) {
    return standin::RunFind(args.mCommon, args.mSearch, args.mBinsPath, args.mNames);
  }
  if (validate->parsed()) {
    args.mValidate.mSeedGiven = validate->count("--seed") > 0;
    return standin::RunValidate(args.mValidate);
  }
  if (check->parsed()) {
    return standin::RunCheck(args.mCommon, args.mSearch, args.mBinsPath, args.mCuesPath,
                             args.mCheckJobs);
  }
  if (describe->parsed()) {
    return standin::RunDescribe(args.mCommon);
  }
  return standin::kExitError;
}

}  // namespace

int main(int argc, char **argv) {
  try {
    if (argc == 1 && standin::IsCheckWorker()) {
      return standin::RunCheckWorker();
    }
    return Run(argc, argv);
  } catch (const std::exception &e) {
    std::cerr << "standin: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "standin: unexpected failure\n";
  }
  return standin::kExitError;
}
