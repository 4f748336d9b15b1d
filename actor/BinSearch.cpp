// The bin search a trigger runs, and the name matching it uses.
#include <cstdlib>
#include <cstring>
#include <limits>

#include "ActorData.h"

namespace {

// Byte loops rather than the C library's string functions: bin names are
// short, and for short texts the library's vector code costs more in set-up
// than the comparison itself. The results are those of strchr, strcmp and
// strncmp.

// The length of text up to its first c, or all of it (c of 0: all of it).
std::size_t HeadLength(const char *text, char c) {
  std::size_t length = 0;
  while (text[length] != '\0' && text[length] != c) {
    ++length;
  }
  return length;
}

bool StartsWith(const char *name, const char *prefix) {
  for (; *prefix != '\0'; ++prefix, ++name) {
    if (*name != *prefix) {
      return false;  // also where the name ends first
    }
  }
  return true;
}

bool SameText(const char *a, const char *b) {
  for (; *a == *b; ++a, ++b) {
    if (*a == '\0') {
      return true;
    }
  }
  return false;
}

}  // namespace

int32_t FindMatchingBin(HostParams *params, ActorInfo *ioActorInfo, ActorData *info) noexcept {
  // One buffer for the whole walk; the host fills it for each bin.
  char loopCurrentBinName[kBinNameBytes];
  int32_t binUniqueID = 0;
  int32_t mediaCount = 0;
  const QueryMediaBinProc queryMediaBin = params->mServices->QueryMediaBin;
  const char *searchText = HostStringText(info->mSearchText);
  const auto delimiter = static_cast<char>(info->mDelimiter & 0xFF);

  // The mode is the same for every bin: prefix mode compares in the loop
  // itself, as BinNameMatches would.
  const uint8_t delimited = info->mDelimited;
  for (int32_t bin = 1;; ++bin) {
    const uint8_t answer = queryMediaBin(ioActorInfo, info->mMediaType, bin, loopCurrentBinName,
                                         &binUniqueID, &mediaCount);
    // Only exactly 1 means the bin exists: 2 and 255 end the walk.
    if (answer != 1) {
      return -1;
    }
    if (delimited == 0 ? StartsWith(loopCurrentBinName, searchText)
                       : BinNameMatches(searchText, loopCurrentBinName, delimited, delimiter)) {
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
  const std::size_t headLength = HeadLength(binName, delimiter);
  return HeadLength(searchText, '\0') == headLength &&
         std::memcmp(searchText, binName, headLength) == 0;
}

bool BinNameMatches(const char *searchText, const char *binName, uint8_t delimited,
                    char delimiter) noexcept {
  if (delimited == 0) {
    return StartsWith(binName, searchText);
  }
  char *head = CopyHeadBefore(binName, delimiter);
  if (head == nullptr) {
    // Out of memory must not turn a matching bin into no match.
    return HeadEqualsInPlace(searchText, binName, delimiter);
  }
  const bool matches = SameText(searchText, head);
  std::free(head);
  return matches;
}

char *CopyHeadBefore(const char *text, char c) noexcept {
  const std::size_t length = HeadLength(text, c);
  auto *head = static_cast<char *>(std::malloc(length + 1));
  if (head == nullptr) {
    return nullptr;
  }
  std::memcpy(head, text, length);
  head[length] = '\0';
  return head;
}
