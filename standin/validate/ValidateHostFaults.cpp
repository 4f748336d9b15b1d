// The host faults test: the stand-in host plays a careless host, one that
// breaks the interface in the ways hosts are known to, and checks that the
// actor neither crashes nor reads or writes outside what it was given.
#include <algorithm>
#include <array>
#include <cstring>

#include "Expected.h"
#include "ValidateTests.h"

namespace standin {

namespace {

// What one group of faults came to: cases run and cases as expected.
struct Tally {
  int mCases = 0;
  int mHeld = 0;

  void Check(Outcome &outcome, bool holds, const std::string &why) {
    ++mCases;
    mHeld += holds ? 1 : 0;
    outcome.Expect(holds, why);
  }
  std::string Figure() const { return std::to_string(mHeld) + " of " + std::to_string(mCases); }
};

// The bin a trigger published, 0 for none, -1 for a publication at fault
// (which no case expects).
int32_t BinOf(const Lookup &lookup) {
  return lookup.Sound() != nullptr ? lookup.Sound()->BinOrNone() : -1;
}

// One search: the mode, then the name and a trigger.
int32_t Search(Session &session, Instance &actor, const std::string &text, int32_t delimited) {
  actor.ApplyInt(tarvock::kInDelimited, delimited, kValueTypeBool);
  return BinOf(session.Find(actor, text));
}

// ---- names the host does not end ----------------------------------------

// A QueryMediaBin that fills the whole name buffer for bin 1 and writes no NUL.
bool8 TVK_ABI FullNameWithoutNul(ActorInfo * /*info*/, uint16_t /*mediaType*/, int32_t bin,
                                 char *name, int32_t * /*binUniqueID*/, int32_t * /*mediaCount*/) {
  Host::Current()->CountQuery();
  if (bin != 1) {
    return 0;
  }
  std::memset(name, 'A', kBinNameBufferBytes);
  return 1;
}

// Bin 1 "x", bin 2 an empty name (only its NUL written), bin 3 "y".
bool8 TVK_ABI EmptySecondName(ActorInfo * /*info*/, uint16_t /*mediaType*/, int32_t bin, char *name,
                              int32_t * /*binUniqueID*/, int32_t * /*mediaCount*/) {
  Host::Current()->CountQuery();
  static constexpr std::array<const char *, 3> kNames = {"x", "", "y"};
  if (bin < 1 || bin > static_cast<int32_t>(kNames.size())) {
    return 0;
  }
  std::strcpy(name, kNames[static_cast<std::size_t>(bin - 1)]);
  return 1;
}

// The actor must read a name no further than the buffer's last byte, as if
// a NUL stood there: 999 bytes match, 1,000 do not, in both modes.
void NamesWithoutNul(Session &session, Instance &actor, Tally &tally, Outcome &outcome) {
  Host &host = session.GetHost();
  const std::string first999(kBinNameMaxLength, 'A');
  // The show as the service below tells it, to judge what is published by.
  host.SetBins(kMediaCodeVideo, {first999});
  host.Services()->QueryMediaBin = FullNameWithoutNul;
  for (const int32_t delimited : {0, 1}) {
    const std::string mode = delimited != 0 ? "delimited" : "prefix";
    tally.Check(outcome, Search(session, actor, first999, delimited) == 1,
                mode + ": a 1,000-byte name without NUL does not match its first 999 bytes");
    tally.Check(outcome, Search(session, actor, first999 + "A", delimited) == 0,
                mode +
                    ": a 1,000-byte name without NUL matches 1,000 bytes: read past the "
                    "buffer");
  }
}

void EmptyNames(Session &session, Instance &actor, Tally &tally, Outcome &outcome) {
  Host &host = session.GetHost();
  host.SetBins(kMediaCodeVideo, {"x", "", "y"});
  host.Services()->QueryMediaBin = EmptySecondName;
  const struct {
    const char *mText;
    int32_t mDelimited;
    int32_t mBin;
    uint64_t mQueries;
  } cases[] = {{"", 0, 1, 1}, {"", 1, 2, 2}, {"y", 1, 3, 3}, {"q", 0, 0, 4}};
  for (const auto &c : cases) {
    host.ResetQueryCount();
    const int32_t bin = Search(session, actor, c.mText, c.mDelimited);
    tally.Check(outcome, bin == c.mBin && host.QueryCount() == c.mQueries,
                std::string("empty name: \"") + c.mText + "\" " +
                    (c.mDelimited != 0 ? "delimited" : "prefix") + " gave bin " +
                    std::to_string(bin) + " after " + std::to_string(host.QueryCount()) +
                    " queries, expected " + std::to_string(c.mBin) + " after " +
                    std::to_string(c.mQueries));
  }
}

// ---- null arguments -----------------------------------------------------

// Every handler once with a null parameter block, and ApplyInputValue and
// FormatInputValue with a null value; the values given would change every
// setting, and a trigger would search. Counts the handler calls made.
int CallWithNulls(Host &host, ActorInfo *info, Outcome &outcome) {
  alignas(8) std::array<char, 16> otherName{};
  otherName[offsetof(HostString, mText)] = 'a';
  const std::array<Value, 5> values = {Value{kValueTypeInt, {2}},  // audio
                                       Value{kValueTypeString, {0}}, Value{kValueTypeBool, {1}},
                                       Value{kValueTypeInt, {'x'}}, Value{kValueTypeBool, {1}}};
  std::array<Value, 5> given = values;
  given[1].mPayload.mString = reinterpret_cast<HostString *>(otherName.data());
  int calls = 0;
  for (uint16_t index = 1; index <= 5; ++index) {
    info->ApplyInputValue(nullptr, info, index, 0, &given[index - 1U]);
    info->ApplyInputValue(host.Params(), info, index, 0, nullptr);
    calls += 2;
  }
  info->CreateActorData(nullptr, info);
  info->IgnoreNotice(nullptr, info);
  std::array<char, 64> buffer{};
  buffer.fill(static_cast<char>(kHostFill));
  info->GetHelpText(nullptr, info, kPropertyKindInput, tarvock::kInMediaType, buffer.data(),
                    static_cast<uint32_t>(buffer.size()));
  const uint8_t formatted =
      info->FormatInputValue(nullptr, info, kPropertyKindInput, tarvock::kInMediaType, &values[0],
                             buffer.data()) |
      info->FormatInputValue(host.Params(), info, kPropertyKindInput, tarvock::kInMediaType,
                             nullptr, buffer.data());
  std::array<int16_t, 4> sizes;
  sizes.fill(kUnwrittenSize);
  const uint8_t sized =
      info->GetActorAreaSize(nullptr, info, &sizes[0], &sizes[1], &sizes[2], &sizes[3]);
  int hostValue = 0;
  info->DrawActorArea(nullptr, info, &hostValue, 1, &hostValue, 0, &hostValue, 0);
  info->DisposeActorData(nullptr, info);
  calls += 8;
  host.CheckGuards("a handler given a null argument");
  bool untouched = true;
  for (const char byte : buffer) {
    untouched = untouched && static_cast<uint8_t>(byte) == kHostFill;
  }
  for (const int16_t size : sizes) {
    untouched = untouched && size == kUnwrittenSize;
  }
  outcome.Expect(formatted == 0 && sized == 0,
                 "a handler with a null argument answered other than 0");
  outcome.Expect(untouched, "a handler with a null argument wrote into the host's buffers");
  return calls;
}

bool AllHandlers(const ActorInfo *info) {
  return info->ApplyInputValue != nullptr && info->CreateActorData != nullptr &&
         info->DisposeActorData != nullptr && info->IgnoreNotice != nullptr &&
         info->GetHelpText != nullptr && info->FormatInputValue != nullptr &&
         info->GetActorAreaSize != nullptr && info->DrawActorArea != nullptr;
}

struct NullCalls {
  int mHandlerCalls = 0;
  std::size_t mServiceCalls = 0;
};

// Before and after the null calls: bins "a", "b"; video, prefix, name "b".
NullCalls NullArguments(Session &session, Outcome &outcome) {
  Host &host = session.GetHost();
  auto actor = session.NewActor();
  ActorInfo *info = actor->Info();
  if (!AllHandlers(info)) {
    outcome.Fail("a handler slot is null");
    return {};
  }
  host.SetBins(kMediaCodeVideo, {"a", "b"});
  actor->ApplyInt(tarvock::kInDelimited, 0, kValueTypeBool);
  actor->ApplyName("b", tarvock::kInName);
  void *const data = info->mActorDataPtr;
  const std::size_t blocks = host.LiveBlocks();
  host.LogCalls(true);
  host.ForgetCalls();
  NullCalls calls;
  calls.mHandlerCalls = CallWithNulls(host, info, outcome);
  calls.mServiceCalls = host.Calls().size();
  outcome.Expect(host.Calls().empty(), host.Calls().empty()
                                           ? ""
                                           : "a handler with a null argument called the host: " +
                                                 DescribeCall(host.Calls().front()));
  outcome.Expect(info->mActorDataPtr == data && host.LiveBlocks() == blocks,
                 "a handler with a null argument changed the instance's data");
  outcome.Expect(BinOf(session.Trigger(*actor)) == 2,
                 "after the null arguments the instance no longer finds \"b\" as bin 2");
  return calls;
}

// ---- disposal twice -------------------------------------------------------

bool DisposedTwice(Session &session) {
  Host &host = session.GetHost();
  const std::size_t blocks = host.LiveBlocks();
  auto actor = session.NewActor();
  actor->DisposeActorData();
  host.LogCalls(true);
  host.ForgetCalls();
  host.ForgetReports();
  actor->DisposeActorData();
  return host.CallsOf(Service::FreeBlock).empty() && host.Reports().size() == 2 &&
         host.Reports()[0].mCondition == tarvock::kNoDataCheck &&
         host.Reports()[1].mCondition == tarvock::kNoRecordDataCheck && host.LiveBlocks() == blocks;
}

// ---- a string the host changes after handing it over --------------------

// The actor keeps the host's string, not a copy: each trigger searches the
// text the string holds then, up to its NUL.
void ChangedString(Session &session, Instance &actor, Tally &tally, Outcome &outcome) {
  session.GetHost().SetBins(kMediaCodeVideo, {"a", "b", "abc"});
  actor.ApplyInt(tarvock::kInDelimited, 0, kValueTypeBool);
  actor.ApplyName("abc", tarvock::kInName);
  const struct {
    const char *mText;
    int32_t mBin;
  } cases[] = {{nullptr, 3}, {"b", 2}, {"", 1}, {"ab", 3}};
  for (const auto &c : cases) {
    if (c.mText != nullptr) {
      actor.RewriteString(tarvock::kInName, c.mText);
    }
    const int32_t bin = BinOf(session.Trigger(actor));
    tally.Check(outcome, bin == c.mBin,
                std::string("the name string rewritten to \"") +
                    (c.mText != nullptr ? c.mText : "abc") + "\" gave bin " + std::to_string(bin) +
                    ", expected " + std::to_string(c.mBin));
  }
}

// ---- the picture record filled to its end --------------------------------

constexpr uint8_t kPictureFill = 0xC3;
constexpr int16_t kPictureFirst = 40;
constexpr int16_t kPictureSecond = 30;

// The bytes of the picture record a host writes: as many as it expects the
// actor to reserve, never more than the actor's header gives it (a shorter
// reserve is reported, not overrun).
constexpr std::size_t kPictureBytesWritten =
    std::min(tarvock::kPictureRecordBytes, sizeof(ActorPicture));

// A LoadActorPicture whose record is as long as the whole reserve: every
// byte written, the sizes and the loaded mark among them.
int32_t TVK_ABI FillWholeReserve(ActorInfo * /*info*/, int32_t /*zero*/, ActorPicture *picture) {
  Host &host = *Host::Current();
  std::memset(picture, kPictureFill, kPictureBytesWritten);
  picture->mFirstSize = kPictureFirst;
  picture->mSecondSize = kPictureSecond;
  picture->mLoaded = 1;
  host.Record({Service::LoadActorPicture, nullptr, picture, {0}, {}, 0});
  return 0;
}

bool ReserveHoldsThePattern(const ActorPicture *picture) {
  const auto *bytes = reinterpret_cast<const uint8_t *>(picture);
  for (std::size_t i = offsetof(ActorPicture, mHost16); i < kPictureBytesWritten; ++i) {
    if (bytes[i] != kPictureFill) {
      return false;
    }
  }
  return std::memcmp(bytes + 1, std::string(11, static_cast<char>(kPictureFill)).data(), 11) == 0;
}

// With the picture loaded a size query no longer loads and a draw draws:
// without a parameter block both must still do nothing.
void NullArgumentsWhenLoaded(Host &host, ActorInfo *info, Outcome &outcome) {
  host.ForgetCalls();
  std::array<int16_t, 4> sizes;
  sizes.fill(kUnwrittenSize);
  const uint8_t sized =
      info->GetActorAreaSize(nullptr, info, &sizes[0], &sizes[1], &sizes[2], &sizes[3]);
  int hostValue = 0;
  info->DrawActorArea(nullptr, info, &hostValue, 1, &hostValue, 0, &hostValue, 0);
  outcome.Expect(sized == 0 && std::all_of(sizes.begin(), sizes.end(),
                                           [](int16_t size) { return size == kUnwrittenSize; }),
                 "with the picture loaded a size query without a parameter block answered or "
                 "wrote");
  outcome.Expect(host.Calls().empty(),
                 "with the picture loaded a handler without a parameter block called the host");
}

// The actor reads the sizes from the full record and writes nothing into
// it; its own record and a search still hold afterwards.
void WholePicture(Session &session, Outcome &outcome) {
  Host &host = session.GetHost();
  outcome.Expect(sizeof(ActorPicture) == tarvock::kPictureRecordBytes,
                 "the interface header's picture record is " +
                     std::to_string(sizeof(ActorPicture)) + " bytes, not the " +
                     std::to_string(tarvock::kPictureRecordBytes) + " a host fills");
  auto actor = session.NewActor();
  bool guardsBefore = false;
  const std::vector<uint8_t> recordBefore =
      session.GetModule().FillRecord(Module::kRecordFill, nullptr, guardsBefore);
  host.Services()->LoadActorPicture = FillWholeReserve;
  host.LogCalls(true);
  host.ForgetCalls();
  const AreaSize size = actor->GetActorAreaSize();
  actor->DrawActorArea(1, 0, 0);
  const auto loads = host.CallsOf(Service::LoadActorPicture);
  const auto draws = host.CallsOf(Service::DrawActorPicture);
  const auto *picture =
      loads.empty() ? nullptr : static_cast<const ActorPicture *>(loads.front().mPointer);
  outcome.Expect(size.mFirst == kPictureFirst && size.mSecond == kPictureSecond,
                 "the area size is not the full record's sizes");
  outcome.Expect(loads.size() == 1 && draws.size() == 1 && draws.front().mPointer == picture,
                 "the full record was not loaded once and drawn from the same address");
  outcome.Expect(picture != nullptr && ReserveHoldsThePattern(picture),
                 "the actor wrote into the host's part of the picture record");
  NullArgumentsWhenLoaded(host, actor->Info(), outcome);
  bool guardsAfter = false;
  outcome.Expect(
      session.GetModule().FillRecord(Module::kRecordFill, nullptr, guardsAfter) == recordBefore &&
          guardsBefore && guardsAfter,
      "the module's record came out different after the picture was filled");
  host.SetBins(kMediaCodeVideo, {"10:Cue"});
  outcome.Expect(Search(session, *actor, "10", 1) == 1,
                 "after the picture was filled a search no longer finds");
}

}  // namespace

void TestHostFaults(const ValidateOptions & /*options*/, Session &session, Outcome &outcome) {
  Host &host = session.GetHost();
  host.LogCalls(false);
  const HostServices services = *host.Services();
  Tally unterminated;
  Tally empty;
  Tally changed;
  {
    auto actor = session.NewActor();
    NamesWithoutNul(session, *actor, unterminated, outcome);
    EmptyNames(session, *actor, empty, outcome);
    *host.Services() = services;
    ChangedString(session, *actor, changed, outcome);
  }
  const NullCalls nulls = NullArguments(session, outcome);
  const bool twice = DisposedTwice(session);
  outcome.Expect(twice, "a second disposal freed the block again or did not report twice");
  WholePicture(session, outcome);
  *host.Services() = services;
  outcome.Expect(host.Faults().empty(), host.Faults().empty() ? "" : host.Faults().front());
  outcome.mFigure =
      "names of 1000 bytes without NUL " + unterminated.Figure() + ", empty names " +
      empty.Figure() + ", " + std::to_string(nulls.mHandlerCalls) +
      " handler calls with a null argument: service calls " + std::to_string(nulls.mServiceCalls) +
      ", double disposal " + (twice ? "1 free, 2 reports" : "wrong") + ", changed name string " +
      changed.Figure() + ", picture record of " + std::to_string(sizeof(ActorPicture)) +
      " bytes filled, host faults " + std::to_string(host.Faults().size());
}

}  // namespace standin
