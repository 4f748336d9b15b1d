#include "MidiTime.h"

#include <algorithm>
#include <cstdlib>

namespace standin {

namespace {

constexpr uint32_t kDefaultTempo = 500000;  // microseconds per quarter note: 120 a minute
constexpr uint64_t kLow32 = 0xFFFFFFFF;

// time += a * b, in 128 bits.
void AddProduct(MidiTime &time, uint64_t a, uint32_t b) {
  const uint64_t low = (a & kLow32) * b;
  const uint64_t high = (a >> 32) * b;  // a * b is high * 2^32 + low
  const uint64_t addLow = low + (high << 32);
  uint64_t addHigh = (high >> 32) + (addLow < low ? 1 : 0);
  time.mLow += addLow;
  addHigh += time.mLow < addLow ? 1 : 0;
  time.mHigh += addHigh;
}

// The numerator divided by divisor in place; the remainder.
uint32_t DivideBy(MidiTime &time, uint32_t divisor) {
  uint32_t limbs[] = {
      static_cast<uint32_t>(time.mHigh >> 32), static_cast<uint32_t>(time.mHigh & kLow32),
      static_cast<uint32_t>(time.mLow >> 32), static_cast<uint32_t>(time.mLow & kLow32)};
  uint64_t remainder = 0;
  for (uint32_t &limb : limbs) {
    const uint64_t current = (remainder << 32) | limb;
    limb = static_cast<uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  time.mHigh = (static_cast<uint64_t>(limbs[0]) << 32) | limbs[1];
  time.mLow = (static_cast<uint64_t>(limbs[2]) << 32) | limbs[3];
  return static_cast<uint32_t>(remainder);
}

std::string DecimalText(MidiTime value) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + DivideBy(value, 10)));
  } while (value.mHigh != 0 || value.mLow != 0);
  return digits;
}

std::string Padded(uint32_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  return std::string(width > digits.size() ? width - digits.size() : 0, '0').append(digits);
}

// The whole number of grains (grain times the unit, over a microsecond) the
// time is nearest to, halves up: floor((2 n + g u) / (2 g u)), the divisions
// one after another, which floor alike.
MidiTime Rounded(const MidiTime &time, uint32_t grain) {
  MidiTime twice = time;
  twice.mHigh = (time.mHigh << 1) | (time.mLow >> 63);
  twice.mLow = time.mLow << 1;
  AddProduct(twice, time.mUnit, grain);
  DivideBy(twice, time.mUnit);
  DivideBy(twice, 2 * grain);
  twice.mUnit = 1;
  return twice;
}

}  // namespace

std::string SecondsText(const MidiTime &time) {
  MidiTime microseconds = Rounded(time, 1);
  const uint32_t fraction = DivideBy(microseconds, 1000000);
  return DecimalText(microseconds) + "." + Padded(fraction, 6);
}

double Seconds(const MidiTime &time) {
  return std::strtod(SecondsText(time).c_str(), nullptr);
}

std::string ClockText(const MidiTime &time) {
  MidiTime minutes = Rounded(time, 1000);
  const uint32_t milliseconds = DivideBy(minutes, 1000);
  const uint32_t seconds = DivideBy(minutes, 60);
  // Appended piece by piece: g++ 12 takes a string put before another for an overlap.
  std::string text = DecimalText(minutes);
  text.append(":").append(Padded(seconds, 2));
  return text.append(".").append(Padded(milliseconds, 3));
}

TempoMap TempoMap::Quarters(unsigned ticksPerQuarter) {
  return TempoMap(ticksPerQuarter, 0);
}

TempoMap TempoMap::Frames(int framesPerSecond, unsigned ticksPerFrame) {
  // 29 is drop-frame: 30000 frames in 1001 seconds.
  if (framesPerSecond == 29) {
    return TempoMap(30000 * ticksPerFrame, 1001000000);
  }
  return TempoMap(static_cast<uint32_t>(framesPerSecond) * ticksPerFrame, 1000000);
}

void TempoMap::Reset() {
  mChanges.assign(1, {0, kDefaultTempo, MidiTime{0, 0, mUnit}});
}

void TempoMap::Add(uint64_t tick, uint32_t microsecondsPerQuarter) {
  mChanges.push_back({tick, microsecondsPerQuarter, At(tick)});
}

MidiTime TempoMap::At(uint64_t tick) const {
  MidiTime time{0, 0, mUnit};
  if (mPerTick != 0) {
    AddProduct(time, tick, mPerTick);
    return time;
  }
  const auto after = std::upper_bound(mChanges.begin(), mChanges.end(), tick,
                                      [](uint64_t t, const Change &c) { return t < c.mTick; });
  const Change &c = *(after - 1);
  time = c.mTime;
  AddProduct(time, tick - c.mTick, c.mMicroseconds);
  return time;
}

}  // namespace standin
