// What a trigger's search costs on top of the host's own answers.
//
// Every case runs the search through the loaded module and the stand-in
// host, with the call log off, and in the same run the floor: the same walk
// calling QueryMediaBin for every bin and comparing nothing. Counters: ns per
// bin, the floor's ns per bin, their ratio, and the C-heap allocations one
// search makes, counted by this program's own malloc.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sstream>

#include "BinsFile.h"
#include "Check.h"
#include "Host.h"
#include "Instance.h"
#include "Module.h"
#include "Session.h"

// ---- Allocation counting: the module's malloc resolves to this program's.
extern "C" void *__libc_malloc(std::size_t size);  // NOLINT(bugprone-reserved-identifier)
namespace {
bool sCounting = false;
std::size_t sAllocations = 0;
}  // namespace
extern "C" void *malloc(std::size_t size) {  // NOLINT(cert-dcl58-cpp)
  if (sCounting) {
    ++sAllocations;
  }
  return __libc_malloc(size);
}

namespace {

enum class Outcome { kNoMatch, kMatchLast };

struct Show {
  standin::Host host;
  std::unique_ptr<standin::Module> module;
  std::unique_ptr<standin::Instance> actor;
  std::string searchText;
  std::vector<uint8_t> nameString;  // the HostString the name input refers to
};

std::string BinName(int bin, std::size_t length) {
  std::string name = std::to_string(bin) + ":Cue";
  if (name.size() < length) {
    name.append(length - name.size(), 'x');
  }
  return name;
}

// Loads the module, fills video with bins and sets one instance up.
Show &MakeShow(int bins, bool delimited, std::size_t nameLength, Outcome outcome) {
  static Show *show = nullptr;
  delete show;
  show = new Show();
  std::string error;
  show->module = standin::Module::Load(standin::DefaultModulePath(), error);
  if (!show->module) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(2);
  }
  show->host.mLogging = false;
  show->host.mPublished.reserve(16);  // publishing must not allocate in the count
  std::vector<std::string> names;
  for (int bin = 1; bin <= bins; ++bin) {
    names.push_back(BinName(bin, nameLength));
  }
  show->host.SetBins(1, names);
  show->actor = std::make_unique<standin::Instance>(show->host, show->module->Record(), 7);
  show->actor->Create();
  show->actor->ApplyInt(3, delimited ? 1 : 0, kValueTypeBool);
  // Match last: the last bin's head (with its delimiter in prefix mode, so
  // that no earlier name begins with it). No match: a text no name has.
  const std::string head = std::to_string(bins);
  show->searchText =
      outcome == Outcome::kMatchLast ? (delimited ? head : head + ":") : std::string("none");
  show->actor->ApplyName(show->searchText);
  return *show;
}

// The host's answers alone: one QueryMediaBin per bin, nothing compared.
int64_t FloorWalk(Show &show, int32_t calls) {
  char name[1000];
  int32_t id = 0;
  int32_t count = 0;
  const QueryMediaBinProc query = show.host.Services()->QueryMediaBin;
  int64_t answered = 0;
  for (int32_t bin = 1; bin <= calls; ++bin) {
    answered += query(show.actor->Info(), 1, bin, name, &id, &count);
  }
  benchmark::DoNotOptimize(name);
  return answered;
}

// The best of five timed runs of about two million bin queries each.
double FloorNsPerBin(Show &show, int32_t calls) {
  const int repeats = std::max(1, 2000000 / calls);
  FloorWalk(show, calls);  // warm
  double best = 0;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) {
      benchmark::DoNotOptimize(FloorWalk(show, calls));
    }
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    const double nsPerBin = took.count() / repeats / calls;
    best = run == 0 ? nsPerBin : std::min(best, nsPerBin);
  }
  return best;
}

void BM_Search(benchmark::State &state) {
  const int bins = static_cast<int>(state.range(0));
  const bool delimited = state.range(1) != 0;
  const std::size_t nameLength = static_cast<std::size_t>(state.range(2));
  const auto outcome = static_cast<Outcome>(state.range(3));
  Show &show = MakeShow(bins, delimited, nameLength, outcome);
  // The walk asks for every bin up to the match, or one past the last.
  const int32_t calls = outcome == Outcome::kMatchLast ? bins : bins + 1;

  // The trigger, delivered as the host delivers it.
  Value trigger{};
  trigger.mType = kValueTypeBool;
  trigger.mPayload.mInt = 1;
  ActorInfo *info = show.actor->Info();
  const ApplyInputValueProc apply = info->ApplyInputValue;
  HostParams *params = show.host.Params();

  show.host.mQueryCount = 0;
  sAllocations = 0;
  sCounting = true;
  apply(params, info, 5, 0, &trigger);
  sCounting = false;
  const std::size_t allocations = sAllocations;
  if (show.host.mQueryCount != static_cast<uint64_t>(calls) ||
      show.host.mPublished.size() != (outcome == Outcome::kMatchLast ? 2U : 0U)) {
    state.SkipWithError("the search did not walk as expected");
    return;
  }

  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
    apply(params, info, 5, 0, &trigger);
    show.host.mPublished.clear();
  }
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  const double nsPerBin = took.count() / static_cast<double>(state.iterations()) / calls;
  const double floor = FloorNsPerBin(show, calls);
  state.counters["bins"] = bins;
  state.counters["ns_per_bin"] = nsPerBin;
  state.counters["floor_ns_per_bin"] = floor;
  state.counters["ratio"] = nsPerBin / floor;
  state.counters["allocs_per_search"] = static_cast<double>(allocations);
  state.SetLabel(std::string(delimited ? "delimited" : "prefix") + " " +
                 (nameLength > 10 ? "200-byte" : "short") + " " +
                 (outcome == Outcome::kMatchLast ? "match-last" : "no-match"));
}

void SearchCases(benchmark::internal::Benchmark *bench) {
  for (int64_t bins : {10, 1000, 100000}) {
    for (int64_t delimited : {0, 1}) {
      for (int64_t nameLength : {0, 200}) {
        for (int64_t outcome : {0, 1}) {
          bench->Args({bins, delimited, nameLength, outcome});
        }
      }
    }
  }
}

BENCHMARK(BM_Search)->Apply(SearchCases)->MinTime(0.2);

// standin check over a show of n distinct cue names: n(n+1)/2 bin queries.
void BM_Check(benchmark::State &state) {
  const int bins = static_cast<int>(state.range(0));
  const bool delimited = state.range(1) != 0;
  std::string error;
  auto session = standin::Session::Open(standin::DefaultModulePath(), error);
  if (!session) {
    state.SkipWithError(error.c_str());
    return;
  }
  standin::Bins show;
  for (int bin = 1; bin <= bins; ++bin) {
    show.mByMedia[1].push_back(std::to_string(bin) + ":Cue number " + std::to_string(bin));
  }
  session->LoadBins(show);
  session->GetHost().mLogging = false;
  const standin::CheckSettings settings{{1}, delimited, ':'};
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
    const standin::CheckReport report = standin::CheckShow(*session, settings, {});
    if (!report.mFindings.empty()) {
      state.SkipWithError("the generated show has findings");
      return;
    }
  }
  state.counters["bins"] = bins;
  state.counters["queries"] = static_cast<double>(bins) * (bins + 1) / 2;
  state.SetLabel(delimited ? "delimited" : "prefix");
}
BENCHMARK(BM_Check)
    ->ArgsProduct({{1000, 3000, 10000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Loading a bins file of 100,000 names.
void BM_LoadBins(benchmark::State &state) {
  std::string text = "[video]\n";
  for (int bin = 1; bin <= 100000; ++bin) {
    text += std::to_string(bin) + ":Cue number " + std::to_string(bin) + "\n";
  }
  const standin::MediaWords words = {{1, "video"}, {2, "audio"}};
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
    std::istringstream in(text);
    std::string error;
    auto bins = standin::ParseBins(in, "bench.bins", words, error);
    if (!bins || bins->Count() != 100000) {
      state.SkipWithError("the bins did not load");
      return;
    }
  }
  state.counters["bins"] = 100000;
}
BENCHMARK(BM_LoadBins)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
