// Unit tests of the actor against the stand-in host library: the actor is
// linked in, and driven through the record GetActorInfo fills.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ActorData.h"
#include "Host.h"
#include "Instance.h"
#include "MatchCases.h"

using standin::Call;
using standin::Service;

namespace {

// Handed to each Instance in this file; the walk test expects it back unchanged in mPropertiesRef
// of both published outputs.
constexpr uint32_t kRef = 0x1234;

// Compares mSearchText as a pointer, not by its characters, so a different string object with
// equal text counts as a change.
bool SameSettings(const ActorData &a, const ActorData &b) {
  return a.mOwner == b.mOwner && a.mMediaType == b.mMediaType && a.mSearchText == b.mSearchText &&
         a.mDelimited == b.mDelimited && a.mDelimiter == b.mDelimiter;
}

// The record starts zeroed, so a field GetActorInfo leaves alone is null or 0 rather than garbage.
// The first argument is null, so the tests rely on the record being filled without it.
ActorInfo LinkedRecord() {
  ActorInfo record{};
  GetActorInfo(nullptr, &record);
  return record;
}

// Each test gets its own host, record and actor. SetUp has already made the actor's data, so a
// test begins with one live block and an AllocateBlock call in the log; tests that count calls
// clear the records first.
class ActorTest : public ::testing::Test {
 protected:
  void SetUp() override { actor.CreateActorData(); }
  // The message is evaluated only when the expectation fails, which is when Faults has a first
  // element, so front() is not called on an empty list.
  void TearDown() override { EXPECT_TRUE(host.Faults().empty()) << host.Faults().front(); }

  // Valid only between a successful create and the disposal, as the pointer is not checked. The
  // reference is to the live block, so later inputs show through it; a test that needs the earlier
  // state must copy it.
  ActorData &Data() { return *static_cast<ActorData *>(actor.Info()->mActorDataPtr); }

  // Delivers name, mode and delimiter, then triggers.
  void Search(const std::string &name, int32_t delimited, int32_t delimiter = ':') {
    actor.ApplyInt(kInDelimited, delimited, kValueTypeBool);
    actor.ApplyInt(kInDelimiter, delimiter);
    actor.ApplyName(name, kInName);
    // Cleared after the inputs and before the trigger, so the calls and outputs a test counts are
    // those of this one search, even when it searches several times.
    host.ClearRecords();
    actor.ApplyInt(kInTrigger, 1, kValueTypeBool);
  }

  // The order of these three members matters: actor's initialiser uses host and record, so both
  // must be built before it, and host must be destroyed after it.
  standin::Host host;
  ActorInfo record = LinkedRecord();
  standin::Instance actor{host, record, kRef};
};

TEST_F(ActorTest, CreateLinksBothWaysAndStartsFromTheAnnouncedDefaults) {
  ASSERT_NE(actor.Info()->mActorDataPtr, nullptr);
  EXPECT_EQ(Data().mOwner, actor.Info());
  // The defaults are media type 1, delimited mode, no text and delimiter 58, the character code of
  // ':', which is also what Search delivers unless told otherwise.
  EXPECT_EQ(Data().mMediaType, 1);
  EXPECT_EQ(Data().mSearchText, nullptr);
  EXPECT_EQ(Data().mDelimited, 1);
  EXPECT_EQ(Data().mDelimiter, 58);
  const auto allocations = host.CallsOf(Service::AllocateBlock);
  ASSERT_EQ(allocations.size(), 1U);
  EXPECT_EQ(allocations[0].mArgs, (std::vector<int64_t>{sizeof(ActorData), 1}));
  EXPECT_EQ(host.LiveBlocks(), 1U);
  EXPECT_TRUE(host.Reports().empty());
}

TEST_F(ActorTest, MediaTypeInputMapsOntoHostCodes) {
  struct Case {
    int32_t payload;
    uint16_t expected;
  };
  // 5 (3D) is host code 6; out-of-range payloads keep the code before them.
  const Case cases[] = {{2, 2}, {3, 3},  {4, 4}, {5, 6}, {1, 1},          {0, 1},
                        {6, 1}, {-1, 1}, {4, 4}, {0, 4}, {2147483647, 4}, {-2147483647 - 1, 4}};
  // The rows run in order on one instance, so each expected value can depend on the row before.
  // Payload 0 gives 1 after a 1 but 4 after a 4, which tells keeping the old code apart from
  // falling back to the default of 1.
  for (const Case &c : cases) {
    actor.ApplyInt(kInMediaType, c.payload);
    EXPECT_EQ(Data().mMediaType, c.expected) << "payload " << c.payload;
  }
}

TEST_F(ActorTest, SwitchDelimiterAndUnknownIndicesAreStoredAsDelivered) {
  // Any payload but 0 is stored as 1. The 0 rows in between put the switch back, so the 1 after
  // them must come from its own row.
  const int32_t delimited[][2] = {{0, 0}, {2, 1}, {-1, 1}, {0, 0}, {1, 1}};
  for (const auto &c : delimited) {
    actor.ApplyInt(kInDelimited, c[0], kValueTypeBool);
    EXPECT_EQ(Data().mDelimited, c[1]) << "payload " << c[0];
  }
  // 314 does not fit in a byte and is stored whole. Its low byte is 314 - 256 = 58, again ':', and
  // that byte is what the comparison works with.
  actor.ApplyInt(kInDelimiter, 314);
  EXPECT_EQ(Data().mDelimiter, 314);
  const ActorData before = Data();
  // None of these is one of the inputs 1 to 5. Each gets both an integer and a string, and neither
  // may change a setting or start a search.
  for (uint16_t index : {0, 6, 7, 65535}) {
    actor.ApplyInt(index, 3);
    actor.ApplyName("x", index);
  }
  EXPECT_TRUE(SameSettings(before, Data()));
  EXPECT_TRUE(host.CallsOf(Service::QueryMediaBin).empty());
}

TEST_F(ActorTest, NameIsTheHostsStringCleanedInPlace) {
  struct Case {
    std::string delivered, cleaned;
  };
  const Case cases[] = {
      {"A\tB\r\n", "AB"},
      {"\r\n\t\r", ""},
      {"\tCue 10:\x01x\x7f\xff\r", "Cue 10:\x01x\x7f\xff"},  // blanks, other controls stay
      {"plain", "plain"},
  };
  // StringText reads the host's string after delivery, so finding the cleaned text there shows
  // that the actor edits the host's string itself.
  for (const Case &c : cases) {
    actor.ApplyName(c.delivered, kInName);
    EXPECT_EQ(actor.StringText(kInName), c.cleaned);
    // A reference to the host's own object, not a copy.
    EXPECT_EQ(HostStringText(Data().mSearchText), actor.StringText(kInName));
  }
  // Delivering no string sets the reference to null, so the actor does not go on using the string
  // from the previous delivery.
  actor.ApplyName(std::nullopt, kInName);
  EXPECT_EQ(Data().mSearchText, nullptr);
}

TEST(RemoveAllChars, RemovesEveryOccurrenceAndKeepsOrder) {
  const struct {
    char c;
    std::string in, out;
  } cases[] = {{'a', "banana", "bnn"},
               {'x', "banana", "banana"},
               {'a', "aaa", ""},
               {'\xff', "\xff-\xfe\xff", "-\xfe"},
               {'a', "", ""}};
  for (const auto &c : cases) {
    std::string text = c.in;
    // The removal shortens the text inside its buffer by moving the NUL, while text.size() stays
    // as it was. The result must therefore be read as a C string; comparing std::string objects
    // would take in the bytes left behind the new end.
    RemoveAllChars(c.c, text.data());
    EXPECT_STREQ(text.c_str(), c.out.c_str()) << c.in;
  }
}

TEST(MatchingRules, EveryRowOfTheTable) {
  for (const MatchCase &c : kMatchCases) {
    SCOPED_TRACE(Describe(c));
    // The comparison itself takes the delimiter's low byte as the search does.
    const auto delimiter = static_cast<char>(c.delimiter & 0xFF);
    EXPECT_EQ(BinNameMatches(c.searchText, c.binName, c.delimited, delimiter), c.matches);
  }
}

TEST_F(ActorTest, TriggerWalksFromBinOneAndPublishesTheFirstMatch) {
  // In delimited mode "100" is not "10", so bin 2, "10:Thunder", is the first match; bins 3 and 4
  // would match too but come later. Media type 1 has a match in its bin 1, so searching the wrong
  // type would publish 1 instead of 2.
  host.SetBins(2, {"100", "10:Thunder", "10", "10:Rain"});
  host.SetBins(1, {"10"});
  actor.ApplyInt(kInMediaType, 2);
  Search("10", 1);
  const auto queries = host.CallsOf(Service::QueryMediaBin);
  ASSERT_EQ(queries.size(), 2U);  // stops at the first match; bins after it are not asked for
  for (std::size_t i = 0; i < queries.size(); ++i) {
    EXPECT_EQ(queries[i].mActor, actor.Info());
    // Each query carries the media type's host code and a bin number counted from 1: {2, 1}, then
    // {2, 2}.
    EXPECT_EQ(queries[i].mArgs, (std::vector<int64_t>{2, static_cast<int64_t>(i) + 1}));
  }
  ASSERT_EQ(host.Published().size(), 2U);
  EXPECT_EQ(host.Published()[0].mPropertiesRef, kRef);
  EXPECT_EQ(host.Published()[0].mOutput, kOutBinNumber);
  EXPECT_EQ(host.Published()[0].mType, kValueTypeInt);
  EXPECT_EQ(host.Published()[0].mPayload, 2);
  EXPECT_EQ(host.Published()[1].mPropertiesRef, kRef);
  EXPECT_EQ(host.Published()[1].mOutput, kOutFound);
  EXPECT_EQ(host.Published()[1].mType, kValueTypeBool);
  EXPECT_EQ(host.Published()[1].mPayload, 1);
  // The call order: the walk, then bin number before found trigger.
  ASSERT_EQ(host.Calls().size(), 4U);
  EXPECT_EQ(host.Calls()[2].mService, Service::PublishOutput);
  EXPECT_EQ(host.Calls()[3].mService, Service::PublishOutput);

  Search("10", 0);  // prefix mode: "100" comes first
  ASSERT_EQ(host.Published().size(), 2U);
  EXPECT_EQ(host.Published()[0].mPayload, 1);
}

// Payload 5 must be searched as code 6, where "a" is bin 2. Using the payload as the code would
// find "a" in bin 1 of type 5 and publish 1.
TEST_F(ActorTest, ThreeDSearchesHostCodeSix) {
  host.SetBins(5, {"a"});
  host.SetBins(6, {"b", "a"});
  actor.ApplyInt(kInMediaType, 5);
  Search("a", 1);
  ASSERT_EQ(host.Published().size(), 2U);
  EXPECT_EQ(host.Published()[0].mPayload, 2);
}

TEST_F(ActorTest, NoMatchPublishesNothingAfterOneQueryPastTheLastBin) {
  host.SetBins(1, {"a", "b", "c"});
  Search("z", 1);
  // Three queries for the bins that exist and a fourth whose answer ends the walk.
  EXPECT_EQ(host.CallsOf(Service::QueryMediaBin).size(), 4U);
  EXPECT_TRUE(host.Published().empty());
  EXPECT_TRUE(host.Reports().empty());
}

TEST_F(ActorTest, OnlyAnAnswerOfExactlyOneMeansTheBinExists) {
  host.SetBins(1, {"x"});
  for (uint8_t answer : {0, 2, 255}) {
    host.AnswerQueriesWith([answer](uint16_t, int32_t) { return answer; });
    Search("", 0);  // an empty prefix would match any bin that existed
    // The cast prints the answer as a number; a uint8_t would be streamed as a character.
    EXPECT_EQ(host.CallsOf(Service::QueryMediaBin).size(), 1U) << int(answer);
    EXPECT_TRUE(host.Published().empty()) << int(answer);
  }
  // 1 for bins 1 to 3 with no match, then 0: four calls, -1.
  host.SetBins(1, {"a", "b", "c", "z"});
  // Bin 4 carries the searched name "z", but its answer of 0 ends the walk, so its name must not
  // count.
  host.AnswerQueriesWith([](uint16_t, int32_t bin) { return bin <= 3 ? 1 : 0; });
  Search("z", 1);
  EXPECT_EQ(host.CallsOf(Service::QueryMediaBin).size(), 4U);
  EXPECT_TRUE(host.Published().empty());
}

TEST_F(ActorTest, FindMatchingBinAnswersTheNumberOrMinusOne) {
  host.SetBins(1, {"a", "b"});
  actor.ApplyName("b", kInName);
  EXPECT_EQ(FindMatchingBin(host.Params(), actor.Info(), &Data()), 2);
  actor.ApplyName("c", kInName);
  EXPECT_EQ(FindMatchingBin(host.Params(), actor.Info(), &Data()), -1);
  // With no bins the first query already ends the walk, so even an empty search text gives -1.
  host.ClearBins();
  actor.ApplyName("", kInName);
  EXPECT_EQ(FindMatchingBin(host.Params(), actor.Info(), &Data()), -1);
}

TEST_F(ActorTest, EveryTriggerThatFindsABinPublishesBothWhateverItsPayload) {
  host.SetBins(1, {"a"});
  actor.ApplyName("a", kInName);
  host.ClearRecords();
  // The payload of a trigger is not looked at: 0, 1 and -5 each run a full search. Three searches
  // with two outputs each give the six entries, bin numbers at even positions and found triggers
  // at odd ones.
  actor.ApplyInt(kInTrigger, 0, kValueTypeBool);
  actor.ApplyInt(kInTrigger, 1, kValueTypeBool);
  actor.ApplyInt(kInTrigger, -5, kValueTypeBool);
  ASSERT_EQ(host.Published().size(), 6U);
  for (std::size_t i = 0; i < 6; i += 2) {
    EXPECT_EQ(host.Published()[i].mOutput, kOutBinNumber);
    EXPECT_EQ(host.Published()[i].mPayload, 1);
    EXPECT_EQ(host.Published()[i + 1].mOutput, kOutFound);
  }
}

TEST_F(ActorTest, TriggerWithoutSearchTextCallsNoService) {
  host.SetBins(1, {"a"});
  host.ClearRecords();
  // No name has been delivered yet, so the reference is still null and the trigger must return
  // before its first query. The second trigger checks the same after a name has been taken away.
  actor.ApplyInt(kInTrigger, 1, kValueTypeBool);
  actor.ApplyName(std::nullopt, kInName);
  actor.ApplyInt(kInTrigger, 1, kValueTypeBool);
  EXPECT_TRUE(host.Calls().empty());
  // An empty name is a search text, and in prefix mode matches bin 1.
  actor.ApplyInt(kInDelimited, 0);
  // Cleaning leaves an empty string, which is not the same as no string: the reference is not
  // null, so the search runs.
  actor.ApplyName("\r\n", kInName);
  actor.ApplyInt(kInTrigger, 1, kValueTypeBool);
  ASSERT_EQ(host.Published().size(), 2U);
  EXPECT_EQ(host.Published()[0].mPayload, 1);
}

TEST_F(ActorTest, DisposeFreesTheBlockWithoutReports) {
  // Taken before disposal, because disposal sets mActorDataPtr to null and the freed address could
  // no longer be compared.
  void *block = actor.Info()->mActorDataPtr;
  host.ClearRecords();
  actor.DisposeActorData();
  ASSERT_EQ(host.Calls().size(), 1U);
  EXPECT_EQ(host.Calls()[0].mService, Service::FreeBlock);
  EXPECT_EQ(host.Calls()[0].mPointer, block);
  EXPECT_EQ(host.LiveBlocks(), 0U);
}

TEST_F(ActorTest, NoticeDoesNothing) {
  const ActorData before = Data();
  host.ClearRecords();
  actor.IgnoreNotice();
  EXPECT_TRUE(host.Calls().empty());
  EXPECT_TRUE(SameSettings(before, Data()));
}

// A host that writes all 1,000 bytes of the name buffer and no NUL.
uint8_t TVK_ABI FullBufferWithoutNul(ActorInfo * /*info*/, uint16_t /*mediaType*/, int32_t bin,
                                     char *name, int32_t * /*binUniqueID*/,
                                     int32_t * /*mediaCount*/) {
  // Only bin 1 exists, so a search that does not match it ends at the second query.
  if (bin != 1) {
    return 0;
  }
  std::memset(name, 'A', kBinNameBufferBytes);
  return 1;
}

TEST_F(ActorTest, ANameWithoutNulIsReadOnlyUpToTheBuffersLastByte) {
  host.Services()->QueryMediaBin = FullBufferWithoutNul;
  // The longest name the buffer can hold with its NUL: 1,000 - 1 = 999 characters. A search text
  // of 1,000 cannot match even though the host wrote 1,000 equal bytes, because the last one is
  // not read as part of the name.
  const std::string first999(kBinNameBufferBytes - 1, 'A');
  const struct {
    std::string searchText;
    int32_t delimited;
    bool matches;
  } cases[] = {
      {first999, 1, true},  // the head ends at the last byte, as if a NUL stood there
      {first999 + "A", 1, false},
      {first999, 0, true},
      {first999 + "A", 0, false},  // one byte more than the buffer may hold
  };
  for (const auto &c : cases) {
    Search(c.searchText, c.delimited);
    EXPECT_EQ(host.Published().size(), c.matches ? 2U : 0U)
        << c.searchText.size() << " bytes, delimited " << c.delimited;
  }
}

TEST_F(ActorTest, ANullParameterBlockOrValueChangesNothingAndCallsNoService) {
  host.SetBins(1, {"a"});
  actor.ApplyName("a", kInName);
  const ActorData before = Data();
  ActorInfo *info = actor.Info();
  host.ClearRecords();

  Value trigger{};
  trigger.mType = kValueTypeBool;
  trigger.mPayload.mInt = 1;
  // Goes through all five inputs twice, once without the parameter block and once without the
  // value. Index by index, neither may alter a setting or reach a host service.
  for (uint16_t index = 1; index <= 5; ++index) {
    info->ApplyInputValue(nullptr, info, index, 0, &trigger);
    info->ApplyInputValue(host.Params(), info, index, 0, nullptr);
  }
  info->CreateActorData(nullptr, info);
  info->IgnoreNotice(nullptr, info);
  char buffer[16];
  // The buffer is filled with a known byte, so a write by either text callback shows up in the
  // loop below.
  std::memset(buffer, 0xEE, sizeof buffer);
  info->GetHelpText(nullptr, info, 1, 1, buffer, sizeof buffer);
  EXPECT_EQ(info->FormatInputValue(nullptr, info, 1, 1, &trigger, buffer), 0);
  EXPECT_EQ(info->FormatInputValue(host.Params(), info, 1, 1, nullptr, buffer), 0);
  for (const char byte : buffer) {
    // Without the cast a signed char holding 0xEE would compare as -18 and never equal 238.
    EXPECT_EQ(static_cast<uint8_t>(byte), 0xEE);
  }
  int16_t sizes[4] = {7, 7, 7, 7};
  EXPECT_EQ(info->GetActorAreaSize(nullptr, info, &sizes[0], &sizes[1], &sizes[2], &sizes[3]), 0);
  EXPECT_EQ(sizes[0] + sizes[1] + sizes[2] + sizes[3], 28);
  info->DrawActorArea(nullptr, info, nullptr, 1, nullptr, 0, nullptr, 0);
  // Without the parameter block there is no service to free the block with, so it must stay
  // allocated and linked, as the checks below expect.
  info->DisposeActorData(nullptr, info);

  EXPECT_TRUE(host.Calls().empty());
  EXPECT_EQ(info->mActorDataPtr, &Data());
  EXPECT_TRUE(SameSettings(before, Data()));
  EXPECT_EQ(host.LiveBlocks(), 1U);
  // The instance still works afterwards.
  actor.ApplyInt(kInTrigger, 1, kValueTypeBool);
  EXPECT_EQ(host.Published().size(), 2U);
}

TEST_F(ActorTest, ASecondDisposalReportsTheMissingRecordAndFreesNothing) {
  // The first disposal frees the block and clears the pointer. That null is what makes the second
  // one report both conditions and skip FreeBlock, rather than free the same block twice.
  actor.DisposeActorData();
  EXPECT_EQ(actor.Info()->mActorDataPtr, nullptr);
  host.ClearRecords();
  actor.DisposeActorData();
  ASSERT_EQ(host.Reports().size(), 2U);
  EXPECT_EQ(host.Reports()[0].mCondition, "info != nil");
  EXPECT_EQ(host.Reports()[1].mCondition, "ioActorInfo->mActorDataPtr != nil");
  EXPECT_TRUE(host.CallsOf(Service::FreeBlock).empty());
  EXPECT_TRUE(host.Faults().empty());
}

#if defined(TARVOCK_LONG_TESTS)
// A host that claims every bin exists, the only match at the largest bin
// number: the walk asks for every bin up to it, and publishes it; with no
// match at all it ends there rather than wrapping the number round. Twice
// 2^31 queries, so only where the build asks for long tests.
int32_t sLongWalkQueries = 0;

bool8 TVK_ABI EveryBinExists(ActorInfo * /*info*/, uint16_t /*mediaType*/, int32_t bin, char *name,
                             int32_t * /*binUniqueID*/, int32_t * /*mediaCount*/) {
  // Keeps the last bin asked for. As the walk starts at 1 and goes up by one, this is also the
  // number of queries.
  sLongWalkQueries = bin;
  name[0] = bin == 2147483647 ? 'L' : 'x';
  name[1] = '\0';
  return 1;
}

TEST(LongWalk, TheLargestBinNumberIsWalkedToAndFound) {
  standin::Host host;
  standin::Instance actor(host, LinkedRecord(), kRef);
  actor.CreateActorData();
  // With logging on, every one of the 2^31 - 1 queries would be kept in memory. Published outputs
  // are still recorded.
  host.LogCalls(false);
  host.Services()->QueryMediaBin = EveryBinExists;
  actor.ApplyInt(kInDelimited, 0, kValueTypeBool);
  actor.ApplyName("L", kInName);
  actor.ApplyInt(kInTrigger, 1, kValueTypeBool);
  EXPECT_EQ(sLongWalkQueries, 2147483647);
  ASSERT_EQ(host.Published().size(), 2U);
  EXPECT_EQ(host.Published()[0].mPayload, 2147483647);

  host.ForgetPublished();
  sLongWalkQueries = 0;
  // Neither "x" nor "L" begins with "none", so the walk runs out of numbers. It must stop at
  // 2147483647 without adding one, since overflowing a signed integer is undefined.
  actor.ApplyName("none", kInName);
  actor.ApplyInt(kInTrigger, 1, kValueTypeBool);
  EXPECT_EQ(sLongWalkQueries, 2147483647);
  EXPECT_TRUE(host.Published().empty());
}
#endif

TEST(ActorFailure, FailedAllocationReportsAndLeavesAnInstanceThatIgnoresEverything) {
  standin::Host host;
  // The allocator must fail before create runs, so this test builds its own host and actor; the
  // fixture's SetUp would already have allocated.
  host.FailAllocationsWhen([](uint64_t) { return true; });
  host.SetBins(1, {"a"});
  standin::Instance actor(host, LinkedRecord(), kRef);
  // Create has to overwrite this with null when the allocation fails. Otherwise the later calls
  // would take 0x1 for a data block and read through it.
  actor.Info()->mActorDataPtr = reinterpret_cast<void *>(0x1);  // host garbage before create
  actor.CreateActorData();
  EXPECT_EQ(actor.Info()->mActorDataPtr, nullptr);
  ASSERT_EQ(host.Reports().size(), 1U);
  EXPECT_EQ(host.Reports()[0].mCondition, "info != nil");
  EXPECT_EQ(host.Reports()[0].mActorName, kActorName);
  EXPECT_GT(host.Reports()[0].mLine, 0);

  host.ClearRecords();
  actor.ApplyInt(kInMediaType, 2);
  actor.ApplyName("a", kInName);
  actor.ApplyInt(kInDelimited, 0);
  actor.ApplyInt(kInTrigger, 1, kValueTypeBool);
  EXPECT_TRUE(host.Calls().empty());

  // Disposal: both reports in order, and no FreeBlock of null.
  actor.DisposeActorData();
  ASSERT_EQ(host.Calls().size(), 2U);
  ASSERT_EQ(host.Reports().size(), 2U);
  EXPECT_EQ(host.Reports()[0].mCondition, "info != nil");
  EXPECT_EQ(host.Reports()[1].mCondition, "ioActorInfo->mActorDataPtr != nil");
  EXPECT_EQ(host.Reports()[1].mActorName, kActorName);
  // Two different line numbers show that the reports come from two separate checks.
  EXPECT_NE(host.Reports()[0].mLine, host.Reports()[1].mLine);
  EXPECT_TRUE(host.CallsOf(Service::FreeBlock).empty());
  EXPECT_TRUE(host.Faults().empty());
}

}  // namespace
