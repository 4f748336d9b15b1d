// The peer: the same actor written the straightforward way, with the C
// library's string functions (strncmp for prefix; strchr, a malloc copy of
// the head and strcmp for delimited). The benchmarks run it through the
// same stand-in host as the anchor a user would otherwise get, and the
// trigger tests check that it publishes what ours publishes.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "TarvockHost.h"

namespace {

// The state of one instance, kept in a host block behind mActorDataPtr from PeerCreate to
// PeerDispose. PeerApply stores inputs 1 to 4 here as they arrive and searches only on input 5, so
// a search uses the settings delivered before it. Find then asks the host for bins one by one, and
// Matches judges each name.
struct PeerData {
  ActorInfo *mOwner;
  uint16_t mMediaType;
  HostString *mSearchText;
  uint8_t mDelimited;
  int32_t mDelimiter;
};

// Indexed by the input value minus 1: value 5 gives code 6, as the host has no code 5.
constexpr uint16_t kMediaCodes[5] = {1, 2, 3, 4, 6};
constexpr char kPeerName[] = "TarvockPeer";

char *TextOf(HostString *string) {
  return reinterpret_cast<char *>(string) + offsetof(HostString, mText);
}

int32_t PayloadInt(const Value *value) {
  int32_t payload = 0;
  std::memcpy(&payload, &value->mPayload, sizeof payload);
  return payload;
}

// Compacts in place: write never gets ahead of read, so no unread character is overwritten.
void RemoveAll(char c, char *text) {
  char *write = text;
  for (const char *read = text; *read != '\0'; ++read) {
    if (*read != c) {
      *write++ = *read;
    }
  }
  *write = '\0';
}

// In prefix mode an empty search text matches every name. In delimited mode, "12:Cue" with ':' has
// the head "12", which equals "12" but not "1"; a name without the delimiter is compared whole.
bool Matches(const char *searchText, const char *name, uint8_t delimited, char delimiter) {
  if (delimited == 0) {
    return std::strncmp(name, searchText, std::strlen(searchText)) == 0;
  }
  const char *end = std::strchr(name, delimiter);
  const std::size_t length =
      end != nullptr ? static_cast<std::size_t>(end - name) : std::strlen(name);
  auto *head = static_cast<char *>(std::malloc(length + 1));
  if (head == nullptr) {
    return false;
  }
  std::memcpy(head, name, length);
  head[length] = '\0';
  const bool same = std::strcmp(head, searchText) == 0;
  std::free(head);
  return same;
}

int32_t Find(HostParams *params, ActorInfo *info, const PeerData *data) {
  char name[kBinNameBufferBytes];
  int32_t id = 0;
  int32_t count = 0;
  // Only the low byte counts: 314 (0x13A) gives 0x3A, ':'.
  const auto delimiter = static_cast<char>(data->mDelimiter & 0xFF);
  // The host's first answer other than 1 is what ends an unmatched walk, so n bins without a match
  // take n + 1 queries.
  for (int32_t bin = 1;; ++bin) {
    if (params->mServices->QueryMediaBin(info, data->mMediaType, bin, name, &id, &count) != 1) {
      return -1;
    }
    if (Matches(TextOf(data->mSearchText), name, data->mDelimited, delimiter)) {
      return bin;
    }
  }
}

void TVK_ABI PeerCreate(HostParams *params, ActorInfo *info) {
  auto *data = static_cast<PeerData *>(params->mServices->AllocateBlock(sizeof(PeerData), 1));
  info->mActorDataPtr = data;
  if (data != nullptr) {
    *data = PeerData{info, 1, nullptr, 1, ':'};
  }
}

void TVK_ABI PeerDispose(HostParams *params, ActorInfo *info) {
  if (info->mActorDataPtr != nullptr) {
    params->mServices->FreeBlock(info->mActorDataPtr);
    info->mActorDataPtr = nullptr;
  }
}

void TVK_ABI PeerNotice(HostParams * /*params*/, ActorInfo * /*info*/) {}

void TVK_ABI PeerApply(HostParams *params, ActorInfo *info, uint16_t index, int32_t /*unused*/,
                       const Value *value) {
  auto *data = static_cast<PeerData *>(info->mActorDataPtr);
  // The data is null when PeerCreate got no block; inputs are then ignored.
  if (data == nullptr) {
    return;
  }
  const int32_t payload = PayloadInt(value);
  switch (index) {
    case 1:
      // A value outside 1 to 5 keeps the previous media type.
      if (payload >= 1 && payload <= 5) {
        data->mMediaType = kMediaCodes[payload - 1];
      }
      break;
    case 2:
      // The string stays the host's, so it must live until the next value of this input.
      data->mSearchText = value->mPayload.mString;
      if (data->mSearchText != nullptr) {
        for (const char c : {'\r', '\n', '\t'}) {
          RemoveAll(c, TextOf(data->mSearchText));
        }
      }
      break;
    case 3:
      data->mDelimited = payload != 0 ? 1 : 0;
      break;
    case 4:
      data->mDelimiter = payload;
      break;
    // The payload is not looked at, so a 0 triggers a search too.
    case 5: {
      if (data->mSearchText == nullptr) {
        break;
      }
      const int32_t bin = Find(params, info, data);
      // A miss publishes nothing, not even a false found flag.
      if (bin < 1) {
        break;
      }
      Value number{};
      number.mType = 2;
      number.mPayload.mInt = bin;
      Value found{};
      found.mType = 1;
      found.mPayload.mInt = 1;
      params->mServices->PublishOutput(data->mOwner->mPropertiesRef, 1, &number);
      params->mServices->PublishOutput(data->mOwner->mPropertiesRef, 2, &found);
      break;
    }
    default:
      break;
  }
}

}  // namespace

extern "C" TVK_EXPORT void TVK_ABI GetActorInfo(void * /*ignored*/,
                                                ActorInfo *ioActorInfo) noexcept {
  ioActorInfo->mActorName = kPeerName;
  ioActorInfo->CreateActorData = PeerCreate;
  ioActorInfo->DisposeActorData = PeerDispose;
  ioActorInfo->IgnoreNotice = PeerNotice;
  ioActorInfo->ApplyInputValue = PeerApply;
}
