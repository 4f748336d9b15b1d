// The stand-in host: offers the eight host services through a real service
// table and parameter block, holds bins per media type, and records every
// call so that a test or a user can see what the actor asked of the host.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Guarded.h"
#include "TarvockHost.h"

namespace standin {

// The property kinds the stand-in host passes to GetHelpText beside the
// interface's kPropertyKindInput: outputs, and the actor itself.
inline constexpr uint8_t kPropertyKindOutput = 2;
inline constexpr uint8_t kPropertyKindActor = 0;

enum class Service {
  PublishOutput,
  LookupHelpIndex,
  AllocateBlock,
  FreeBlock,
  ReportAssertion,
  LoadActorPicture,
  DrawActorPicture,
  QueryMediaBin,
};

// One service call as the host received it.
struct Call {
  Service mService{};
  const void *mActor = nullptr;    // the ActorInfo, where the service takes one
  const void *mPointer = nullptr;  // block, picture, value or name text
  std::vector<int64_t> mArgs;      // the integer arguments, in order
  std::string mText;               // the check's text, or the bin name written
  int64_t mAnswer = 0;
};
// One line for a trace: the service, its arguments and its answer.
std::string DescribeCall(const Call &call);

struct Report {
  std::string mCondition;
  const char *mActorName;
  int32_t mLine;
};

struct Publication {
  uint32_t mPropertiesRef;
  int32_t mOutput;
  uint16_t mType;
  int32_t mPayload;
};

// What LoadActorPicture puts into the plug-in's record.
struct Picture {
  int16_t mFirstSize = 0;
  int16_t mSecondSize = 0;
  uint32_t mId = 0;         // written to bytes 16 to 19, the host's reference
  bool mSetsLoaded = true;  // false: fills the sizes, leaves mLoaded zero
};

struct Draw {
  const ActorInfo *mActor;
  uint8_t mFlag;
  int32_t mValue;
  const ActorPicture *mPicture;
};

// The unique id QueryMediaBin writes for a bin: its media code in the
// millions, its number below (the actor never reads it).
inline constexpr uint32_t kBinIdsPerMediaCode = 1000000;

// Reckoned modulo 2^32, so that the bin numbers a walk may ask for near
// INT32_MAX wrap rather than overflow.
inline int32_t BinUniqueId(uint16_t mediaType, int32_t bin) {
  return static_cast<int32_t>(mediaType * kBinIdsPerMediaCode + static_cast<uint32_t>(bin));
}

// One media type's bins as a query reads them: the names packed end to end,
// each cut to the host's kBinNameMaxLength bytes and NUL-terminated, where
// each begins (one more than the count: the end), and how many there are.
struct HeldBins {
  const char *mPacked = nullptr;
  const std::size_t *mStarts = nullptr;
  std::size_t mCount = 0;
};

// Only one Host is current at a time: the services carry no host context
// (the module hands them its own arguments and nothing of ours), so they
// answer from the host constructed last. The thread that constructs it is
// the one the services expect to be called on. The services are in
// HostServices.cpp, the bookkeeping in Host.cpp, the bins in HostBins.cpp.
class Host {
 public:
  Host();
  ~Host();
  Host(const Host &) = delete;
  Host &operator=(const Host &) = delete;

  // The host the services answer from: the one constructed last and not yet
  // destroyed, which gives the one before it back when it ends; null when
  // there is none. A test's own service, which is handed no host either,
  // finds it here too.
  static Host *Current();

  // Both in guarded storage: the module is handed them with every call.
  HostParams *Params() { return reinterpret_cast<HostParams *>(mParams.data()); }
  HostServices *Services() { return reinterpret_cast<HostServices *>(mServices.data()); }

  // Bins, numbered from 1 in the order added, per host media type code.
  void SetBins(uint16_t mediaCode, const std::vector<std::string> &names);
  // The same without a copy of the names: the host reads them where they
  // stand, so they must stay there, unchanged, while the host holds them
  // (until the next SetBins, LendBins or ClearBins of the media type, or the
  // host's end). A large show is then held once, beside the packed copy a
  // walk reads.
  void LendBins(uint16_t mediaCode, const std::vector<std::string> &names);
  const std::vector<std::string> &Bins(uint16_t mediaCode) const;
  void ClearBins() {
    mBins.clear();
    ForgetQueried();
  }

  // Test controls. Unset, QueryMediaBin answers 1 for a bin that exists and
  // 0 otherwise; LookupHelpIndex answers the index for an input (kind 1),
  // for an output (kind 2) its index after the actor's inputs' (6 and 7),
  // 0 otherwise; no allocation fails; LoadActorPicture leaves the record as
  // it is. An empty function gives the unset answer back.
  using QueryAnswer = std::function<uint8_t(uint16_t mediaType, int32_t bin)>;
  using HelpIndexAnswer = std::function<int32_t(uint8_t kind, uint16_t index)>;
  using AllocationFailure = std::function<bool(uint64_t allocation)>;  // counted from 1
  void AnswerQueriesWith(QueryAnswer answer) { mQueryAnswer = std::move(answer); }
  void AnswerQueriesFromBins() { mQueryAnswer = nullptr; }
  void AnswerHelpIndexWith(HelpIndexAnswer answer) { mHelpIndex = std::move(answer); }
  void FailAllocationsWhen(AllocationFailure fails) { mAllocationFails = std::move(fails); }
  void FailNoAllocations() { mAllocationFails = nullptr; }
  void LoadPicturesAs(const Picture &picture) { mPicture = picture; }
  // The allocations asked for so far, failed ones included.
  uint64_t Allocations() const { return mAllocations; }

  // Recording. Every call is logged unless LogCalls(false), and handed to
  // the trace if one is set (e.g. to standard error); with the log off and
  // no trace only the counters, the publications, reports and draws, and
  // the faults are kept.
  using CallTrace = std::function<void(const Call &)>;
  void LogCalls(bool on) { mLogging = on; }
  void TraceCalls(CallTrace trace) { mOnCall = std::move(trace); }
  // Whether a service must describe its call to Record: the log or a trace
  // wants it.
  bool RecordsCalls() const { return mLogging || mOnCall; }
  const std::vector<Call> &Calls() const { return mCalls; }
  std::vector<Call> CallsOf(Service service) const;
  void ForgetCalls() { mCalls.clear(); }
  const std::vector<Report> &Reports() const { return mReports; }
  void ForgetReports() { mReports.clear(); }
  const std::vector<Publication> &Published() const { return mPublished; }
  // Forgets the publications from that one on (all, from 0): a long session
  // need not keep every one.
  void ForgetPublished(std::size_t from = 0) {
    mPublished.resize(std::min(from, mPublished.size()));
  }
  // Room for that many publications, so that publishing does not allocate.
  void ReservePublished(std::size_t count) { mPublished.reserve(count); }
  const std::vector<Draw> &Draws() const { return mDraws; }
  // Queries answered since the host was made or the count was reset;
  // CountQuery is for a test's own QueryMediaBin.
  uint64_t QueryCount() const { return mQueryCount; }
  void ResetQueryCount() { mQueryCount = 0; }
  void CountQuery() { ++mQueryCount; }
  // Forgets every record and fault, and the query count.
  void ClearRecords();

  // Faults the host saw: overwritten guard bytes, frees of unknown blocks,
  // publications to an output the actor does not have or another
  // instance's, blocks left at an instance's disposal. Each is also handed
  // to the program's report (NoteModuleFault), which may end the program.
  const std::vector<std::string> &Faults() const { return mFaults; }
  void Fault(const std::string &fault);

  // Whose handler the module is in, as Instance sets it around each call:
  // the services check what the call does against it. Outside (a test
  // calling a handler itself) the instance is null and nothing is checked.
  struct Serving {
    const void *mInstance = nullptr;
    uint32_t mPropertiesRef = 0;
  };
  Serving SwapServing(Serving serving) {
    std::swap(serving, mServing);
    return serving;
  }
  const Serving &Served() const { return mServing; }
  // The outputs the actor announces, 1 to count; 0: not known, unchecked.
  void SetOutputCount(int32_t count) { mOutputCount = count; }
  int32_t OutputCount() const { return mOutputCount; }

  std::size_t LiveBlocks() const { return mBlocks.size(); }
  // The blocks allocated in a handler of that instance and not freed, and
  // the handler the first of them was allocated in.
  std::size_t BlocksOf(const void *instance, const char *&firstHandler) const;

  // Guarded buffers whose guards are checked after every handler call.
  void Watch(const GuardedBuffer *buffer) { mWatched.insert(buffer); }
  void Unwatch(const GuardedBuffer *buffer) { mWatched.erase(buffer); }
  void CheckGuards(const char *after);

  // Called by the service functions.
  //
  // The bins a plain query may answer from, or null when the query must take
  // the full path: when calls are logged or traced, a test answers, or the
  // media type is not the one the last query resolved.
  const HeldBins *PlainBins(uint16_t mediaType) const {
    const bool plain = !mLogging && !mOnCall && !mQueryAnswer && mQueriedMedia == mediaType;
    return plain ? &mQueried : nullptr;
  }
  // What the services keep of a call, whether or not it is logged: a
  // publication is checked against the instance served first.
  void NotePublication(const Publication &publication);
  void NoteReport(Report report) { mReports.push_back(std::move(report)); }
  void NoteDraw(const Draw &draw) { mDraws.push_back(draw); }
  void Record(Call call);
  uint8_t AnswerQuery(uint16_t mediaType, int32_t bin, char *name, int32_t *binUniqueID,
                      int32_t *mediaCount);
  int32_t AnswerHelpIndex(uint8_t kind, uint16_t index) const;
  // Fills the plug-in's picture record as LoadPicturesAs asked, if it did.
  void LoadPicture(ActorPicture *picture) const;
  void *Allocate(uint32_t size);
  void Free(void *block);

 private:
  bool mLogging = true;
  CallTrace mOnCall;
  std::vector<Call> mCalls;
  std::vector<Report> mReports;
  std::vector<Publication> mPublished;
  std::vector<Draw> mDraws;
  uint64_t mQueryCount = 0;
  std::vector<std::string> mFaults;

  QueryAnswer mQueryAnswer;
  HelpIndexAnswer mHelpIndex;
  AllocationFailure mAllocationFails;
  std::optional<Picture> mPicture;
  uint64_t mAllocations = 0;

  GuardedBuffer mParams{sizeof(HostParams), 0, "the host's parameter block", alignof(HostParams)};
  GuardedBuffer mServices{sizeof(HostServices), 0, "the host's service table",
                          alignof(HostServices)};
  // One media type's bins: the names, and the same names packed end to end
  // so that a walk reads memory in order, resolved once into mHeld when the
  // show is held.
  struct MediaBins {
    MediaBins() = default;
    MediaBins(const MediaBins &) = delete;  // made in place, never copied
    MediaBins &operator=(const MediaBins &) = delete;
    const std::vector<std::string> &Names() const { return mLent != nullptr ? *mLent : mOwnNames; }
    void Pack(const std::vector<std::string> &names);

    std::vector<std::string> mOwnNames;
    const std::vector<std::string> *mLent = nullptr;  // the caller's names, or null
    std::string mPacked;
    std::vector<std::size_t> mStarts;  // one more than names: the end
    HeldBins mHeld;
  };
  MediaBins &FreshBins(uint16_t mediaCode);
  void ForgetQueried() {
    mQueriedMedia = kNoMediaQueried;
    mQueried = {};
  }
  std::map<uint16_t, MediaBins> mBins;
  // The bins the last query asked for, copied here so that a query reads them
  // from the host itself: a walk asks for one media type many times. Wider
  // than a media type, so that "none yet" is no media type.
  static constexpr uint32_t kNoMediaQueried = 0x10000;
  uint32_t mQueriedMedia = kNoMediaQueried;
  HeldBins mQueried;
  struct Block {
    std::unique_ptr<GuardedBuffer> mBuffer;
    const void *mOwner;    // the instance served when it was allocated
    const char *mHandler;  // the handler it was allocated in
  };
  std::map<const void *, Block> mBlocks;
  Serving mServing;
  int32_t mOutputCount = 0;
  std::set<const GuardedBuffer *> mWatched;
  Host *mPrevious = nullptr;
};

}  // namespace standin
