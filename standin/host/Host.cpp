#include "Host.h"

#include "Expected.h"
#include "ModuleCall.h"
#include "Quoting.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace standin {

namespace {

Host *sCurrent = nullptr;

// What a fresh block holds: the host promises nothing about its content.
constexpr uint8_t kBlockFill = 0xCD;

// The unique id QueryMediaBin writes for a bin: its media code in the
// millions, its number below (the actor never reads it).
constexpr uint32_t kBinIdsPerMediaCode = 1000000;

// Reckoned modulo 2^32, so that the bin numbers a walk may ask for near
// INT32_MAX wrap rather than overflow.
int32_t BinUniqueId(uint16_t mediaType, int32_t bin) {
  return static_cast<int32_t>(mediaType * kBinIdsPerMediaCode + static_cast<uint32_t>(bin));
}

// What is wrong with a publication from the instance served: an output the
// actor does not announce, or another instance's. Empty when it is sound.
std::string PublicationFault(const Host &host, uint32_t propertiesRef, int32_t output) {
  const Host::Serving &served = host.Served();
  if (served.mInstance == nullptr) {
    return {};
  }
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

// ---- The services, under the names the plug-in calls them by. ----

int32_t TVK_ABI PublishOutput(uint32_t propertiesRef, int32_t output, Value *value) {
  if (CalledFromAnotherThread("PublishOutput")) {
    return 0;
  }
  const HostServiceCall serving;
  Host &host = *Host::Current();
  int32_t payload = 0;
  std::memcpy(&payload, &value->mPayload, sizeof payload);
  host.NotePublication({propertiesRef, output, value->mType, payload});
  if (host.RecordsCalls()) {
    host.Record({Service::PublishOutput,
                 nullptr,
                 value,
                 {propertiesRef, output, value->mType, payload},
                 {},
                 0});
  }
  return 0;
}

int32_t TVK_ABI LookupHelpIndex(uint32_t propertiesRef, uint8_t kind, uint16_t index) {
  if (CalledFromAnotherThread("LookupHelpIndex")) {
    return 0;
  }
  const HostServiceCall serving;
  Host &host = *Host::Current();
  const int32_t answer = host.AnswerHelpIndex(kind, index);
  host.Record(
      {Service::LookupHelpIndex, nullptr, nullptr, {propertiesRef, kind, index}, {}, answer});
  return answer;
}

void *TVK_ABI AllocateBlock(uint32_t size, uint32_t flag) {
  if (CalledFromAnotherThread("AllocateBlock")) {
    return nullptr;
  }
  const HostServiceCall serving;
  Host &host = *Host::Current();
  void *block = host.Allocate(size);
  host.Record({Service::AllocateBlock, nullptr, block, {size, flag}, {}, block != nullptr ? 1 : 0});
  return block;
}

int32_t TVK_ABI FreeBlock(void *block) {
  if (CalledFromAnotherThread("FreeBlock")) {
    return 0;
  }
  const HostServiceCall serving;
  Host &host = *Host::Current();
  host.Record({Service::FreeBlock, nullptr, block, {}, {}, 0});
  host.Free(block);
  return 0;
}

void TVK_ABI ReportAssertion(const char *condition, const char *actorName, int32_t line) {
  if (CalledFromAnotherThread("ReportAssertion")) {
    return;
  }
  const HostServiceCall serving;
  Host &host = *Host::Current();
  host.NoteReport({condition != nullptr ? condition : "", actorName, line});
  host.Record({Service::ReportAssertion,
               nullptr,
               actorName,
               {line},
               condition != nullptr ? condition : "",
               0});
}

int32_t TVK_ABI LoadActorPicture(ActorInfo *info, int32_t zero, ActorPicture *picture) {
  if (CalledFromAnotherThread("LoadActorPicture")) {
    return 0;
  }
  const HostServiceCall serving;
  Host &host = *Host::Current();
  host.LoadPicture(picture);
  host.Record({Service::LoadActorPicture, info, picture, {zero}, {}, 0});
  return 0;
}

int32_t TVK_ABI DrawActorPicture(ActorInfo *info, uint8_t flag, int32_t value,
                                 ActorPicture *picture) {
  if (CalledFromAnotherThread("DrawActorPicture")) {
    return 0;
  }
  const HostServiceCall serving;
  Host &host = *Host::Current();
  host.NoteDraw({info, flag, value, picture});
  host.Record({Service::DrawActorPicture, info, picture, {flag, value}, {}, 0});
  return 0;
}

// Copies a packed name with its NUL, 1 to kBinNameBufferBytes bytes. Most
// names of a show are short, and for 4 to 16 bytes two overlapping moves
// each way, with no call, write exactly those bytes; the rest go through
// memcpy.
inline void CopyName(char *to, const char *from, std::size_t size) {
  if (size - 8 <= 8) {
    uint64_t head = 0;
    uint64_t tail = 0;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + size - sizeof tail, sizeof tail);
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + size - sizeof tail, &tail, sizeof tail);
  } else if (size - 4 < 4) {
    uint32_t head = 0;
    uint32_t tail = 0;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + size - sizeof tail, sizeof tail);
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + size - sizeof tail, &tail, sizeof tail);
  } else {
    std::memcpy(to, from, size);
  }
}

// A query on the full path: a test's answer function, the call log or a
// trace may run here, and a trace may block on its output, so the watchdog's
// bracket marks the host as answering for as long as it takes. Kept out of
// line and cold so that the plain path below stays a leaf with no guarded
// frame (the Call and its string live here).
[[gnu::noinline, gnu::cold]] bool8 QueryMediaBinInFull(ActorInfo *info, uint16_t mediaType,
                                                       int32_t bin, char *name,
                                                       int32_t *binUniqueID, int32_t *mediaCount) {
  if (CalledFromAnotherThread("QueryMediaBin")) {
    return 0;
  }
  const HostServiceCall serving;
  detail::NoteBinAsked(bin);
  Host &host = *Host::Current();
  const uint8_t answer = host.AnswerQuery(mediaType, bin, name, binUniqueID, mediaCount);
  if (host.RecordsCalls()) {
    host.Record({Service::QueryMediaBin,
                 info,
                 name,
                 {mediaType, bin},
                 answer == 1 ? std::string(name) : std::string(),
                 answer});
  }
  return answer;
}

// Every walk asks this once per bin. The plain answer neither records, calls
// out nor blocks, so one activity move is all the watchdog needs to see that
// the module is still calling; anything else goes to the full path.
bool8 TVK_ABI QueryMediaBin(ActorInfo *info, uint16_t mediaType, int32_t bin, char *name,
                            int32_t *binUniqueID, int32_t *mediaCount) {
  // A call from another thread takes the full path too, which names it
  // without touching a host that may be gone.
  Host &host = *Host::Current();
  const HeldBins *held = detail::OnHostThread() ? host.PlainBins(mediaType) : nullptr;
  if (held == nullptr) [[unlikely]] {
    return QueryMediaBinInFull(info, mediaType, bin, name, binUniqueID, mediaCount);
  }
  NoteHostAnswered(bin);
  host.CountQuery();
  *binUniqueID = BinUniqueId(mediaType, bin);
  *mediaCount = static_cast<int32_t>(held->mCount);
  // Bin 0 and below wrap to beyond any count.
  const std::size_t index = static_cast<std::size_t>(bin) - 1;
  if (index >= held->mCount) {
    return 0;
  }
  const std::size_t start = held->mStarts[index];
  CopyName(name, held->mPacked + start, held->mStarts[index + 1] - start);
  return 1;
}

// Fills an entry the plug-in must never call with a recognisable address.
HostEntryProc HostOnlyEntry() {
  HostEntryProc entry = nullptr;
  std::memset(static_cast<void *>(&entry), kHostFill, sizeof entry);
  return entry;
}

}  // namespace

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

Host::Host() : mPrevious(sCurrent) {
  detail::BecomeHostThread();
  HostParams &params = *Params();
  HostServices &services = *Services();
  std::memset(params.mHost0, kHostFill, sizeof params.mHost0);
  params.mServices = &services;
  std::fill(std::begin(services.mHost0), std::end(services.mHost0), HostOnlyEntry());
  std::fill(std::begin(services.mHost32), std::end(services.mHost32), HostOnlyEntry());
  std::fill(std::begin(services.mHost96), std::end(services.mHost96), HostOnlyEntry());
  std::fill(std::begin(services.mHost148), std::end(services.mHost148), HostOnlyEntry());
  std::fill(std::begin(services.mHost188), std::end(services.mHost188), HostOnlyEntry());
  services.PublishOutput = PublishOutput;
  services.LookupHelpIndex = LookupHelpIndex;
  services.AllocateBlock = AllocateBlock;
  services.FreeBlock = FreeBlock;
  services.ReportAssertion = ReportAssertion;
  services.LoadActorPicture = LoadActorPicture;
  services.DrawActorPicture = DrawActorPicture;
  services.QueryMediaBin = QueryMediaBin;
  Watch(&mParams);
  Watch(&mServices);
  sCurrent = this;
}

Host::~Host() {
  sCurrent = mPrevious;
}

Host *Host::Current() {
  return sCurrent;
}

// Sized first, so that a large show's packed copy is made without growing.
void Host::MediaBins::Pack(const std::vector<std::string> &names) {
  std::size_t size = 0;
  for (const std::string &name : names) {
    size += std::min<std::size_t>(name.size(), kBinNameMaxLength) + 1;
  }
  mPacked.reserve(size);
  mStarts.reserve(names.size() + 1);
  mStarts.push_back(0);
  for (const std::string &name : names) {
    mPacked.append(name, 0, std::min<std::size_t>(name.size(), kBinNameMaxLength));
    mPacked.push_back('\0');
    mStarts.push_back(mPacked.size());
  }
  mHeld = {mPacked.data(), mStarts.data(), names.size()};
}

Host::MediaBins &Host::FreshBins(uint16_t mediaCode) {
  mBins.erase(mediaCode);
  ForgetQueried();
  return mBins[mediaCode];
}

void Host::SetBins(uint16_t mediaCode, const std::vector<std::string> &names) {
  MediaBins &bins = FreshBins(mediaCode);
  bins.mOwnNames = names;
  bins.Pack(names);
}

void Host::LendBins(uint16_t mediaCode, const std::vector<std::string> &names) {
  MediaBins &bins = FreshBins(mediaCode);
  bins.mLent = &names;
  bins.Pack(names);
}

const std::vector<std::string> &Host::Bins(uint16_t mediaCode) const {
  static const std::vector<std::string> kNone;
  const auto found = mBins.find(mediaCode);
  return found != mBins.end() ? found->second.Names() : kNone;
}

std::vector<Call> Host::CallsOf(Service service) const {
  std::vector<Call> calls;
  std::copy_if(mCalls.begin(), mCalls.end(), std::back_inserter(calls),
               [service](const Call &call) { return call.mService == service; });
  return calls;
}

void Host::ClearRecords() {
  mCalls.clear();
  mReports.clear();
  mPublished.clear();
  mDraws.clear();
  mFaults.clear();
  mQueryCount = 0;
}

void Host::NotePublication(const Publication &publication) {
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
  for (const GuardedBuffer *buffer : mWatched) {
    if (!buffer->GuardsIntact()) {
      Fault(buffer->GuardFault() + " in " + after);
    }
  }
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
      firstHandler = count++ == 0 ? block.mHandler : firstHandler;
    }
  }
  return count;
}

void Host::Record(Call call) {
  if (mOnCall) {
    mOnCall(call);
  }
  if (mLogging) {
    mCalls.push_back(std::move(call));
  }
}

uint8_t Host::AnswerQuery(uint16_t mediaType, int32_t bin, char *name, int32_t *binUniqueID,
                          int32_t *mediaCount) {
  ++mQueryCount;
  if (mQueriedMedia != mediaType) {
    const auto found = mBins.find(mediaType);
    mQueried = found != mBins.end() ? found->second.mHeld : HeldBins{};
    mQueriedMedia = mediaType;
  }
  const HeldBins &bins = mQueried;
  const std::size_t count = bins.mCount;
  const std::size_t index = static_cast<std::size_t>(bin) - 1;
  const bool exists = bin >= 1 && index < count;
  const uint8_t answer = mQueryAnswer ? mQueryAnswer(mediaType, bin) : (exists ? 1 : 0);
  if (answer == 1) {
    // The host's limit: at most kBinNameBufferBytes with the NUL, packed that way.
    if (exists) {
      const std::size_t start = bins.mStarts[index];
      std::memcpy(name, bins.mPacked + start, bins.mStarts[index + 1] - start);
    } else {
      name[0] = '\0';
    }
  }
  *binUniqueID = BinUniqueId(mediaType, bin);
  *mediaCount = static_cast<int32_t>(count);
  return answer;
}

int32_t Host::AnswerHelpIndex(uint8_t kind, uint16_t index) const {
  if (mHelpIndex) {
    return mHelpIndex(kind, index);
  }
  if (kind == kPropertyKindInput) {
    return index;
  }
  return kind == kPropertyKindOutput ? tarvock::kInputCount + index : 0;
}

void Host::LoadPicture(ActorPicture *picture) const {
  if (mPicture) {
    const Picture &source = *mPicture;
    picture->mFirstSize = source.mFirstSize;
    picture->mSecondSize = source.mSecondSize;
    std::memcpy(picture->mHost16, &source.mId, sizeof source.mId);
    picture->mLoaded = source.mSetsLoaded ? 1 : 0;
  }
}

void *Host::Allocate(uint32_t size) {
  ++mAllocations;
  if (mAllocationFails && mAllocationFails(mAllocations)) {
    return nullptr;
  }
  auto block = std::make_unique<GuardedBuffer>(size, kBlockFill, "a block from AllocateBlock");
  void *address = block->data();
  mBlocks.emplace(address, Block{std::move(block), mServing.mInstance, CurrentModuleCall()});
  return address;
}

void Host::Free(void *block) {
  if (mBlocks.erase(block) == 0) {
    Fault(std::string(block == nullptr ? "freed a null block"
                                       : "freed a block the host never gave it") +
          " (FreeBlock)" + InCurrentHandler());
  }
}

}  // namespace standin
