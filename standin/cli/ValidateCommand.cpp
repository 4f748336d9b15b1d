// standin validate: a line per test as its verdict arrives, then
// "N passed, M failed"; or one JSON document.
#include <algorithm>
#include <cctype>
#include <iostream>

#include "Exports.h"
#include "Files.h"
#include "Library.h"
#include "Process.h"
#include "ProgramPaths.h"
#include "Quoting.h"
#include "Role.h"
#include "Show.h"

namespace standin {

namespace {

void PrintVerdict(const Verdict &verdict) {
  std::string word = VerdictText(verdict.mWord);
  for (char &c : word) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  std::cout << word << " " << verdict.mName << ": " << verdict.mFigure << "\n";
  for (const std::string &detail : verdict.mDetails) {
    std::cout << "    " << detail << "\n";
  }
  std::cout << std::flush;
}

// A loadable file that exports no GetActorInfo is not a module of this
// program's kind (a system library, another program's plug-in): there is
// nothing to validate, and its own exports say so in a few words. Empty
// when it exports one, or its exports cannot be read (the tests say why).
std::string NotOurKind(const std::string &path) {
  constexpr std::size_t kNamesShown = 5;
  std::string error;
  const auto names = ExportedSymbols(path, error);
  if (!names || std::find(names->begin(), names->end(), "GetActorInfo") != names->end()) {
    return {};
  }
  std::string shown;
  for (std::size_t i = 0; i < names->size() && i < kNamesShown; ++i) {
    shown.append(i == 0 ? " (" : ", ").append(EscapedText((*names)[i]));
  }
  if (!shown.empty()) {
    shown.append(names->size() > kNamesShown ? ", ...)" : ")");
  }
  return "it exports no GetActorInfo, so it is not a module of this kind: " +
         std::to_string(names->size()) + (names->size() == 1 ? " name" : " names") + " exported" +
         shown;
}

void PrintJson(const ValidateOptions &options, const std::vector<Verdict> &verdicts, int passed,
               int failed) {
  Json tests = Json::array();
  for (const Verdict &verdict : verdicts) {
    tests.push_back({{"name", verdict.mName},
                     {"verdict", VerdictText(verdict.mWord)},
                     {"figure", verdict.mFigure},
                     {"details", verdict.mDetails}});
  }
  const Json document = {{"module", options.mModulePath},
                         {"seed", options.mSeed},
                         {"rounds", options.mRounds},
                         {"tests", tests},
                         {"passed", passed},
                         {"failed", failed}};
  std::cout << Dump(document) << "\n";
}

}  // namespace

int RunValidate(const ValidateOptions &given) {
  const ValidateOptions options = Completed(given);
  // A module that is not there is the user's error, not a verdict on it.
  if (given.mModulePath.empty()) {
    if (const std::string missing = MissingDefaultModule(); !missing.empty()) {
      std::cerr << "standin: " << missing << "\n";
      return kExitError;
    }
  }
  if (std::string error; !CanReadFile(options.mModulePath, error)) {
    std::cerr << "standin: " << error << "\n";
    return kExitError;
  }
  // Nor is a file that cannot be a module of this program's kind.
  // Nor a file no test could load now (one another program is writing).
  std::string fault = ModuleFileFault(options.mModulePath);
  if (fault.empty()) {
    fault = NotOurKind(options.mModulePath);
  }
  if (fault.empty()) {
    fault = LibraryFileInUse(options.mModulePath);
  }
  if (!fault.empty()) {
    std::cerr << "standin: cannot load module " << AsWritten(options.mModulePath) << ": " << fault
              << "\n";
    return kExitError;
  }
  if (!options.mJson) {
    std::cout << "validating " << AsWritten(options.mModulePath) << " (seed " << options.mSeed
              << ", " << options.mRounds << " rounds" << (options.mInProcess ? ", in process" : "")
              << ")\n"
              << std::flush;
  }
  const std::vector<Verdict> verdicts = RunValidation(options, [&options](const Verdict &verdict) {
    if (!options.mJson) {
      PrintVerdict(verdict);
    }
  });
  int passed = 0;
  for (const Verdict &verdict : verdicts) {
    passed += verdict.mWord == VerdictWord::kPass ? 1 : 0;
  }
  const int failed = static_cast<int>(verdicts.size()) - passed;
  if (options.mJson) {
    PrintJson(options, verdicts, passed, failed);
  } else {
    std::cout << passed << " passed, " << failed << " failed\n";
  }
  return failed == 0 ? kExitAllMatched : kExitSomeUnmatched;
}

int RunValidateTest(ProcessRole &role) {
  ValidateOptions options;
  std::string error;
  if (!ReadTestTask(ReadStandardInput, options, error)) {
    SayFailure(error);
    return kExitError;
  }
  // A test run in a child process gives its hang as its verdict.
  role.Begin(Role::kValidateChild, options.mHangAfter);
  return RunChildTest(options, std::cout, std::cerr);
}

}  // namespace standin
