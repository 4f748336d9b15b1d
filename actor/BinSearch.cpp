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

namespace {

// The two rules as the walk applies them, made once per search. Most names
// differ from the search text at their first byte, so the rules hold that
// byte for the whole walk and read the rest of the text only where a name
// begins with it; an empty search text has rules of its own.
struct EveryName {  // prefix, empty text: the start of every name
  bool operator()(const char * /*binName*/) const noexcept { return true; }
};

class PrefixRule {
 public:
  explicit PrefixRule(const char *searchText) noexcept : mText(searchText), mFirst(*searchText) {}
  bool operator()(const char *binName) const noexcept {
    return *binName == mFirst && StartsWith(binName + 1, mText + 1);
  }

 private:
  const char *mText;
  char mFirst;
};

struct EmptyHead {  // delimited, empty text: names that begin with their end
  char mDelimiter;
  bool operator()(const char *binName) const noexcept {
    return *binName == '\0' || *binName == mDelimiter;
  }
};

class HeadRule {
 public:
  HeadRule(const char *searchText, char delimiter) noexcept
      : mText(searchText), mFirst(*searchText), mDelimiter(delimiter) {}
  bool operator()(const char *binName) const noexcept {
    // A search text that begins with the delimiter is no name's head.
    return *binName == mFirst && mFirst != mDelimiter &&
           HeadEquals(mText + 1, binName + 1, mDelimiter);
  }

 private:
  const char *mText;
  char mFirst;
  char mDelimiter;
};

// Calls use with the rule for these settings: the one place that chooses.
template <typename Use>
auto WithRule(const char *searchText, uint8_t delimited, char delimiter, Use use) noexcept {
  if (delimited == 0) {
    return *searchText == '\0' ? use(EveryName{}) : use(PrefixRule(searchText));
  }
  return *searchText == '\0' ? use(EmptyHead{delimiter}) : use(HeadRule(searchText, delimiter));
}

}  // namespace

bool BinNameMatches(const char *searchText, const char *binName, uint8_t delimited,
                    char delimiter) noexcept {
  return WithRule(searchText, delimited, delimiter,
                  [binName](const auto &matches) { return matches(binName); });
}

namespace {

// The walk with one rule for the whole search: the mode cannot change while
// it runs, so it is chosen once, before the first bin.
template <typename Rule>
int32_t Walk(HostParams *params, ActorInfo *ioActorInfo, const ActorData *info, Rule matches) {
  // One buffer for the whole walk; the host fills it for each bin.
  char loopCurrentBinName[kBinNameBufferBytes];
  int32_t binUniqueID = 0;
  int32_t mediaCount = 0;
  const QueryMediaBinProc queryMediaBin = params->mServices->QueryMediaBin;
  const uint16_t mediaType = info->mMediaType;
  for (int32_t bin = 1;; ++bin) {
    const uint8_t answer =
        queryMediaBin(ioActorInfo, mediaType, bin, loopCurrentBinName, &binUniqueID, &mediaCount);
    // Only exactly 1 means the bin exists: 2 and 255 end the walk.
    if (answer != 1) {
      return kNoMatch;
    }
    // A host that writes all 1,000 bytes without a NUL must not make the
    // comparison read past the buffer; a host that keeps to the limit has
    // its NUL at or before this byte already.
    loopCurrentBinName[kBinNameBufferBytes - 1] = '\0';
    if (matches(loopCurrentBinName)) {
      return bin;
    }
    // A host that claims more bins than a bin number can count ends here
    // rather than wrapping the number round.
    if (bin == std::numeric_limits<int32_t>::max()) {
      return kNoMatch;
    }
  }
}

}  // namespace

int32_t FindMatchingBin(HostParams *params, ActorInfo *ioActorInfo, ActorData *info) noexcept {
  return WithRule(HostStringText(info->mSearchText), info->mDelimited,
                  static_cast<char>(info->mDelimiter & 0xFF),
                  [&](const auto &matches) { return Walk(params, ioActorInfo, info, matches); });
}
