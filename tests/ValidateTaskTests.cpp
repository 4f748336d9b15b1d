// A validation test's task as its child reads it, without a process: read
// back as it was written whatever the test's name and the module's path
// hold, and each malformed task refused with its reason. The lines are
// written out here as the task spells them, not taken from its writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Validate.h"

namespace {

// An input source over text, handing out at most step bytes a read.
standin::InputSource SourceOf(const std::string &text, std::size_t step) {
  // The position is shared through a pointer, so a copy of the source reads on from where the
  // other stopped, and the lambda can move it without being mutable.
  auto at = std::make_shared<std::size_t>(0);
  return [text, step, at](char *buffer, std::size_t size) -> long long {
    // *at never passes text.size(), so the subtraction cannot wrap. Ten bytes with a step of 3
    // come as 3, 3, 3 and 1, and from then on as 0, which tells the reader that the input has
    // ended.
    const std::size_t count = std::min({size, step, text.size() - *at});
    std::copy_n(text.data() + *at, count, buffer);
    *at += count;
    return static_cast<long long>(count);
  };
}

TEST(ValidateTask, ReadsBackAsItWasWritten) {
  standin::ValidateOptions given;
  // Line feeds in the path show that it is read by its byte count, 32, and not up to the end of a
  // line. The seed is the largest 64-bit value, and the rounds are the most a task may ask for.
  given.mModulePath = "a folder\nwith lines\r\n/tarvock.so";
  given.mSeed = 18446744073709551615ULL;
  given.mRounds = 10000000;
  given.mHangAfter = 3600;
  const std::string task = standin::TestTask("lifecycle-twice", given);
  EXPECT_EQ(task, "tarvock validate test 1\ntest 15\nlifecycle-twice\nmodule 32\n" +
                      given.mModulePath +
                      "\nseed 18446744073709551615\nrounds 10000000\nhang 3600\n");
  // A step of 1 cuts every word and number between reads, 7 cuts at uneven places, and the last
  // hands over the whole task at once.
  for (const std::size_t step : {std::size_t{1}, std::size_t{7}, task.size()}) {
    standin::ValidateOptions read;
    std::string error = "left over";
    ASSERT_TRUE(standin::ReadTestTask(SourceOf(task, step), read, error)) << error;
    EXPECT_EQ(read.mOnly, "lifecycle-twice");
    EXPECT_EQ(read.mModulePath, given.mModulePath);
    EXPECT_EQ(read.mSeed, given.mSeed);
    EXPECT_TRUE(read.mSeedGiven);
    EXPECT_EQ(read.mRounds, given.mRounds);
    EXPECT_EQ(read.mHangAfter, given.mHangAfter);
  }
}

TEST(ValidateTask, AMalformedTaskIsRefusedWithItsReason) {
  // These pieces are valid and in the order the task needs. Each case below joins some of them and
  // then breaks off or adds one bad piece, so the reason must name the first piece that fails.
  const std::string header = "tarvock validate test 1\n";
  const std::string test = "test 4\nsome\n";
  const std::string module = "module 9\ntarvock.x\n";
  const std::string seed = "seed 0\n";
  const std::string rounds = "rounds 300\n";
  const std::string notTask = "the input is not a validation test's task: ";
  // A counted text must be followed at once by a line feed: "test 4" takes "some" from
  // "something", meets a "t" and is refused. Numbers are refused with a sign, a leading zero, a
  // value out of range or anything after them. 0 is a valid seed, but not a valid number of rounds
  // or hang limit.
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", notTask + "no header"},
      {"tarvock validate test 2\n" + test + module + seed + rounds + "hang 5\n",
       notTask + "no header"},
      {"tarvock check worker 1\n", notTask + "no header"},
      {header, notTask + "no test"},
      {header + "test 0\n\n", notTask + "no test"},
      {header + "test 4\nsomething\n", notTask + "no test"},
      {header + "test 4\nsome", notTask + "no test"},
      {header + test, notTask + "no module path"},
      {header + test + "module 0\n\n", notTask + "no module path"},
      {header + test + "module 9\ntarvock.xy\n", notTask + "no module path"},
      {header + test + module, notTask + "no seed"},
      {header + test + module + "seed -1\n", notTask + "no seed"},
      {header + test + module + "seed 18446744073709551616\n", notTask + "no seed"},
      {header + test + module + "seed 01\n", notTask + "no seed"},
      {header + test + module + seed, notTask + "no rounds"},
      {header + test + module + seed + "rounds 0\n", notTask + "no rounds"},
      {header + test + module + seed + "rounds 10000001\n", notTask + "no rounds"},
      {header + test + module + seed + rounds, notTask + "no hang limit"},
      {header + test + module + seed + rounds + "hang 0\n", notTask + "no hang limit"},
      {header + test + module + seed + rounds + "hang 5 5\n", notTask + "no hang limit"},
      {header + test + module + seed + rounds + "hang 5", notTask + "no hang limit"},
  };
  for (const auto &c : cases) {
    standin::ValidateOptions read;
    std::string error;
    // Three bytes a read, so the refusals also have to hold when a piece arrives in parts.
    EXPECT_FALSE(standin::ReadTestTask(SourceOf(c.text, 3), read, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
