// The bin search a trigger runs, and the name matching it uses.
#include <cstdlib>
#include <cstring>
#include <limits>

#include "ActorData.h"

int32_t FindMatchingBin(HostParams *params, ActorInfo *ioActorInfo, ActorData *info) noexcept {
  // One buffer for the whole walk; the host fills it for each bin.
  char loopCurrentBinName[kBinNameBytes];
  int32_t binUniqueID = 0;
  int32_t mediaCount = 0;
  const QueryMediaBinProc queryMediaBin = params->mServices->QueryMediaBin;
  const char *searchText = HostStringText(info->mSearchText);
  const auto delimiter = static_cast<char>(info->mDelimiter & 0xFF);

  for (int32_t bin = 1;; ++bin) {
    const uint8_t answer = queryMediaBin(ioActorInfo, info->mMediaType, bin, loopCurrentBinName,
                                         &binUniqueID, &mediaCount);
    // Only exactly 1 means the bin exists: 2 and 255 end the walk.
    if (answer != 1) {
      return -1;
    }
    if (BinNameMatches(searchText, loopCurrentBinName, info->mDelimited, delimiter)) {
      return bin;
    }
    // A host that claims more bins than a bin number can count ends here
    // rather than wrapping the number round.
    if (bin == std::numeric_limits<int32_t>::max()) {
      return -1;
    }
  }
}

bool HeadEqualsInPlace(const char *searchText, const char *binName, char delimiter) noexcept {
  const char *end = std::strchr(binName, delimiter);
  const std::size_t headLength = end != nullptr ? static_cast<std::size_t>(end - binName)
                                                : std::strlen(binName);
  return std::strlen(searchText) == headLength &&
         std::memcmp(searchText, binName, headLength) == 0;
}

bool BinNameMatches(const char *searchText, const char *binName, uint8_t delimited,
                    char delimiter) noexcept {
  if (delimited == 0) {
    return std::strncmp(binName, searchText, std::strlen(searchText)) == 0;
  }
  char *head = CopyHeadBefore(binName, delimiter);
  if (head == nullptr) {
    // Out of memory must not turn a matching bin into no match.
    return HeadEqualsInPlace(searchText, binName, delimiter);
  }
  const bool matches = std::strcmp(searchText, head) == 0;
  std::free(head);
  return matches;
}

char *CopyHeadBefore(const char *text, char c) noexcept {
  // strchr finds a c of 0 at the terminating NUL: the head is then the whole text.
  const char *at = std::strchr(text, c);
  const std::size_t length =
      at != nullptr ? static_cast<std::size_t>(at - text) : std::strlen(text);
  auto *head = static_cast<char *>(std::malloc(length + 1));
  if (head == nullptr) {
    return nullptr;
  }
  std::memcpy(head, text, length);
  head[length] = '\0';
  return head;
}
