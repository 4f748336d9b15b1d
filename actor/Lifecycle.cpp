// Instance creation and disposal, and the handling of changed inputs.
#include <cstring>

#include "ActorData.h"

void ReportFailedCheck(HostParams *params, const char *condition, int32_t line) noexcept {
  params->mServices->ReportAssertion(condition, kActorName, line);
}

namespace {

// The instance's record, or null when its allocation failed.
ActorData *DataOf(ActorInfo *ioActorInfo) {
  return static_cast<ActorData *>(ioActorInfo->mActorDataPtr);
}

void SearchAndPublish(HostParams *params, ActorInfo *ioActorInfo, ActorData *info) {
  // Nothing to look for until a name has arrived.
  if (info->mSearchText == nullptr) {
    return;
  }
  const int32_t bin = FindMatchingBin(params, ioActorInfo, info);
  if (bin < 1) {
    return;
  }
  Value binNumber{};
  binNumber.mType = kValueTypeInt;
  binNumber.mPayload.mInt = bin;
  Value found{};
  found.mType = kValueTypeBool;
  found.mPayload.mInt = 1;
  const uint32_t propertiesRef = info->mOwner->mPropertiesRef;
  const PublishOutputProc publishOutput = params->mServices->PublishOutput;
  publishOutput(propertiesRef, kOutBinNumber, &binNumber);
  publishOutput(propertiesRef, kOutFound, &found);
}

}  // namespace

extern "C" {

void TVK_ABI CreateActorData(HostParams *params, ActorInfo *ioActorInfo) noexcept {
  // Without the host's parameter block there is no allocator and no way to
  // report: the record stays as it is.
  if (params == nullptr) {
    return;
  }
  auto *info =
      static_cast<ActorData *>(params->mServices->AllocateBlock(sizeof(ActorData), kAllocateFlag));
  TVK_CHECK(params, info != nil);
  ioActorInfo->mActorDataPtr = info;
  if (info == nullptr) {
    return;
  }
  // The block's content is unknown: start from the announced defaults.
  info->mOwner = ioActorInfo;
  info->mMediaType = kDefaultMediaCode;
  info->mSearchText = nullptr;
  info->mDelimited = kDefaultDelimited;
  info->mDelimiter = kDefaultDelimiter;
}

void TVK_ABI DisposeActorData(HostParams *params, ActorInfo *ioActorInfo) noexcept {
  if (params == nullptr) {
    return;
  }
  ActorData *info = DataOf(ioActorInfo);
  // The same fact checked twice, on purpose: a host expects a record without
  // data to make two reports, this one and then the next, in this order, with
  // these texts. Keep both.
  TVK_CHECK(params, info != nil);
  TVK_CHECK(params, ioActorInfo->mActorDataPtr != nil);
  if (ioActorInfo->mActorDataPtr != nullptr) {
    params->mServices->FreeBlock(ioActorInfo->mActorDataPtr);
    // A host that disposes the same record again then gets the two reports
    // of a missing record instead of a second free.
    ioActorInfo->mActorDataPtr = nullptr;
  }
}

void TVK_ABI IgnoreNotice(HostParams * /*params*/, ActorInfo * /*ioActorInfo*/) noexcept {}

void TVK_ABI ApplyInputValue(HostParams *params, ActorInfo *ioActorInfo, uint16_t index,
                             int32_t /*unused*/, const Value *value) noexcept {
  // Without the parameter block no service can be reached, and a missing
  // value carries no setting: neither changes anything.
  if (params == nullptr || value == nullptr) {
    return;
  }
  ActorData *info = DataOf(ioActorInfo);
  if (info == nullptr) {
    return;  // the allocation failed: there is nowhere to keep a setting
  }
  switch (index) {
    case kInMediaType: {
      const int32_t mediaType = PayloadInt(value);
      if (mediaType >= kFirstMediaType && mediaType <= kLastMediaType) {
        info->mMediaType = kHostMediaCodes[mediaType - kFirstMediaType];
      }
      break;
    }
    case kInName: {
      // The host owns this string; we keep a reference until the next name arrives.
      HostString *name = value->mPayload.mString;
      info->mSearchText = name;
      if (name != nullptr) {
        char *text = HostStringText(name);
        RemoveAllChars('\r', text);
        RemoveAllChars('\n', text);
        RemoveAllChars('\t', text);
      }
      break;
    }
    case kInDelimited:
      info->mDelimited = PayloadInt(value) != 0 ? 1 : 0;
      break;
    case kInDelimiter:
      info->mDelimiter = PayloadInt(value);
      break;
    case kInTrigger:
      SearchAndPublish(params, ioActorInfo, info);
      break;
    default:
      break;
  }
}

}  // extern "C"

void RemoveAllChars(char c, char *text) noexcept {
  char *write = text;
  for (const char *read = text; *read != '\0'; ++read) {
    if (*read != c) {
      *write++ = *read;
    }
  }
  *write = '\0';
}
