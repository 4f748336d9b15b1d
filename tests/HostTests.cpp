// The stand-in host's answer to a bin query, called through its service
// table as a module calls it: what it writes into the caller's name buffer
// (the name and its NUL, nothing after), the id and count beside it, and
// that the plain path (no log, no trace, no test answer) answers as the
// logged one does, and gives way to a trace or a test's answer set after a
// walk has begun.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Host.h"

namespace {

constexpr char kUntouched = '\x5A';
constexpr uint16_t kVideo = 1;

struct Answer {
  uint8_t mResult;
  std::string mBuffer;  // the whole buffer after the call
  int32_t mId;
  int32_t mCount;
};

Answer Query(standin::Host &host, uint16_t media, int32_t bin) {
  std::string buffer(kBinNameBufferBytes, kUntouched);
  int32_t id = -7;
  int32_t count = -7;
  const uint8_t result =
      host.Services()->QueryMediaBin(nullptr, media, bin, buffer.data(), &id, &count);
  return {result, buffer, id, count};
}

// A name of the length asked for, each byte telling its place.
std::string NameOf(std::size_t length) {
  std::string name;
  for (std::size_t i = 0; i < length; ++i) {
    name += static_cast<char>('a' + i % 26);
  }
  return name;
}

TEST(HostQuery, WritesTheNameAndItsNulAndNothingAfterOnEitherPath) {
  std::vector<std::string> names;
  for (std::size_t length = 0; length <= 40; ++length) {
    names.push_back(NameOf(length));
  }
  for (const std::size_t length : {63U, 64U, 65U, 200U, 998U, 999U}) {
    names.push_back(NameOf(length));
  }
  for (const bool logging : {false, true}) {
    SCOPED_TRACE(logging ? "logged" : "plain");
    standin::Host host;
    host.LogCalls(logging);
    host.SetBins(kVideo, names);
    // The first query of a media type resolves it; the rest may take the
    // plain path. Each name is asked for twice to see both.
    for (int round = 0; round < 2; ++round) {
      for (std::size_t i = 0; i < names.size(); ++i) {
        const int32_t bin = static_cast<int32_t>(i) + 1;
        const Answer answer = Query(host, kVideo, bin);
        const std::string &name = names[i];
        ASSERT_EQ(answer.mResult, 1) << "bin " << bin;
        EXPECT_EQ(answer.mBuffer.compare(0, name.size(), name), 0) << "length " << name.size();
        EXPECT_EQ(answer.mBuffer[name.size()], '\0') << "length " << name.size();
        EXPECT_EQ(answer.mBuffer.find_first_not_of(kUntouched, name.size() + 1), std::string::npos)
            << "written past the NUL of a name of " << name.size() << " bytes";
        EXPECT_EQ(answer.mId, kVideo * 1000000 + bin);
        EXPECT_EQ(answer.mCount, static_cast<int32_t>(names.size()));
      }
    }
    EXPECT_EQ(host.QueryCount(), 2 * names.size());
  }
}

TEST(HostQuery, ABinOutsideTheShowAnswersZeroAndLeavesTheBufferAlone) {
  for (const bool logging : {false, true}) {
    SCOPED_TRACE(logging ? "logged" : "plain");
    standin::Host host;
    host.LogCalls(logging);
    host.SetBins(kVideo, {"1:One", "2:Two"});
    ASSERT_EQ(Query(host, kVideo, 1).mResult, 1);  // the media type resolved
    for (const int32_t bin : {0, -1, 3, 4, INT32_MIN, INT32_MAX}) {
      const Answer answer = Query(host, kVideo, bin);
      EXPECT_EQ(answer.mResult, 0) << "bin " << bin;
      EXPECT_EQ(answer.mBuffer, std::string(kBinNameBufferBytes, kUntouched)) << "bin " << bin;
      EXPECT_EQ(answer.mCount, 2) << "bin " << bin;
    }
    // A media type the show does not hold has no bins, asked once or twice.
    for (int round = 0; round < 2; ++round) {
      const Answer other = Query(host, 2, 1);
      EXPECT_EQ(other.mResult, 0);
      EXPECT_EQ(other.mCount, 0);
    }
  }
}

TEST(HostQuery, WhatChangesDuringAShowIsSeenByTheNextQuery) {
  standin::Host host;
  host.LogCalls(false);
  host.SetBins(kVideo, {"1:One", "2:Two"});
  ASSERT_EQ(Query(host, kVideo, 1).mResult, 1);
  ASSERT_EQ(Query(host, kVideo, 2).mResult, 1);

  // New bins for the media type: the next query reads them.
  const std::vector<std::string> lent{"9:Nine"};
  host.LendBins(kVideo, lent);
  Answer answer = Query(host, kVideo, 1);
  EXPECT_EQ(std::string(answer.mBuffer.c_str()), "9:Nine");
  EXPECT_EQ(answer.mCount, 1);
  EXPECT_EQ(Query(host, kVideo, 2).mResult, 0);

  // A test's answer function set mid-walk answers the next query.
  host.AnswerQueriesWith([](uint16_t, int32_t) { return static_cast<uint8_t>(7); });
  EXPECT_EQ(Query(host, kVideo, 1).mResult, 7);
  host.AnswerQueriesFromBins();
  EXPECT_EQ(Query(host, kVideo, 1).mResult, 1);

  // A trace switched on mid-walk sees the next query, and so does the log.
  std::vector<std::string> traced;
  host.TraceCalls(
      [&traced](const standin::Call &call) { traced.push_back(standin::DescribeCall(call)); });
  Query(host, kVideo, 1);
  ASSERT_EQ(traced.size(), 1U);
  EXPECT_EQ(traced[0], "QueryMediaBin(media=1, bin=1) -> 1 \"9:Nine\"");
  host.TraceCalls(nullptr);
  host.LogCalls(true);
  Query(host, kVideo, 2);
  ASSERT_EQ(host.CallsOf(standin::Service::QueryMediaBin).size(), 1U);
  EXPECT_EQ(host.CallsOf(standin::Service::QueryMediaBin)[0].mArgs[1], 2);

  // Cleared, the show has no bins.
  host.LogCalls(false);
  host.ClearBins();
  EXPECT_EQ(Query(host, kVideo, 1).mResult, 0);
  EXPECT_EQ(Query(host, kVideo, 1).mCount, 0);
}

}  // namespace
