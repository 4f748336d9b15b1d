// The Tarvock actor: its per-instance record, the bin search and the
// handlers the host reaches through the actor record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "TarvockHost.h"

// The actor's one name text. GetActorInfo hands its address to the host, and
// every ReportAssertion names the actor with the very same address.
inline constexpr char kActorName[] = "Tarvock";

// Property indices, counting from 1 in the order of the property text;
// inputs and outputs are numbered apart.
inline constexpr uint16_t kInMediaType = 1;
inline constexpr uint16_t kInName = 2;
inline constexpr uint16_t kInDelimited = 3;
inline constexpr uint16_t kInDelimiter = 4;
inline constexpr uint16_t kInTrigger = 5;
inline constexpr int32_t kOutBinNumber = 1;
inline constexpr int32_t kOutFound = 2;

// The media_type input's values: 1 video, 2 audio, 3 MIDI, 4 picture, 5 3D.
inline constexpr int32_t kFirstMediaType = 1;
inline constexpr int32_t kLastMediaType = 5;

// Media type input value to host media type code, at index value - 1. 3D is
// code 6: the host has no media type 5 in this list.
inline constexpr uint16_t kHostMediaCodes[kLastMediaType] = {
    kMediaCodeVideo, kMediaCodeAudio, kMediaCodeMidi, kMediaCodePicture, kMediaCode3D};

// Settings a new instance starts with: the defaults the property text
// announces, so that nothing is read before the host delivers the inputs.
inline constexpr uint16_t kDefaultMediaCode = kMediaCodeVideo;
inline constexpr uint8_t kDefaultDelimited = 1;
inline constexpr int32_t kDefaultDelimiter = ':';

// One instance's search settings. Allocated through the host's AllocateBlock
// by CreateActorData, released by DisposeActorData; the instance's ActorInfo
// holds it in mActorDataPtr and mOwner points back.
struct ActorData {
  ActorInfo *mOwner;
  uint16_t mMediaType;  // host media type code: 1, 2, 3, 4 or 6
  // The host's string of the last name value; not a copy, not ours. The host
  // keeps it alive until the next name value. Null: no search text yet.
  HostString *mSearchText;
  uint8_t mDelimited;  // 1 delimited matching, 0 prefix matching
  int32_t mDelimiter;  // as delivered; only the low 8 bits are the character
};

// Written as `nil` so that a check's text reads as the host expects it.
inline constexpr std::nullptr_t nil = nullptr;

// Reports a failed check through the host with its source text and line.
// The handler goes on afterwards.
void ReportFailedCheck(HostParams *params, const char *condition, int32_t line) noexcept;
#define TVK_CHECK(params, condition) \
  ((condition) ? static_cast<void>(0) : ReportFailedCheck((params), #condition, __LINE__))

// The text of the host string's first character on.
inline char *HostStringText(HostString *string) noexcept {
  return reinterpret_cast<char *>(string) + offsetof(HostString, mText);
}

// An integer payload is the payload's first 32 bits (the low half on 8-byte
// builds), read by bytes whatever member the host wrote.
inline int32_t PayloadInt(const Value *value) noexcept {
  int32_t payload = 0;
  std::memcpy(&payload, &value->mPayload, sizeof payload);
  return payload;
}

// The search: the number of the first bin that matches, from 1, or kNoMatch.
inline constexpr int32_t kNoMatch = -1;
int32_t FindMatchingBin(HostParams *params, ActorInfo *ioActorInfo, ActorData *info) noexcept;
// The two matching rules. Prefix: the name's first bytes are the search
// text. Delimited: the name's part before its first delimiter (all of it when
// it holds none, or when the delimiter is 0) equals the search text. Both
// compare bytes exactly, in one pass, without a copy.
bool StartsWith(const char *binName, const char *searchText) noexcept;
bool HeadEquals(const char *searchText, const char *binName, char delimiter) noexcept;
// The rule the delimited flag selects.
bool BinNameMatches(const char *searchText, const char *binName, uint8_t delimited,
                    char delimiter) noexcept;
// Removes every c from text in place.
void RemoveAllChars(char c, char *text) noexcept;

// Handlers, installed in the actor record by GetActorInfo.
extern "C" {
void TVK_ABI CreateActorData(HostParams *params, ActorInfo *ioActorInfo) noexcept;
void TVK_ABI DisposeActorData(HostParams *params, ActorInfo *ioActorInfo) noexcept;
void TVK_ABI IgnoreNotice(HostParams *params, ActorInfo *ioActorInfo) noexcept;
void TVK_ABI ApplyInputValue(HostParams *params, ActorInfo *ioActorInfo, uint16_t index,
                             int32_t unused, const Value *value) noexcept;

const char *TVK_ABI GetPropertyText() noexcept;
void TVK_ABI GetHelpText(HostParams *params, ActorInfo *ioActorInfo, uint8_t kind, uint16_t index,
                         char *buffer, uint32_t maxCount) noexcept;
bool8 TVK_ABI FormatInputValue(HostParams *params, ActorInfo *ioActorInfo, uint8_t kind,
                               uint16_t index, const Value *value, char *buffer) noexcept;

bool8 TVK_ABI GetActorAreaSize(HostParams *params, ActorInfo *ioActorInfo, int16_t *first,
                               int16_t *second, int16_t *third, int16_t *fourth) noexcept;
void TVK_ABI DrawActorArea(HostParams *params, ActorInfo *ioActorInfo, void *host3,
                           int16_t selector, void *host5, int32_t value, void *host7,
                           uint8_t flag) noexcept;
}
