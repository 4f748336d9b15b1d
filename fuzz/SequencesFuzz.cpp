// Input sequences driven through the loaded module and the stand-in host,
// each trigger checked against the reference model of the matching rules.
// A mismatch prints the shortest failing sequence and aborts.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

#include "ProgramPaths.h"
#include "Sequences.h"

namespace {

standin::Session &TheSession() {
  static standin::Session *session = [] {
    std::string error;
    auto opened = standin::Session::Open(standin::DefaultModulePath(), error);
    if (!opened) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    opened->GetHost().LogCalls(false);
    return opened.release();
  }();
  return *session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider in(data, size);
  standin::Sequence sequence;
  for (const uint16_t code : {1, 2, 3, 4, 5, 6}) {
    for (int i = in.ConsumeIntegralInRange(0, 5); i > 0; --i) {
      sequence.mBins[code].push_back(in.ConsumeRandomLengthString(12).c_str());
    }
  }
  while (in.remaining_bytes() > 0 && sequence.mSteps.size() < 48) {
    standin::Step step;
    switch (in.ConsumeIntegralInRange(0, 3)) {
      case 0:
        step.mKind = standin::Step::kName;
        step.mIndex = in.ConsumeBool() ? 2 : 5;
        step.mText = in.ConsumeRandomLengthString(12).c_str();
        break;
      case 1:
        step.mKind = standin::Step::kNullName;
        step.mIndex = 2;
        break;
      default: {
        // Integers to every input but the name, which takes strings.
        static const uint16_t kIndices[] = {0, 1, 3, 4, 5, 5, 6, 7};
        step.mIndex = kIndices[in.ConsumeIntegralInRange<std::size_t>(0, 7)];
        step.mPayload = in.ConsumeIntegral<int32_t>();
        step.mType = in.ConsumeIntegral<uint16_t>();
        break;
      }
    }
    sequence.mSteps.push_back(step);
  }
  standin::Session &session = TheSession();
  if (standin::Fails(session, sequence)) {
    session.GetHost().LogCalls(true);
    const standin::Sequence shortest = standin::Shrink(session, sequence);
    std::fprintf(stderr, "the actor disagrees with the model on:\n%s",
                 standin::DescribeSequence(shortest).c_str());
    std::abort();
  }
  return 0;
}
