// The progress line of a long check, as a show programmer reads it: bins
// done of how many, the share of the work, the time elapsed, and the time
// left once a hundredth of the work has set the pace.
#include <gtest/gtest.h>

#include <string>

#include "Progress.h"

namespace {

TEST(Progress, TheLineSaysWhatIsDoneAndWhatIsLeft) {
  const struct {
    std::size_t bins, totalBins;
    uint64_t work, totalWork;
    double elapsed;
    std::string text;
  } cases[] = {
      {0, 1000000, 0, 500000500000, 0.0,
       "checked 0 of 1,000,000 bins (0% of the work), 0:00 elapsed"},
      // Under a hundredth of the work: no pace yet, no estimate.
      {256, 1000000, 32896, 500000500000, 0.3,
       "checked 256 of 1,000,000 bins (0% of the work), 0:00 elapsed"},
      // A quarter of the work in 30 s: 90 s left.
      {500000, 1000000, 125000000000, 500000000000, 30.0,
       "checked 500,000 of 1,000,000 bins (25% of the work), 0:30 elapsed, about 1:30 left"},
      {999, 1000, 999000, 1000000, 3725.0,
       "checked 999 of 1,000 bins (99% of the work), 1:02:05 elapsed, about 0:04 left"},
      {1000, 1000, 1000000, 1000000, 61.0,
       "checked 1,000 of 1,000 bins (100% of the work), 1:01 elapsed, about 0:00 left"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(standin::ProgressLine::Text(c.bins, c.totalBins, c.work, c.totalWork, c.elapsed),
              c.text);
  }
}

TEST(Progress, NumbersAreGroupedByThousands) {
  const struct {
    uint64_t number;
    const char *text;
  } cases[] = {{0, "0"},
               {999, "999"},
               {1000, "1,000"},
               {100000, "100,000"},
               {1000000, "1,000,000"},
               {12345, "12,345"},
               {500000500000, "500,000,500,000"},
               {UINT64_MAX, "18,446,744,073,709,551,615"}};
  for (const auto &c : cases) {
    EXPECT_EQ(standin::Grouped(c.number), c.text);
  }
}

// A drawing stops short of the terminal's last column, where the terminal
// would wrap it and each redraw leave a row behind; what does not fit goes
// by whole phrases, then whole words, never cutting one.
TEST(Progress, TheLineFitsTheTerminal) {
  const std::string line = "checked 1,000 of 2,000 bins (25% of the work), 0:10 elapsed";
  const std::string paced =
      "checked 33,024 of 1,000,000 bins (3% of the work), 0:10 elapsed, about 5:20 left";
  const struct {
    const std::string &line;
    std::size_t columns;
    std::string fitted;
  } cases[] = {{line, 80, line},
               {line, line.size() + 1, line},
               {line, line.size(), "checked 1,000 of 2,000 bins (25% of the work)"},
               {line, 47, "checked 1,000 of 2,000 bins (25% of the work)"},
               {line, 46, "checked 1,000 of 2,000 bins"},
               {line, 28, "checked 1,000 of 2,000 bins"},
               {line, 27, "checked 1,000 of 2,000"},
               {line, 20, "checked 1,000 of"},
               {line, 9, "checked"},
               {line, 8, "checked"},
               {line, 7, ""},
               {line, 1, ""},
               {line, 0, ""},
               {paced, 80, "checked 33,024 of 1,000,000 bins (3% of the work), 0:10 elapsed"},
               {paced, 30, "checked 33,024 of 1,000,000"}};
  for (const auto &c : cases) {
    EXPECT_EQ(standin::ProgressLine::Fitted(c.line, c.columns), c.fitted) << c.columns;
  }
}

}  // namespace
