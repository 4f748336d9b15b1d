// The bins the host holds per media type, and its answer to a query on
// the full path (the plain path is QueryMediaBin's own, in
// HostServices.cpp).
#include "Host.h"

#include <algorithm>
#include <cstring>

namespace standin {

// Sized first, so that a large show's packed copy is made without growing.
void Host::MediaBins::Pack(const std::vector<std::string> &names) {
  std::size_t size = 0;
  for (const std::string &name : names) {
    size += std::min<std::size_t>(name.size(), kBinNameMaxLength) + 1;
  }
  mPacked.reserve(size);
  mStarts.reserve(names.size() + 1);
  mStarts.push_back(0);
  for (const std::string &name : names) {
    mPacked.append(name, 0, std::min<std::size_t>(name.size(), kBinNameMaxLength));
    mPacked.push_back('\0');
    mStarts.push_back(mPacked.size());
  }
  mHeld = {mPacked.data(), mStarts.data(), names.size()};
}

Host::MediaBins &Host::FreshBins(uint16_t mediaCode) {
  mBins.erase(mediaCode);
  ForgetQueried();
  return mBins[mediaCode];
}

void Host::SetBins(uint16_t mediaCode, const std::vector<std::string> &names) {
  MediaBins &bins = FreshBins(mediaCode);
  bins.mOwnNames = names;
  bins.Pack(names);
}

void Host::LendBins(uint16_t mediaCode, const std::vector<std::string> &names) {
  MediaBins &bins = FreshBins(mediaCode);
  bins.mLent = &names;
  bins.Pack(names);
}

const std::vector<std::string> &Host::Bins(uint16_t mediaCode) const {
  static const std::vector<std::string> kNone;
  const auto found = mBins.find(mediaCode);
  return found != mBins.end() ? found->second.Names() : kNone;
}

uint8_t Host::AnswerQuery(uint16_t mediaType, int32_t bin, char *name, int32_t *binUniqueID,
                          int32_t *mediaCount) {
  ++mQueryCount;
  if (mQueriedMedia != mediaType) {
    const auto found = mBins.find(mediaType);
    mQueried = found != mBins.end() ? found->second.mHeld : HeldBins{};
    mQueriedMedia = mediaType;
  }
  const HeldBins &bins = mQueried;
  const std::size_t count = bins.mCount;
  const std::size_t index = static_cast<std::size_t>(bin) - 1;
  const bool exists = bin >= 1 && index < count;
  const uint8_t answer = mQueryAnswer ? mQueryAnswer(mediaType, bin) : (exists ? 1 : 0);
  if (answer == 1) {
    // The host's limit: at most kBinNameBufferBytes with the NUL, packed that way.
    if (exists) {
      const std::size_t start = bins.mStarts[index];
      std::memcpy(name, bins.mPacked + start, bins.mStarts[index + 1] - start);
    } else {
      name[0] = '\0';
    }
  }
  *binUniqueID = BinUniqueId(mediaType, bin);
  *mediaCount = static_cast<int32_t>(count);
  return answer;
}

}  // namespace standin
