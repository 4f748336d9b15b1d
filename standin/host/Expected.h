// What the stand-in host expects of the tarvock actor: its identity, its
// property numbers, its defaults and its check texts. Written here once, on
// the host's side, and never taken from the actor's own constants, so that
// a check against them can fail when the actor is wrong.
#pragma once

#include <cstddef>
#include <cstdint>

namespace standin::tarvock {

// The record GetActorInfo fills.
inline constexpr char kActorName[] = "Tarvock";
inline constexpr uint32_t kCategory = 0x636E746C;  // 'cntl'
inline constexpr uint32_t kClassID = 0x754B7A64;   // 'uKzd'
inline constexpr uint32_t kWord12 = 256;

// Inputs and outputs, numbered from 1 in the order of the property text.
inline constexpr uint16_t kInMediaType = 1;
inline constexpr uint16_t kInName = 2;
inline constexpr uint16_t kInDelimited = 3;
inline constexpr uint16_t kInDelimiter = 4;
inline constexpr uint16_t kInTrigger = 5;
inline constexpr int32_t kOutBinNumber = 1;
inline constexpr int32_t kOutFound = 2;
// Help texts by help index: the actor's (0), then one per input (1 to 5),
// then one per output (6 and 7).
inline constexpr int32_t kInputCount = 5;

// The settings a new instance works with, as its property text announces
// them: video, delimited, ':'.
inline constexpr int kDefaultMedia = 1;
inline constexpr int kDefaultDelimited = 1;
inline constexpr int kDefaultDelimiter = ':';

// The picture record a host fills in LoadActorPicture, as long as the
// actor's storage must be: the 16 bytes the actor reads and 4,096 of the
// host's own after them.
inline constexpr std::size_t kPictureRecordBytes = 16 + 4096;

// The texts of the checks the actor reports through ReportAssertion.
inline constexpr char kNoDataCheck[] = "info != nil";
inline constexpr char kNoRecordDataCheck[] = "ioActorInfo->mActorDataPtr != nil";

}  // namespace standin::tarvock
