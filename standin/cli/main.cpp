// standin: the stand-in host's command line. Loads the tarvock module as the
// host does and speaks to the actor through its record only.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "Arguments.h"
#include "ChildRole.h"
#include "Commands.h"
#include "Console.h"
#include "Crash.h"
#include "HelpTexts.h"
#include "Options.h"
#include "Output.h"
#include "Role.h"
#include "StartedProcesses.h"

namespace {

using standin::kExitError;
using standin::kHangAfterHelp;

void AddCommon(CLI::App &command, standin::Arguments &args, bool json) {
  command
      .add_option("--module", args.mModulePath,
                  "The module file to load, a path from the current folder (default: the "
                  "tarvock module beside this program, or in the plug-in folder of its "
                  "install)")
      ->type_name("FILE");
  command.add_option("--hang-after", args.mHangAfter, kHangAfterHelp)->type_name("SECONDS");
  command.add_flag("--trace", args.mTrace,
                   "Print every service call the actor makes, with its answer, on standard error");
  // describe passes false and so has no --json.
  if (json) {
    command.add_flag("--json", args.mJson, "Print the result as one JSON document");
  }
}

// mediaDefault goes into the help text alone and sets nothing in args: find says video here, and
// check says every media type the bins file holds.
void AddSearch(CLI::App &command, standin::Arguments &args, const char *mediaDefault) {
  command
      .add_option("--media", args.mMedia,
                  std::string("Media type: video, audio, midi, picture, 3D, or 1 to 5 (default: ") +
                      mediaDefault + ")")
      ->type_name("TYPE");
  auto *prefix = command.add_flag("--prefix", args.mPrefix, "Match bin names by prefix");
  auto *delimited = command.add_flag("--delimited", args.mDelimited,
                                     "Match the part before the delimiter exactly (the default)");
  // CLI11 records an exclusion on both options, so this one call makes the pair a parse error in
  // either order.
  prefix->excludes(delimited);
  command
      .add_option("--delimiter", args.mDelimiter,
                  "Delimiter: one character, or its code 32 to 126 (default: ':')")
      ->type_name("C");
}

// --asc and the list it keeps, beside --cues and --msc.
void AddAsc(CLI::App &command, standin::Arguments &args) {
  command
      .add_option("--asc", args.mAscPath,
                  "A lighting desk's show file (USITT ASCII, .asc), or - for standard input: "
                  "each cue's answer, with its list, label and line")
      ->type_name("FILE");
  command
      .add_option("--cue-list", args.mCueList,
                  "The list of the --asc file whose cues are answered: a list number, or all "
                  "(the default)")
      ->type_name("LIST");
}

// --msc and whom it is for, beside --cues.
void AddMsc(CLI::App &command, standin::Arguments &args) {
  command
      .add_option("--msc", args.mMscPath,
                  "The cues a show controller sent, recorded as a MIDI file or a SysEx dump "
                  "(.syx), or - for standard input: each MSC cue's answer, with its source")
      ->type_name("FILE");
  command
      .add_option("--msc-device", args.mMscDevice,
                  "The MSC device that hears the cues: 0 to 111, g1 to g15 for a group, or all "
                  "(the default)")
      ->type_name("DEVICE");
  command
      .add_option("--msc-format", args.mMscFormat,
                  "The MSC format that hears the cues: 1 to 126, video (48), projection (64), "
                  "or all (the default)")
      ->type_name("FORMAT");
}

// A command that works on a show: the common options, a bins file, the
// search settings.
CLI::App *AddShowCommand(CLI::App &app, const char *name, const char *description,
                         standin::Arguments &args, const char *mediaDefault) {
  CLI::App *command = app.add_subcommand(name, description);
  AddCommon(*command, args, true);
  // A missing --bins ends the run as a parse error, before any command starts.
  command->add_option("--bins", args.mBinsPath, "The bins file, or - for standard input")
      ->type_name("FILE")
      ->required();
  AddSearch(*command, args, mediaDefault);
  return command;
}

CLI::App *AddFind(CLI::App &app, standin::Arguments &args) {
  CLI::App *find = AddShowCommand(
      app, "find", "Look up names in a bins file, one trigger each, and print the bin each selects",
      args, "video");
  // Not marked required, because a cue file can stand in for the names.
  find->add_option("names", args.mNames,
                   "The names to look up, in order (at least one, or a cue file)")
      ->type_name("NAME");
  find->add_option("--cues", args.mCuesPath,
                   "A file of cue names, one a line (quoted as in a bins file), looked up after "
                   "the names given")
      ->type_name("FILE");
  AddMsc(*find, args);
  AddAsc(*find, args);
  find->footer(standin::kFindExit);
  return find;
}

CLI::App *AddList(CLI::App &app, standin::Arguments &args) {
  CLI::App *list = app.add_subcommand(
      "list", "Print each bin's number and name per media type, as the actor counts them");
  AddCommon(*list, args, true);
  list->add_option("--bins", args.mBinsPath, "The bins file, or - for standard input")
      ->type_name("FILE")
      ->required();
  // Added by itself rather than through AddSearch: a list looks no name up, so it takes no
  // matching mode and no delimiter.
  list->add_option("--media", args.mMedia,
                   "Media type: video, audio, midi, picture, 3D, or 1 to 5 (default: every media "
                   "type the bins file holds)")
      ->type_name("TYPE");
  list->footer(standin::kListExit);
  return list;
}

CLI::App *AddDescribe(CLI::App &app, standin::Arguments &args) {
  CLI::App *describe = app.add_subcommand(
      "describe", "Print the actor's identity, properties, help texts and area size");
  AddCommon(*describe, args, false);
  describe->footer(standin::kDescribeExit);
  return describe;
}

CLI::App *AddCheck(CLI::App &app, standin::Arguments &args) {
  CLI::App *check = AddShowCommand(
      app, "check",
      "Find bins a cue can never reach, asking the actor itself for each bin's own text", args,
      "every media type the bins file holds");
  check
      ->add_option("--jobs", args.mJobs,
                   "Worker processes for a large show, 1 to 256 (default: one per core, up to 16)")
      ->type_name("N");
  check->add_flag("--quiet", args.mQuiet,
                  "No progress line on a terminal, and no word before a long check");
  check
      ->add_option("--cues", args.mCuesPath,
                   "A file of cue names, one a line (quoted as in a bins file): each cue's answer "
                   "in both modes")
      ->type_name("FILE");
  AddMsc(*check, args);
  AddAsc(*check, args);
  check->footer(standin::kCheckExit);
  return check;
}

// Adds its options without AddCommon, since validate has no --trace and words its --module and
// --json help in its own way.
CLI::App *AddValidate(CLI::App &app, standin::Arguments &args) {
  CLI::App *command = app.add_subcommand(
      "validate", "Misuse the module as a host may, each test in a child process of its own");
  command
      ->add_option("--module", args.mModulePath,
                   "The module file to validate, a path from the current folder (default: the "
                   "tarvock module beside this program, or in the plug-in folder of its "
                   "install)")
      ->type_name("FILE");
  command
      ->add_option("--seed", args.mSeed,
                   "The fuzz seed, 0 to 18446744073709551615 (default: a random one)")
      ->type_name("N");
  command
      ->add_option("--rounds", args.mRounds, "Fuzz sequences to run, 1 to 10000000 (default: 300)")
      ->type_name("N");
  command->add_option("--hang-after", args.mHangAfter, kHangAfterHelp)->type_name("SECONDS");
  command->add_flag("--json", args.mJson, "Print the verdicts as one JSON document");
  command->add_flag("--in-process", args.mInProcess,
                    "Run every test in this process (for memory checkers)");
  command->footer(standin::kValidateExit);
  return command;
}

// The options are read before Begin because they decide the role. With --in-process the crash and
// hang reports are installed in this process; without it Begin installs nothing, as the tests then
// run in children.
int RunValidate(standin::ProcessRole &role, const CLI::App &command,
                const standin::Arguments &args) {
  standin::ValidateOptions options;
  if (!standin::ReadValidate(command, args, options)) {
    return kExitError;
  }
  // The tests run in this process end it as any command does.
  role.Begin(
      options.mInProcess ? standin::Role::kValidateInProcess : standin::Role::kValidateParent,
      options.mHangAfter);
  return standin::RunValidate(options);
}

// Every command but validate: the command's options read, then the crash
// and hang reports set up, then the command.
template <typename Options>
int RunWithReports(standin::ProcessRole &role, const CLI::App &command,
                   const standin::Arguments &args,
                   bool (*read)(const CLI::App &, const standin::Arguments &, Options &),
                   int (*run)(const Options &)) {
  // Options is deduced from both function pointers, so read and run must name the same type, and
  // that type must hold the common options in mCommon, where the hang limit is found.
  Options options;
  if (!read(command, args, options)) {
    return kExitError;
  }
  // Begin comes after the reading, because the hang limit is itself an option, and before run, so
  // that all of the command's own work is covered by the reports.
  role.Begin(standin::Role::kCommand, options.mCommon.mHangAfter);
  return run(options);
}

// describe takes the common options alone.
struct DescribeOptions {
  // Wrapped in a struct so that describe fits RunWithReports, which looks for an mCommon field.
  standin::CommonOptions mCommon;
};
bool ReadDescribe(const CLI::App &command, const standin::Arguments &args, DescribeOptions &out) {
  return standin::ReadCommon(command, args, out.mCommon);
}
int RunDescribe(const DescribeOptions &options) {
  return standin::RunDescribe(options.mCommon);
}

int RunCommand(standin::ProcessRole &role, const CLI::App &app, const standin::Arguments &args) {
  // The list holds the commands the parse met, and require_subcommand(1) makes the parse fail
  // without one, so front() has an element here.
  const CLI::App &command = *app.get_subcommands().front();
  const std::string name = command.get_name();
  if (name == "validate") {
    return RunValidate(role, command, args);
  }
  if (name == "find") {
    return RunWithReports(role, command, args, standin::ReadFind, standin::RunFind);
  }
  if (name == "list") {
    return RunWithReports(role, command, args, standin::ReadList, standin::RunList);
  }
  if (name == "check") {
    return RunWithReports(role, command, args, standin::ReadCheck, standin::RunCheck);
  }
  // describe is what remains. A command added to Run needs its own test above, or it would run as
  // describe.
  return RunWithReports(role, command, args, ReadDescribe, RunDescribe);
}

// Builds the parser, checks the command's name, sets aside the words after "--", parses, checks
// what the parse left and then runs the command. Each step returns its own exit status on failure,
// so RunCommand sees only arguments that passed them all.
int Run(standin::ProcessRole &role, int argc, char **argv) {
  CLI::App app{
      "The stand-in host: loads the tarvock module as the host does, holds a show's "
      "bins, and shows what the actor publishes."};
  app.set_version_flag("--version", standin::kVersionText);
  app.footer(standin::kProgramFooter);
  app.require_subcommand(1);
  // The options added below are bound to the fields of args and write to them during the parse, so
  // args has to stay in place until then.
  standin::Arguments args;
  for (CLI::App *command : {AddFind(app, args), AddList(app, args), AddDescribe(app, args),
                            AddCheck(app, args), AddValidate(app, args)}) {
    // With extras allowed, CLI11 keeps words it cannot place instead of throwing, and the command
    // goes to OptionsAreSound after the parse.
    command->allow_extras();
  }
  if (!standin::KnownCommand(app, argc, argv)) {
    return kExitError;
  }
  // After "--" every argument is a name, even one that begins with "-".
  const std::vector<std::string> operands = standin::SplitOperands(argc, argv);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success &e) {
    // CLI::Success derives from CLI::ParseError, so its handler has to come first, or --help would
    // be reported as an error. exit prints the text and returns 0.
    return app.exit(e);  // --help or --version, on standard output
  } catch (const CLI::ParseError &e) {
    std::cerr << "standin: " << standin::ParseErrorText(app, e) << "\n";
    return kExitError;
  }
  if (!standin::OptionsAreSound(*app.get_subcommands().front(), operands)) {
    return kExitError;
  }
  // Appended once the parse has filled mNames, so the names keep their order: "find a -- -b" looks
  // up a and then -b.
  args.mNames.insert(args.mNames.end(), operands.begin(), operands.end());
  return RunCommand(role, app, args);
}

// The one dispatcher: a child role's entry, when the program was started in
// one (ChildRole.h), else the command line's command.
int Dispatch(standin::ChildRole child, standin::ProcessRole &role, int argc, char **argv) {
  // A child role returns from here without looking at argc or argv: RunValidateTest, for one,
  // reads its task from standard input. It is handed the role because it calls Begin itself, once
  // the task has given it the hang limit.
  switch (child) {
    case standin::ChildRole::kCheckWorker:
      return standin::RunCheckWorker(role);
    case standin::ChildRole::kValidateTest:
      return standin::RunValidateTest(role);
    case standin::ChildRole::kNone:
      break;
  }
  return Run(role, argc, argv);
}

// A stream that failed, by name, with the system's reason as its first
// failed write gave it.
bool Failed(std::ostream &stream, std::FILE *file, int descriptor, const char *name) {
  // Flushing first sends out what the stream still holds, so a write that fails only now is seen
  // by the checks below. They go from the most exact reason to the least, and the first one found
  // stands.
  stream.flush();
  std::string reason = standin::WriteFailure(descriptor);
  // Cleared because ferror can report an older failure without setting errno, and a value left by
  // some unrelated call would then be named as the reason.
  errno = 0;
  // A null file skips the C stream. ferror is asked as well as fflush, since a flush can succeed
  // after an earlier write has failed.
  if (reason.empty() && file != nullptr && (std::fflush(file) != 0 || std::ferror(file) != 0)) {
    reason = errno != 0 ? std::strerror(errno) : "the write failed";
  }
  // The stream can be in a failed state although neither source above had a reason to give.
  if (reason.empty() && !stream.good()) {
    reason = "the write failed";
  }
  if (reason.empty()) {
    return false;
  }
  // Written through the C library, because a std::cerr in a failed state drops whatever is sent to
  // it.
  std::fprintf(stderr, "standin: cannot write %s: %s\n", name, reason.c_str());
  return true;
}

// Output that did not reach its stream (a full disk, a closed pipe) is an
// error like any other.
int Finished(int status) {
  // The C library's stdout is the module's alone now (UseCheckedStreams).
  const bool outputFailed = Failed(std::cout, nullptr, 1, "standard output");
  // Both checks run before the status is chosen, so a failed standard output does not keep
  // standard error from being flushed. Standard error comes second, so that the message about
  // standard output is covered by its check.
  const bool errorFailed = Failed(std::cerr, stderr, 2, "standard error");
  // The || binds tighter than the ?:, so either failure replaces the status, even one that said
  // all matched.
  return outputFailed || errorFailed ? kExitError : status;
}

}  // namespace

int main(int argc, char **argv) {
  // The door (ChildRole.h) read once, and the process's one role made
  // before anything else runs.
  const standin::ChildRole child = standin::ChildRoleOf(argc);
  // Made outside the try block: SayFailure in the handlers picks its stream by the flag this
  // constructor sets, and Finish is called on the object after them.
  standin::ProcessRole role(child);
  // Starts as an error, because an exception skips the assignment in the try block and leaves this
  // value standing.
  int status = kExitError;
  try {
    std::vector<std::string> arguments = standin::ProgramArguments(argc, argv);
    std::vector<char *> pointers;
    pointers.reserve(arguments.size() + 1);
    for (std::string &argument : arguments) {
      // Each pointer leads into a string of arguments, so that vector must neither change nor end
      // before Dispatch returns.
      pointers.push_back(argument.data());
    }
    // argv ends in a null pointer that argc does not count: three arguments make four pointers and
    // an argc of 3.
    pointers.push_back(nullptr);
    status = Dispatch(child, role, static_cast<int>(arguments.size()), pointers.data());
  } catch (const std::exception &e) {
    standin::SayFailure(e.what());
  } catch (...) {
    standin::SayFailure("unexpected failure");
  }
  // What the module left running is ended, and the run is not clean. A run
  // that failed already has said why: what its failure left (a worker
  // ended mid-way leaves what it started to this process) ends unsaid.
  if (const std::string left = standin::EndProcessesLeft(); !left.empty() && status != kExitError) {
    // The call that ends the processes stands in the if's initialiser, so it runs whatever the
    // status is. The status decides only whether the result is said and turned into an error.
    standin::SayFailure("the module " + left);
    status = kExitError;
  }
  // Comes after the last SayFailure, so that a failure to write that text counts too.
  const int finished = Finished(status);
  // Set after the flushes, so an end of the process during them still counts as early.
  role.Finish();
  return finished;
}
