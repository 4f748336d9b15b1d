// The matching rules as a table of cases, written from the rules themselves:
// the unit tests run each row through the comparison, the module tests
// through the loaded module's inputs and a trigger.
#pragma once

#include <cstdint>
#include <string>

struct MatchCase {
  const char *searchText;
  const char *binName;
  uint8_t delimited;
  int32_t delimiter;  // as delivered on the delimiter input, all 32 bits
  bool matches;
};

inline constexpr MatchCase kMatchCases[] = {
    // Prefix: the first L bytes, byte for byte.
    {"1", "10", 0, ':', true},
    {"1", "100", 0, ':', true},
    {"1", "1", 0, ':', true},
    {"1", "", 0, ':', false},
    {"", "", 0, ':', true},
    {"", "anything", 0, ':', true},
    {"intro", "Intro", 0, ':', false},
    {"intro", "intro2", 0, ':', true},
    {"intro", "intr", 0, ':', false},
    {"10:a", "10:abc", 0, ':', true},
    {"\xe9t\xe9", "\xe9t\xe9 2", 0, ':', true},
    {"10", "1", 0, 0, false},
    // Delimited: the head before the first delimiter equals the text.
    {"10", "10:Cue", 1, ':', true},
    {"10", "100:Cue", 1, ':', false},
    {"10", "10", 1, ':', true},
    {"10", "10a", 1, ':', false},
    {"10", "1:0", 1, ':', false},
    {"10", "1", 1, ':', false},
    {"10", "10:x:y", 1, ':', true},
    {"10:a", "10:a", 1, ':', false},
    {"10:", "10:Cue", 1, ':', false},  // the head ends before the delimiter
    {"10:", "10:", 1, ':', false},
    {"10:", "10:Cue", 0, ':', true},
    {"10:a", "10:a:b", 1, ':', false},
    {"", "", 1, ':', true},
    {"", ":x", 1, ':', true},
    {"", "x", 1, ':', false},
    {"Rain", "rain:1", 1, ':', false},
    {"10", "10 Thunder", 1, ' ', true},
    // A search text that begins with the delimiter is no name's head; an
    // empty one with the whole name as head matches only the empty name.
    {":x", ":x", 1, ':', false},
    {":x", ":x", 0, ':', true},
    {"", "", 1, 0, true},
    {"", "x", 1, 0, false},
    {"x", "y", 1, ':', false},
    {"xa", "xb:a", 1, ':', false},
    // Only the delimiter's low 8 bits count: 314 is the colon.
    {"10", "10:Cue", 1, 314, true},
    {"10", "100:Cue", 1, 314, false},
    {"10", "10:Cue", 1, 0x7FFFFF00 + ':', true},
    // Low byte 0: every head is the whole name.
    {"10:Cue", "10:Cue", 1, 256, true},
    {"10", "10:Cue", 1, 256, false},
    {"10", "10:Cue", 1, 0, false},
    {"10", "10", 1, 512, true},
    // Delimiters whose low byte is above 127, as a code and as a negative
    // payload with the same low byte; a 7-bit cut would make 183 a '7'.
    {"a", "a\xb7z", 1, 0xb7, true},
    {"a", "a\xb7z", 1, -73, true},
    {"a", "a7z", 1, 0xb7, false},
    {"a7", "a7z", 1, 0xb7, false},
    {"a", "a\xffz", 1, 0xff, true},
    {"a", "a\xffz", 1, -1, true},
    {"a\x7f", "a\x7f\xffz", 1, -1, true},
    {"\xb7", "\xb7", 1, 0xb7, false},
    {"\xb7", "\xb7\xb7", 0, 0xb7, true},
    {"", "\xb7z", 1, -73, true},
};

inline std::string Describe(const MatchCase &c) {
  return std::string("search \"") + c.searchText + "\" name \"" + c.binName + "\" delimited " +
         std::to_string(c.delimited) + " delimiter " + std::to_string(c.delimiter);
}
