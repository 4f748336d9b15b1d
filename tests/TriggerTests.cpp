// The matching table through the loaded module, as the host drives it: the
// settings delivered on their inputs (the delimiter with all 32 bits), one
// bin, a trigger, and what was published. The same table runs through the
// peer, the C-library form of the same actor that the benchmarks measure
// against, so that both publish the same answers.
//
// Where the test program can see the module's allocator calls (Linux with
// glibc, no sanitizer), every trigger is also counted: ours makes none, in
// either mode; the peer makes one per compared name in delimited mode, which
// shows that the count sees the module's calls at all.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include "Expected.h"
#include "Host.h"
#include "Instance.h"
#include "MatchCases.h"
#include "Module.h"
#include "ProgramPaths.h"

#if defined(TARVOCK_COUNT_ALLOCATIONS)
extern "C" void *__libc_malloc(std::size_t size);                     // NOLINT
extern "C" void *__libc_calloc(std::size_t count, std::size_t size);  // NOLINT
extern "C" void *__libc_realloc(void *block, std::size_t size);       // NOLINT
namespace {
bool sCounting = false;
std::size_t sAllocations = 0;
}  // namespace
// The module's allocator calls resolve to these: the program exports them
// (-rdynamic). The build hides every symbol by default, and clang++, unlike
// g++, holds these to it too, so their visibility is spelled out.
#pragma GCC visibility push(default)
extern "C" void *malloc(std::size_t size) {  // NOLINT(cert-dcl58-cpp)
  sAllocations += sCounting ? 1 : 0;
  return __libc_malloc(size);
}
extern "C" void *calloc(std::size_t count, std::size_t size) {  // NOLINT(cert-dcl58-cpp)
  sAllocations += sCounting ? 1 : 0;
  return __libc_calloc(count, size);
}
extern "C" void *realloc(void *block, std::size_t size) {  // NOLINT(cert-dcl58-cpp)
  sAllocations += sCounting ? 1 : 0;
  return __libc_realloc(block, size);
}
#pragma GCC visibility pop
#endif

namespace {

struct Triggered {
  bool mPublished;
  std::size_t mAllocations;
};

class TriggerTable : public ::testing::TestWithParam<const char *> {
 protected:
  void SetUp() override {
    std::string error;
    module = standin::Module::Load(standin::ProgramFolder() + GetParam(), error);
    ASSERT_NE(module, nullptr) << error;
    host.LogCalls(false);
    host.ReservePublished(8);  // publishing must not allocate inside the count
  }

  // One bin, the case's settings on their inputs, then one trigger.
  Triggered Run(standin::Instance &actor, const MatchCase &c) {
    host.SetBins(1, {c.binName});
    actor.ApplyInt(standin::tarvock::kInDelimited, c.delimited, kValueTypeBool);
    actor.ApplyInt(standin::tarvock::kInDelimiter, c.delimiter);
    actor.ApplyName(c.searchText, standin::tarvock::kInName);
    host.ForgetPublished();
    Value trigger{};
    trigger.mType = kValueTypeBool;
    trigger.mPayload.mInt = 1;
    ActorInfo *info = actor.Info();
    std::size_t allocations = 0;
#if defined(TARVOCK_COUNT_ALLOCATIONS)
    sAllocations = 0;
    sCounting = true;
#endif
    info->ApplyInputValue(host.Params(), info, standin::tarvock::kInTrigger, 0, &trigger);
#if defined(TARVOCK_COUNT_ALLOCATIONS)
    sCounting = false;
    allocations = sAllocations;
#endif
    if (!host.Published().empty()) {
      EXPECT_EQ(host.Published().size(), 2U);
      EXPECT_EQ(host.Published()[0].mPayload, 1);
    }
    return {!host.Published().empty(), allocations};
  }

  standin::Host host;
  std::unique_ptr<standin::Module> module;
};

TEST_P(TriggerTable, EveryRowPublishesAsTheRulesSay) {
  const bool peer = std::string(GetParam()).find("peer") != std::string::npos;
  standin::Instance actor(host, module->Record(), 0x42);
  actor.CreateActorData();
  for (const MatchCase &c : kMatchCases) {
    SCOPED_TRACE(Describe(c));
    const Triggered result = Run(actor, c);
    EXPECT_EQ(result.mPublished, c.matches);
#if defined(TARVOCK_COUNT_ALLOCATIONS)
    EXPECT_EQ(result.mAllocations, peer && c.delimited != 0 ? 1U : 0U);
#else
    (void)peer;
#endif
  }
  EXPECT_TRUE(host.Faults().empty());
}

#if !defined(_WIN32)
// A program that embeds the host without holding what is started under it
// (this test, a fuzzer, a benchmark) has children of its own, a sanitizer's
// symbolizer for one: disposing an instance neither ends such a child nor
// blames the module for it.
TEST_P(TriggerTable, AChildOfTheProgramsOwnIsNotTheModules) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    pause();
    _exit(0);
  }
  {
    standin::Instance actor(host, module->Record(), 0x42);
    actor.CreateActorData();
    Run(actor, kMatchCases[0]);
  }
  EXPECT_TRUE(host.Faults().empty()) << host.Faults().front();
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "the program's own child was ended";
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
}
#endif

#if defined(_WIN32)
INSTANTIATE_TEST_SUITE_P(Modules, TriggerTable,
                         ::testing::Values("tarvock.dll", "tarvock_peer.dll"));
#else
INSTANTIATE_TEST_SUITE_P(Modules, TriggerTable, ::testing::Values("tarvock.so", "tarvock_peer.so"));
#endif

}  // namespace
