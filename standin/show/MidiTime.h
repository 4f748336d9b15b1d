// A recording's times, exact: a message's time is kept as a count of
// microseconds over the file's time unit, in integers wide enough for any
// tick and tempo a file can hold, and rounded once, when it is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

// An exact time: mHigh:mLow / mUnit microseconds.
struct MidiTime {
  uint64_t mHigh = 0;  // the numerator, 128 bits
  uint64_t mLow = 0;
  uint32_t mUnit = 1;  // the denominator: ticks a quarter, or frames times ticks a second
  bool operator==(const MidiTime &other) const = default;
};

// The time to the microsecond, in seconds: "3.000000", "35232151.512462".
std::string SecondsText(const MidiTime &time);
// The same as the nearest double.
double Seconds(const MidiTime &time);
// The time to the millisecond as "m:ss.mmm": "0:03.000", "62:03.042".
std::string ClockText(const MidiTime &time);

// Ticks to times: the tempo changes of the track that holds the tempo map,
// or the fixed length of a tick under an SMPTE division.
class TempoMap {
 public:
  // A division of ticks per quarter note, 120 a minute until a change.
  static TempoMap Quarters(unsigned ticksPerQuarter);
  // An SMPTE division: 24, 25 or 30 frames a second, or 29 for 29.97.
  static TempoMap Frames(int framesPerSecond, unsigned ticksPerFrame);

  // Back to the first tempo (a track of format 2 has a map of its own).
  void Reset();
  // Changes come in the order of their track, so never before the last.
  void Add(uint64_t tick, uint32_t microsecondsPerQuarter);
  MidiTime At(uint64_t tick) const;

 private:
  struct Change {
    uint64_t mTick;
    uint32_t mMicroseconds;  // per quarter note from mTick on
    MidiTime mTime;          // at mTick
  };
  TempoMap(uint32_t unit, uint32_t perTick) : mUnit(unit), mPerTick(perTick) { Reset(); }
  uint32_t mUnit;
  uint32_t mPerTick;  // microseconds times the unit a tick, under an SMPTE division; else 0
  std::vector<Change> mChanges;
};

}  // namespace standin
