// The bin search a trigger runs, and the name matching it uses.
#include <limits>

#include "ActorData.h"

// Both rules are byte loops over the name and the search text, one pass,
// with no copy: a trigger runs on the host's show thread, where nothing may
// allocate, and for short names the C library's vector string functions cost
// more in set-up than the comparison itself.

bool StartsWith(const char *binName, const char *searchText) noexcept {
  for (; *searchText != '\0'; ++searchText, ++binName) {
    if (*binName != *searchText) {
      return false;  // also where the name ends first
    }
  }
  return true;
}

bool HeadEquals(const char *searchText, const char *binName, char delimiter) noexcept {
  // The head ends at the name's first delimiter or at its end (a delimiter
  // of 0 is the end itself); it matches when the search text ends there too.
  for (;; ++searchText, ++binName) {
    const char c = *binName;
    if (c == '\0' || c == delimiter) {
      return *searchText == '\0';
    }
    if (c != *searchText) {
      return false;  // also where the search text ends first
    }
  }
}

bool BinNameMatches(const char *searchText, const char *binName, uint8_t delimited,
                    char delimiter) noexcept {
  return delimited == 0 ? StartsWith(binName, searchText)
                        : HeadEquals(searchText, binName, delimiter);
}

namespace {

// The walk with one rule for the whole search: the mode cannot change while
// it runs, so it is chosen once, before the first bin.
template <typename Rule>
int32_t Walk(HostParams *params, ActorInfo *ioActorInfo, const ActorData *info, Rule matches) {
  // One buffer for the whole walk; the host fills it for each bin.
  char loopCurrentBinName[kBinNameBytes];
  int32_t binUniqueID = 0;
  int32_t mediaCount = 0;
  const QueryMediaBinProc queryMediaBin = params->mServices->QueryMediaBin;
  const uint16_t mediaType = info->mMediaType;
  for (int32_t bin = 1;; ++bin) {
    const uint8_t answer =
        queryMediaBin(ioActorInfo, mediaType, bin, loopCurrentBinName, &binUniqueID, &mediaCount);
    // Only exactly 1 means the bin exists: 2 and 255 end the walk.
    if (answer != 1) {
      return -1;
    }
    // A host that writes all 1,000 bytes without a NUL must not make the
    // comparison read past the buffer; a host that keeps to the limit has
    // its NUL at or before this byte already.
    loopCurrentBinName[kBinNameBytes - 1] = '\0';
    if (matches(loopCurrentBinName)) {
      return bin;
    }
    // A host that claims more bins than a bin number can count ends here
    // rather than wrapping the number round.
    if (bin == std::numeric_limits<int32_t>::max()) {
      return -1;
    }
  }
}

}  // namespace

int32_t FindMatchingBin(HostParams *params, ActorInfo *ioActorInfo, ActorData *info) noexcept {
  const char *searchText = HostStringText(info->mSearchText);
  if (info->mDelimited == 0) {
    return Walk(params, ioActorInfo, info,
                [searchText](const char *name) { return StartsWith(name, searchText); });
  }
  const auto delimiter = static_cast<char>(info->mDelimiter & 0xFF);
  return Walk(params, ioActorInfo, info, [searchText, delimiter](const char *name) {
    return HeadEquals(searchText, name, delimiter);
  });
}
