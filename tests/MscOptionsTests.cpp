// The values of --msc-device and --msc-format: device numbers, groups and
// format words, each within its range, by the command line's one number rule.
#include <gtest/gtest.h>

#include "MscCues.h"

namespace {

// A group's code is 0x6F plus its number, so g1 is 0x70 and g15 is 0x7E. The value starts at 1000,
// which is no code, so a reader that returns true without storing fails.
TEST(MscOptions, DevicesGroupsAndFormatsReadAsTheirCodes) {
  const std::pair<const char *, int> devices[] = {{"all", -1},   {"0", 0x00},  {"5", 0x05},
                                                  {"111", 0x6F}, {"g1", 0x70}, {"g3", 0x72},
                                                  {"g15", 0x7E}};
  for (const auto &[text, code] : devices) {
    int value = 1000;
    EXPECT_TRUE(standin::ReadMscDevice(text, value)) << text;
    EXPECT_EQ(value, code) << text;
  }
  const std::pair<const char *, int> formats[] = {
      {"all", -1}, {"video", 0x30}, {"projection", 0x40}, {"1", 0x01}, {"49", 0x31}, {"126", 0x7E}};
  for (const auto &[text, code] : formats) {
    int value = 1000;
    EXPECT_TRUE(standin::ReadMscFormat(text, value)) << text;
    EXPECT_EQ(value, code) << text;
  }
}

// A refusal must leave the caller's value as it was. The numbers sit just past the ends of the
// ranges: 112 after device 111, g0 and g16 around the groups, 0 and 127 around the formats. Signs,
// spaces, hexadecimal and capitals are refused too.
TEST(MscOptions, ValuesOutsideTheirRangesAreRefused) {
  for (const char *device :
       {"112", "127", "-1", "+5", " 5", "g0", "g16", "g", "G1", "g+1", "5x", "", "0x05", "All"}) {
    int value = 1000;
    EXPECT_FALSE(standin::ReadMscDevice(device, value)) << device;
    EXPECT_EQ(value, 1000) << device;
  }
  for (const char *format : {"0", "127", "128", "-1", "+48", "Video", "lighting", "", "0x30"}) {
    int value = 1000;
    EXPECT_FALSE(standin::ReadMscFormat(format, value)) << format;
    EXPECT_EQ(value, 1000) << format;
  }
}

}  // namespace
