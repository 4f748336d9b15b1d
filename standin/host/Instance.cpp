#include "Instance.h"

#include <algorithm>
#include <cstring>

#include "ModuleCall.h"

namespace standin {

namespace {

constexpr std::size_t kStringHeader = offsetof(HostString, mText);
constexpr uint8_t kStringHeaderFill = 0x5A;

}  // namespace

Instance::Instance(Host &host, const ActorInfo &record, uint32_t propertiesRef)
    : mHost(host), mInfo(sizeof(ActorInfo)) {
  std::memcpy(mInfo.data(), &record, sizeof record);
  Info()->mPropertiesRef = propertiesRef;
  mHost.Watch(&mInfo);
}

Instance::~Instance() {
  if (mCreated) {
    DisposeActorData();
  }
  mHost.Unwatch(&mInfo);
  for (const auto &[index, string] : mStrings) {
    if (string) {
      mHost.Unwatch(string.get());
    }
  }
}

void Instance::CreateActorData() {
  if (Info()->CreateActorData != nullptr) {
    const ModuleCall call("CreateActorData");
    Info()->CreateActorData(mHost.Params(), Info());
    mCreated = true;
  }
  mHost.CheckGuards("CreateActorData");
}

void Instance::DisposeActorData() {
  mCreated = false;
  if (Info()->DisposeActorData != nullptr) {
    const ModuleCall call("DisposeActorData");
    Info()->DisposeActorData(mHost.Params(), Info());
  }
  mHost.CheckGuards("DisposeActorData");
}

// Hands a value in guarded storage to ApplyInputValue, then checks what the
// call may have written over.
void Instance::DeliverValue(uint16_t index, GuardedBuffer &value) {
  if (Info()->ApplyInputValue != nullptr) {
    const ModuleCall call("ApplyInputValue");
    Info()->ApplyInputValue(mHost.Params(), Info(), index, 0,
                            reinterpret_cast<const Value *>(value.data()));
  }
  if (!value.GuardsIntact()) {
    mHost.mFaults.push_back("value guard bytes overwritten after ApplyInputValue");
  }
  mHost.CheckGuards("ApplyInputValue");
}

void Instance::ApplyInt(uint16_t index, int32_t payload, uint16_t type) {
  GuardedBuffer value(sizeof(Value), kHostFill);
  auto *record = reinterpret_cast<Value *>(value.data());
  record->mType = type;
  std::memcpy(&record->mPayload, &payload, sizeof payload);
  DeliverValue(index, value);
}

void Instance::ApplyName(std::optional<std::string_view> text, uint16_t index) {
  std::unique_ptr<GuardedBuffer> string;
  if (text) {
    string = std::make_unique<GuardedBuffer>(kStringHeader + text->size() + 1, 0);
    std::memset(string->data(), kStringHeaderFill, kStringHeader);
    if (!text->empty()) {
      std::memcpy(string->data() + kStringHeader, text->data(), text->size());
    }
    mHost.Watch(string.get());
  }
  GuardedBuffer value(sizeof(Value), kHostFill);
  auto *record = reinterpret_cast<Value *>(value.data());
  record->mType = kValueTypeString;
  record->mPayload.mString = string ? reinterpret_cast<HostString *>(string->data()) : nullptr;
  DeliverValue(index, value);
  // The actor now refers to the new string (or none); the old one may go.
  std::unique_ptr<GuardedBuffer> &previous = mStrings[index];
  if (previous) {
    mHost.Unwatch(previous.get());
  }
  previous = std::move(string);
}

std::string Instance::StringText(uint16_t index) const {
  const auto name = mStrings.find(index);
  if (name == mStrings.end() || !name->second) {
    return {};
  }
  return reinterpret_cast<const char *>(name->second->data() + kStringHeader);
}

void Instance::RewriteString(uint16_t index, std::string_view text) {
  const auto name = mStrings.find(index);
  if (name == mStrings.end() || !name->second) {
    return;
  }
  GuardedBuffer &string = *name->second;
  const std::size_t room = string.size() - kStringHeader - 1;
  const std::size_t length = std::min(text.size(), room);
  std::memcpy(string.data() + kStringHeader, text.data(), length);
  string.data()[kStringHeader + length] = '\0';
}

void Instance::IgnoreNotice() {
  if (Info()->IgnoreNotice != nullptr) {
    const ModuleCall call("IgnoreNotice");
    Info()->IgnoreNotice(mHost.Params(), Info());
  }
  mHost.CheckGuards("IgnoreNotice");
}

const char *Instance::GetPropertyText() {
  const char *text = nullptr;
  if (Info()->GetPropertyText != nullptr) {
    const ModuleCall call("GetPropertyText");
    text = Info()->GetPropertyText();
  }
  mHost.CheckGuards("GetPropertyText");
  return text;
}

std::string Instance::GetHelpText(uint8_t kind, uint16_t index, uint32_t maxCount, uint8_t fill) {
  GuardedBuffer buffer(maxCount, fill);
  if (Info()->GetHelpText != nullptr) {
    const ModuleCall call("GetHelpText");
    Info()->GetHelpText(mHost.Params(), Info(), kind, index,
                        reinterpret_cast<char *>(buffer.data()), maxCount);
  }
  if (!buffer.GuardsIntact()) {
    mHost.mFaults.push_back("help buffer guard bytes overwritten after GetHelpText");
  }
  mHost.CheckGuards("GetHelpText");
  return {reinterpret_cast<const char *>(buffer.data()), buffer.size()};
}

std::optional<std::string> Instance::FormatInputValue(uint8_t kind, uint16_t index, int32_t payload,
                                                      uint16_t type, bool *untouched,
                                                      std::size_t bufferBytes) {
  constexpr uint8_t kFill = 0xEE;
  GuardedBuffer buffer(bufferBytes, kFill);
  GuardedBuffer value(sizeof(Value), kHostFill);
  auto *record = reinterpret_cast<Value *>(value.data());
  record->mType = type;
  std::memcpy(&record->mPayload, &payload, sizeof payload);
  uint8_t answer = 0;
  if (Info()->FormatInputValue != nullptr) {
    const ModuleCall call("FormatInputValue");
    answer = Info()->FormatInputValue(mHost.Params(), Info(), kind, index, record,
                                      reinterpret_cast<char *>(buffer.data()));
  }
  if (!buffer.GuardsIntact() || !value.GuardsIntact()) {
    mHost.mFaults.push_back("label guard bytes overwritten after FormatInputValue");
  }
  mHost.CheckGuards("FormatInputValue");
  if (untouched != nullptr) {
    *untouched = true;
    for (std::size_t i = 0; i < bufferBytes; ++i) {
      *untouched = *untouched && buffer.data()[i] == kFill;
    }
  }
  if (answer != 1) {
    return std::nullopt;
  }
  const auto *text = reinterpret_cast<const char *>(buffer.data());
  return std::string(text, strnlen(text, bufferBytes));
}

AreaSize Instance::GetActorAreaSize() {
  AreaSize size{0, 0x7777, 0x7777, 0x7777, 0x7777};
  if (Info()->GetActorAreaSize != nullptr) {
    const ModuleCall call("GetActorAreaSize");
    size.mAnswer = Info()->GetActorAreaSize(mHost.Params(), Info(), &size.mFirst, &size.mSecond,
                                            &size.mThird, &size.mFourth);
  }
  mHost.CheckGuards("GetActorAreaSize");
  return size;
}

void Instance::DrawActorArea(int16_t selector, int32_t value, uint8_t flag) {
  int hostValue = 0;
  if (Info()->DrawActorArea != nullptr) {
    const ModuleCall call("DrawActorArea");
    Info()->DrawActorArea(mHost.Params(), Info(), &hostValue, selector, &hostValue, value,
                          &hostValue, flag);
  }
  mHost.CheckGuards("DrawActorArea");
}

}  // namespace standin
