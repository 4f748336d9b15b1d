// What a trigger's search costs on top of the host's own answers.
//
// Every case runs the search through the loaded module and the stand-in
// host, with the call log off, and in the same run the floor: the same walk
// calling QueryMediaBin for every bin and comparing nothing. Counters: ns per
// bin, the floor's ns per bin, their ratio, and the C-heap allocations one
// search makes, counted by this program's own malloc.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sstream>

#include "BinsFile.h"
#include "Check.h"
#include "Expected.h"
#include "Host.h"
#include "Instance.h"
#include "Module.h"
#include "ProgramPaths.h"
#include "Session.h"

// ---- Allocation counting: the modules' malloc resolves to this program's.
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

// One actor's module with one instance set up for the case.
struct Actor {
  std::unique_ptr<standin::Module> module;
  std::unique_ptr<standin::Instance> instance;
};

// Both actors, ours and the peer, over the same bins of one stand-in host.
struct Show {
  standin::Host host;
  Actor ours;
  Actor peer;
};

std::string BinName(int bin, std::size_t length) {
  std::string name = std::to_string(bin) + ":Cue";
  if (name.size() < length) {
    name.append(length - name.size(), 'x');
  }
  return name;
}

void SetUp(Show &show, Actor &actor, const std::string &file, bool delimited,
           const std::string &searchText) {
  std::string error;
  actor.module = standin::Module::Load(standin::ProgramFolder() + file, error);
  if (!actor.module) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(2);
  }
  actor.instance = std::make_unique<standin::Instance>(show.host, actor.module->Record(), 7);
  actor.instance->CreateActorData();
  actor.instance->ApplyInt(standin::tarvock::kInDelimited, delimited ? 1 : 0, kValueTypeBool);
  actor.instance->ApplyName(searchText, standin::tarvock::kInName);
}

// Fills video with bins and sets both actors up.
Show &MakeShow(int bins, bool delimited, std::size_t nameLength, Outcome outcome) {
  static Show *show = nullptr;
  delete show;
  show = new Show();
  show->host.LogCalls(false);
  show->host.ReservePublished(16);  // publishing must not allocate in the count
  std::vector<std::string> names;
  for (int bin = 1; bin <= bins; ++bin) {
    names.push_back(BinName(bin, nameLength));
  }
  show->host.SetBins(1, names);
  // Match last: the last bin's head (with its delimiter in prefix mode, so
  // that no earlier name begins with it). No match: a text no name has.
  const std::string head = std::to_string(bins);
  const std::string searchText =
      outcome == Outcome::kMatchLast ? (delimited ? head : head + ":") : std::string("none");
  SetUp(*show, show->ours, "tarvock.so", delimited, searchText);
  SetUp(*show, show->peer, "tarvock_peer.so", delimited, searchText);
  return *show;
}

// The host's answers alone: one QueryMediaBin per bin, nothing compared, and
// where the case finds its bin the two PublishOutput calls that follow.
void FloorWalk(Show &show, int32_t calls, bool publishes) {
  char name[kBinNameBufferBytes];
  int32_t id = 0;
  int32_t count = 0;
  const HostServices *services = show.host.Services();
  ActorInfo *info = show.ours.instance->Info();
  int64_t answered = 0;
  for (int32_t bin = 1; bin <= calls; ++bin) {
    answered += services->QueryMediaBin(info, 1, bin, name, &id, &count);
  }
  if (publishes) {
    Value number{kValueTypeInt, {calls}};
    Value found{kValueTypeBool, {1}};
    services->PublishOutput(info->mPropertiesRef, standin::tarvock::kOutBinNumber, &number);
    services->PublishOutput(info->mPropertiesRef, standin::tarvock::kOutFound, &found);
    show.host.ForgetPublished();
  }
  benchmark::DoNotOptimize(name);
  benchmark::DoNotOptimize(answered);
}

// One trigger, delivered as the host delivers it.
void Trigger(Show &show, Actor &actor) {
  Value trigger{};
  trigger.mType = kValueTypeBool;
  trigger.mPayload.mInt = 1;
  ActorInfo *info = actor.instance->Info();
  info->ApplyInputValue(show.host.Params(), info, standin::tarvock::kInTrigger, 0, &trigger);
  show.host.ForgetPublished();
}

// Allocations of one trigger, and whether it walked and published as the case says.
bool CountedTrigger(Show &show, Actor &actor, int32_t calls, bool publishes,
                    std::size_t &allocations) {
  show.host.ResetQueryCount();
  sAllocations = 0;
  sCounting = true;
  Value trigger{};
  trigger.mType = kValueTypeBool;
  trigger.mPayload.mInt = 1;
  ActorInfo *info = actor.instance->Info();
  info->ApplyInputValue(show.host.Params(), info, standin::tarvock::kInTrigger, 0, &trigger);
  sCounting = false;
  allocations = sAllocations;
  const bool asExpected = show.host.QueryCount() == static_cast<uint64_t>(calls) &&
                          show.host.Published().size() == (publishes ? 2U : 0U);
  show.host.ForgetPublished();
  return asExpected;
}

template <typename Work>
double NsPerBin(int repeats, int32_t calls, Work work) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < repeats; ++i) {
    work();
  }
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  return took.count() / repeats / calls;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The floor, ours and the peer measured in alternating rounds of about
// 300,000 bin queries each, so that a slow stretch of the machine falls on
// all three alike; each figure is the median over the rounds, each ratio the
// median of the rounds' own ratios.
void BM_Search(benchmark::State &state) {
  const int bins = static_cast<int>(state.range(0));
  const bool delimited = state.range(1) != 0;
  const std::size_t nameLength = static_cast<std::size_t>(state.range(2));
  const auto outcome = static_cast<Outcome>(state.range(3));
  Show &show = MakeShow(bins, delimited, nameLength, outcome);
  // The walk asks for every bin up to the match, or one past the last.
  const int32_t calls = outcome == Outcome::kMatchLast ? bins : bins + 1;
  const bool publishes = outcome == Outcome::kMatchLast;

  std::size_t oursAllocations = 0;
  std::size_t peerAllocations = 0;
  if (!CountedTrigger(show, show.ours, calls, publishes, oursAllocations) ||
      !CountedTrigger(show, show.peer, calls, publishes, peerAllocations)) {
    state.SkipWithError("a search did not walk as expected");
    return;
  }

  constexpr int kRounds = 21;
  const int repeats = std::max(1, 300000 / calls);
  std::vector<double> floor, ours, peer, oursRatio, peerRatio;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
    for (int round = 0; round < kRounds; ++round) {
      floor.push_back(NsPerBin(repeats, calls, [&] { FloorWalk(show, calls, publishes); }));
      ours.push_back(NsPerBin(repeats, calls, [&] { Trigger(show, show.ours); }));
      peer.push_back(NsPerBin(repeats, calls, [&] { Trigger(show, show.peer); }));
      oursRatio.push_back(ours.back() / floor.back());
      peerRatio.push_back(peer.back() / floor.back());
    }
  }
  state.counters["bins"] = bins;
  state.counters["floor_ns_per_bin"] = Median(floor);
  state.counters["ns_per_bin"] = Median(ours);
  state.counters["peer_ns_per_bin"] = Median(peer);
  state.counters["ratio"] = Median(oursRatio);
  state.counters["peer_ratio"] = Median(peerRatio);
  state.counters["allocs_per_search"] = static_cast<double>(oursAllocations);
  state.counters["peer_allocs_per_search"] = static_cast<double>(peerAllocations);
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

BENCHMARK(BM_Search)->Apply(SearchCases)->Iterations(1);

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
  session->GetHost().LogCalls(false);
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
