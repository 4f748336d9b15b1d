// A fixed search for the instruction count: 100 triggers over 1,000 bins of
// short names, no match, in the mode named on the command line, by the
// module named after it (the tarvock module beside the program by default). Run under
// callgrind with collection on inside ApplyInputValue and off inside the
// host's services, what is counted is the actor's own work (and the C
// library's on its behalf), the host's answers excluded.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Expected.h"
#include "Host.h"
#include "Instance.h"
#include "Module.h"
#include "ProgramPaths.h"

int main(int argc, char **argv) {
  const bool delimited = argc > 1 && std::strcmp(argv[1], "delimited") == 0;
  constexpr int kBins = 1000;
  constexpr int kSearches = 100;
  standin::Host host;
  host.LogCalls(false);
  std::string error;
  const std::string modulePath =
      argc > 2 ? standin::ProgramFolder() + argv[2] : standin::DefaultModulePath();
  auto module = standin::Module::Load(modulePath, error);
  if (!module) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  std::vector<std::string> names;
  for (int bin = 1; bin <= kBins; ++bin) {
    names.push_back(std::to_string(bin) + ":Cue");
  }
  host.SetBins(1, names);
  standin::Instance actor(host, module->Record(), 7);
  actor.CreateActorData();
  actor.ApplyInt(standin::tarvock::kInDelimited, delimited ? 1 : 0, kValueTypeBool);
  actor.ApplyName("none", standin::tarvock::kInName);
  Value trigger{};
  trigger.mType = kValueTypeBool;
  trigger.mPayload.mInt = 1;
  host.ResetQueryCount();
  for (int i = 0; i < kSearches; ++i) {
    actor.Info()->ApplyInputValue(host.Params(), actor.Info(), standin::tarvock::kInTrigger, 0,
                                  &trigger);
  }
  std::printf("%llu\n", static_cast<unsigned long long>(host.QueryCount()));
  return host.QueryCount() == static_cast<uint64_t>(kSearches) * (kBins + 1) ? 0 : 1;
}
