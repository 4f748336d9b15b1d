// The eight services the module calls, under the names it calls them by,
// and the host's making, which installs them in its service table. A
// service carries no host of its own, so each answers from the host made
// last (Host::Current). The bookkeeping they hand their work to is in
// Host.cpp, the bins a query answers from in HostBins.cpp.
#include "Host.h"

#include "ModuleCall.h"

#include <algorithm>
#include <cstring>

namespace standin {

namespace {

// The host made last and not yet ended; each host keeps the one before it,
// so that hosts made inside one another (a test's) give it back in order.
Host *sCurrent = nullptr;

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
  NoteBinAsked(bin);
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
  const HeldBins *held = OnHostThread() ? host.PlainBins(mediaType) : nullptr;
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

Host::Host() : mPrevious(sCurrent) {
  BecomeHostThread();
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

}  // namespace standin
