// The tests' own writer of MIDI files, SysEx dumps and MSC messages, byte by
// byte as the formats lay them out, so that the reader's tests build their
// fixtures without the reader.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace miditest {

inline std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (const int byte : bytes) {
    out += static_cast<char>(byte);
  }
  return out;
}

inline std::string BigEndian(uint32_t value, int count) {
  std::string out;
  for (int shift = 8 * (count - 1); shift >= 0; shift -= 8) {
    out += static_cast<char>((value >> shift) & 0xFF);
  }
  return out;
}

// A variable-length number: 7 bits a byte, most significant first, the top
// bit set on every byte but the last.
inline std::string Number(uint32_t value) {
  std::string out(1, static_cast<char>(value & 0x7F));
  for (value >>= 7; value != 0; value >>= 7) {
    out.insert(out.begin(), static_cast<char>(0x80 | (value & 0x7F)));
  }
  return out;
}

inline std::string Chunk(const std::string &type, const std::string &body) {
  return type + BigEndian(static_cast<uint32_t>(body.size()), 4) + body;
}

inline std::string Header(int format, int tracks, int division, const std::string &extra = "") {
  return Chunk("MThd",
               BigEndian(format, 2) + BigEndian(tracks, 2) + BigEndian(division, 2) + extra);
}

// An SMPTE division: frames a second (24, 25, 29 or 30) and ticks a frame.
inline int Smpte(int frames, int ticksPerFrame) {
  return ((256 - frames) << 8) | ticksPerFrame;
}

inline std::string Track(const std::string &events) {
  return Chunk("MTrk", events);
}

// An event after its delta time: status and data as given.
inline std::string Event(uint32_t delta, const std::string &bytes) {
  return Number(delta) + bytes;
}

inline std::string Meta(uint32_t delta, int type, const std::string &data) {
  return Number(delta) + Bytes({0xFF, type}) + Number(static_cast<uint32_t>(data.size())) + data;
}

inline std::string Tempo(uint32_t delta, uint32_t microsecondsPerQuarter) {
  return Meta(delta, 0x51, BigEndian(microsecondsPerQuarter, 3));
}

inline std::string EndOfTrack(uint32_t delta = 0) {
  return Meta(delta, 0x2F, "");
}

// A system-exclusive event: F0, the length, the message after its F0.
inline std::string SysExEvent(uint32_t delta, const std::string &message) {
  const std::string data = message.substr(1);
  return Number(delta) + Bytes({0xF0}) + Number(static_cast<uint32_t>(data.size())) + data;
}

// An F7 event: a further packet of a message, or an escape.
inline std::string F7Event(uint32_t delta, const std::string &data) {
  return Number(delta) + Bytes({0xF7}) + Number(static_cast<uint32_t>(data.size())) + data;
}

// F0 7F device 02 format command data F7.
inline std::string Msc(int device, int format, int command, const std::string &data = "") {
  return Bytes({0xF0, 0x7F, device, 0x02, format, command}) + data + Bytes({0xF7});
}

// Q_number [00 Q_list [00 Q_path]].
inline std::string Cue(const std::string &number, const std::string &list = "",
                       const std::string &path = "") {
  std::string data = number;
  if (!list.empty()) {
    data += std::string(1, '\0') + list;
  }
  if (!path.empty()) {
    data += std::string(1, '\0') + path;
  }
  return data;
}

constexpr int kAllCall = 0x7F;
constexpr int kVideo = 0x30;
constexpr int kLighting = 0x01;
constexpr int kAllTypes = 0x7F;
constexpr int kGo = 0x01;
constexpr int kStop = 0x02;
constexpr int kTimedGo = 0x04;
constexpr int kLoad = 0x05;
constexpr int kGoOff = 0x0B;
constexpr int kJamClock = 0x10;

}  // namespace miditest
