// The host's bookkeeping: what it keeps of each call, the faults it saw,
// the blocks it lent, the guards it watches, and the answers a test may
// set. The services that hand their work to it are in HostServices.cpp.
#include "Host.h"

#include "Expected.h"
#include "ModuleCall.h"
#include "Quoting.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace standin {

namespace {

// What a fresh block holds: the host promises nothing about its content.
constexpr uint8_t kBlockFill = 0xCD;

// What is wrong with a publication from the instance served: an output the
// actor does not announce, or another instance's. Empty when it is sound.
std::string PublicationFault(const Host &host, uint32_t propertiesRef, int32_t output) {
  const Host::Serving &served = host.Served();
  // With no instance served there is nothing to compare against, so a publication made outside a
  // handler passes.
  if (served.mInstance == nullptr) {
    return {};
  }
  // A count of 0 means the outputs are not known and skips the range check. With a count of 2,
  // outputs 0 and 3 are faults. The range is tested before the reference, so a publication wrong
  // in both ways yields one fault, for its output.
  if (host.OutputCount() > 0 && (output < 1 || output > host.OutputCount())) {
    return "published to output " + std::to_string(output) +
           ", which it does not have (its outputs are 1 to " + std::to_string(host.OutputCount()) +
           ")" + InCurrentHandler();
  }
  if (propertiesRef != served.mPropertiesRef) {
    return "published to output " + std::to_string(output) +
           " of another instance (properties reference " + std::to_string(propertiesRef) +
           "; its own is " + std::to_string(served.mPropertiesRef) + ")" + InCurrentHandler();
  }
  return {};
}

}  // namespace

// The arguments are read by position without a check on their number, so whoever fills a Call must
// supply as many as its case reads, four for PublishOutput. A line longer than the buffer is cut
// to 255 characters.
std::string DescribeCall(const Call &call) {
  char line[256];
  const auto &a = call.mArgs;
  switch (call.mService) {
    case Service::PublishOutput:
      std::snprintf(line, sizeof line,
                    "PublishOutput(ref=%lld, output=%lld, type=%lld, payload=%lld)",
                    static_cast<long long>(a[0]), static_cast<long long>(a[1]),
                    static_cast<long long>(a[2]), static_cast<long long>(a[3]));
      break;
    case Service::LookupHelpIndex:
      std::snprintf(line, sizeof line, "LookupHelpIndex(ref=%lld, kind=%lld, index=%lld) -> %lld",
                    static_cast<long long>(a[0]), static_cast<long long>(a[1]),
                    static_cast<long long>(a[2]), static_cast<long long>(call.mAnswer));
      break;
    case Service::AllocateBlock:
      std::snprintf(line, sizeof line, "AllocateBlock(size=%lld, flag=%lld) -> %s",
                    static_cast<long long>(a[0]), static_cast<long long>(a[1]),
                    call.mPointer != nullptr ? "block" : "null");
      break;
    case Service::FreeBlock:
      std::snprintf(line, sizeof line, "FreeBlock(%s)",
                    call.mPointer != nullptr ? "block" : "null");
      break;
    case Service::ReportAssertion:
      // Here mPointer is read as text, where the block cases only test it for null, so that text
      // must still exist when the call is described.
      std::snprintf(
          line, sizeof line, "ReportAssertion(%s, %s, line=%lld)", ShowName(call.mText).c_str(),
          call.mPointer != nullptr ? ShowName(static_cast<const char *>(call.mPointer)).c_str()
                                   : "null",
          static_cast<long long>(a[0]));
      break;
    case Service::LoadActorPicture:
      std::snprintf(line, sizeof line, "LoadActorPicture(zero=%lld)", static_cast<long long>(a[0]));
      break;
    case Service::DrawActorPicture:
      std::snprintf(line, sizeof line, "DrawActorPicture(flag=%lld, value=%lld)",
                    static_cast<long long>(a[0]), static_cast<long long>(a[1]));
      break;
    case Service::QueryMediaBin:
      // Only the answer 1 comes with a bin name. The name is appended outside the fixed buffer, so
      // its length cannot cut the line.
      if (call.mAnswer == 1) {
        std::snprintf(line, sizeof line, "QueryMediaBin(media=%lld, bin=%lld) -> 1 ",
                      static_cast<long long>(a[0]), static_cast<long long>(a[1]));
        return line + ShowName(call.mText);
      } else {
        std::snprintf(line, sizeof line, "QueryMediaBin(media=%lld, bin=%lld) -> %lld",
                      static_cast<long long>(a[0]), static_cast<long long>(a[1]),
                      static_cast<long long>(call.mAnswer));
      }
      break;
  }
  return line;
}

std::vector<Call> Host::CallsOf(Service service) const {
  // Copies in the order received, so the result outlasts ClearRecords, though each copy's pointers
  // still refer to whatever the call named.
  std::vector<Call> calls;
  std::copy_if(mCalls.begin(), mCalls.end(), std::back_inserter(calls),
               [service](const Call &call) { return call.mService == service; });
  return calls;
}

// Touches records only: live blocks, watched buffers, bins, the answers a test set and the
// allocation count all stay.
void Host::ClearRecords() {
  mCalls.clear();
  mReports.clear();
  mPublished.clear();
  mDraws.clear();
  mFaults.clear();
  mQueryCount = 0;
}

void Host::NotePublication(const Publication &publication) {
  // A faulty publication is reported first and then kept like a sound one, so Published shows what
  // the actor really sent.
  if (const std::string fault =
          PublicationFault(*this, publication.mPropertiesRef, publication.mOutput);
      !fault.empty()) {
    Fault(fault);
  }
  mPublished.push_back(publication);
}

void Host::Fault(const std::string &fault) {
  mFaults.push_back(fault);
  NoteModuleFault(fault);
}

void Host::CheckGuards(const char *after) {
  // Reads the guards without restoring them, so damage is reported again by each later check until
  // the buffer is refilled, unwatched or freed.
  for (const GuardedBuffer *buffer : mWatched) {
    if (!buffer->GuardsIntact()) {
      Fault(buffer->GuardFault() + " in " + after);
    }
  }
  // Lent blocks need no Watch: being in mBlocks is enough to have them checked until Free removes
  // them.
  for (const auto &[address, block] : mBlocks) {
    if (!block.mBuffer->GuardsIntact()) {
      Fault(block.mBuffer->GuardFault() + " in " + after);
    }
  }
}

std::size_t Host::BlocksOf(const void *instance, const char *&firstHandler) const {
  std::size_t count = 0;
  firstHandler = nullptr;
  for (const auto &[address, block] : mBlocks) {
    if (block.mOwner == instance) {
      // Takes the handler from the first match only. The map is ordered by address, so that is the
      // block at the lowest address, not necessarily the earliest allocated. A null instance
      // counts the blocks allocated while none was served.
      firstHandler = count++ == 0 ? block.mHandler : firstHandler;
    }
  }
  return count;
}

void Host::Record(Call call) {
  // The trace must see the call before the log takes it, since the move below empties its
  // arguments and text.
  if (mOnCall) {
    mOnCall(call);
  }
  if (mLogging) {
    mCalls.push_back(std::move(call));
  }
}

int32_t Host::AnswerHelpIndex(uint8_t kind, uint16_t index) const {
  // A function set by a test overrides every kind, including those that would otherwise answer 0.
  if (mHelpIndex) {
    return mHelpIndex(kind, index);
  }
  if (kind == kPropertyKindInput) {
    return index;
  }
  // Outputs are numbered on from the inputs, so output index 1 answers kInputCount + 1 and does
  // not collide with input index 1.
  return kind == kPropertyKindOutput ? tarvock::kInputCount + index : 0;
}

void Host::LoadPicture(ActorPicture *picture) const {
  if (mPicture) {
    const Picture &source = *mPicture;
    picture->mFirstSize = source.mFirstSize;
    picture->mSecondSize = source.mSecondSize;
    // Copies the id's four bytes as they lie in memory, so the record's field needs no particular
    // type or alignment.
    std::memcpy(picture->mHost16, &source.mId, sizeof source.mId);
    picture->mLoaded = source.mSetsLoaded ? 1 : 0;
  }
}

void *Host::Allocate(uint32_t size) {
  // Counted before the failure test, so the first request is number 1 and a refused one still uses
  // up its number.
  ++mAllocations;
  if (mAllocationFails && mAllocationFails(mAllocations)) {
    return nullptr;
  }
  auto block = std::make_unique<GuardedBuffer>(size, kBlockFill, "a block from AllocateBlock");
  // Taken before the move below: arguments are evaluated in no fixed order, so block could already
  // be empty if it were read there. The buffer itself stays put when its owner moves, which keeps
  // this address valid as the key. A size of 0 also gives a non-null address of its own, so it can
  // be freed like the rest.
  void *address = block->data();
  mBlocks.emplace(address, Block{std::move(block), mServing.mInstance, CurrentModuleCall()});
  return address;
}

void Host::Free(void *block) {
  // Erasing the entry destroys its buffer and releases the memory. The key must be the exact
  // address Allocate returned, so a null, a pointer into the middle of a block and a second free
  // of the same block all erase nothing and become faults.
  if (mBlocks.erase(block) == 0) {
    Fault(std::string(block == nullptr ? "freed a null block"
                                       : "freed a block the host never gave it") +
          " (FreeBlock)" + InCurrentHandler());
  }
}

}  // namespace standin
